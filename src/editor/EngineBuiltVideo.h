#pragma once

#include "editor/BuiltVideo.h"
#include "engine/BuiltVideo.h"

#include <utility>

namespace norvo::editor {

// What the engine's build hands the editor: the engine's own result behind
// the editor's handle, for the player and the export to take apart.
class EngineBuiltVideo final : public BuiltVideo {
public:
    explicit EngineBuiltVideo(engine::BuiltVideo built) : built_(std::move(built)) {}

    const engine::BuiltVideo& built() const { return built_; }

private:
    engine::BuiltVideo built_;
};

} // namespace norvo::editor
