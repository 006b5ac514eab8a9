#pragma once

#include "core/FramblyProject.h"
#include "core/Uuid.h"

#include <algorithm>
#include <cstddef>
#include <optional>

namespace norvo::editor {

// Where the first scene with that identifier is in the project's scenes; none
// when no scene has it.
inline std::optional<std::size_t> sceneIndex(const FramblyProject& project, const Uuid& id) {
    const auto found = std::find_if(project.scenes.begin(), project.scenes.end(),
                                    [&](const Scene& scene) { return scene.id == id; });
    if (found == project.scenes.end()) return std::nullopt;
    return static_cast<std::size_t>(found - project.scenes.begin());
}

} // namespace norvo::editor
