#pragma once

#include "core/project/Presets.h"
#include "editor/analysis/AudioWaveform.h"

#include <QByteArray>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace norvo::editor {

// What the analysis made of a file: filmstrip frames by source time, its
// waveform and its thumbnail by the kind of media it was read as.
// Pictures are kept as PNG bytes only: their images go with the caches of
// the project open, and a later reader decodes the bytes again.
struct FileResults {
    std::map<double, QByteArray> frames;
    std::optional<SoundShape> waveform;
    std::map<MediaKind, QByteArray> thumbnails;
};

// What the analysis made of each file lately, for the whole process: scenes
// showing the same file share its pictures and sound shape, and a file read
// once is not read again while it stays as it was. Results are kept with the
// file's size and time of modification, and one that changed since starts
// empty. Within a budget of bytes, the files used longest ago are forgotten
// first. Safe to use from any thread.
namespace KnownFiles {

// Runs `read` on what is known of the regular file at `path` (empty when the
// file is new or changed since); false, without running it, when there is no
// regular file.
bool read(const std::string& path, const std::function<void(const FileResults&)>& read);

// Changes what is known of the file at `path` (when it is still a regular
// file), as `change` does to it.
void update(const std::string& path, const std::function<void(FileResults&)>& change);

// The bytes kept at most.
inline constexpr std::size_t budgetBytes = std::size_t(48) << 20;

} // namespace KnownFiles

} // namespace norvo::editor
