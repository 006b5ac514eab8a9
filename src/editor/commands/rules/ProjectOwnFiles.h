#pragma once

#include "core/project/FramblyProject.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace norvo::editor {

// The files a project reads: the media of its scenes, overlays, audio clips
// and music (those whose paths the system can name), and its own project file
// when it has one.
std::vector<std::filesystem::path> projectOwnFiles(const FramblyProject& project,
                                                   const std::optional<std::filesystem::path>& projectFile);

// Whether writing to `destination` would replace one of `files`: when the
// destination exists, whether one of them is that very file (the same device
// and inode, so also through a symbolic or a hard link); when it does not,
// whether one of them has its path.
bool replacesOneOf(const std::filesystem::path& destination, const std::vector<std::filesystem::path>& files);

} // namespace norvo::editor
