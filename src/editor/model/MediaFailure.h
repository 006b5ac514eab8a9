#pragma once

#include "core/project/FramblyProject.h"

#include <QString>

#include <exception>
#include <optional>
#include <string_view>
#include <vector>

namespace norvo::editor {

// A failure of one media file of the project, as the preview, playback or an
// export met it.
struct MediaFailure {
    enum class Kind {
        missing,     // no file at the path
        unsupported, // a file, but no video or sound the editor can read
        damaged,     // its data stops short of its stated length
        unreadable,  // reading it failed on the way
    };

    Kind kind = Kind::unreadable;
    // The file as the failing step named it.
    QString path;
    // Where reading failed, in seconds of the file's own timeline.
    std::optional<double> seconds;
    // The media library's account of it, when it gave one.
    QString detail;

    friend bool operator==(const MediaFailure&, const MediaFailure&) = default;
};

// The media failure that `error` reports, looking through the errors it was
// wrapped in; none when it is about no one file (or is no failure at all).
std::optional<MediaFailure> mediaFailureOf(const std::exception_ptr& error);

// What the user is told: the file by name and the scenes, overlays, audio
// clips or music of `project` that use it, what happened and where, for
// example "“clip.mp4” (scene 6) could not be read at 0:03."; the media
// library's detail, when there is one, follows as a second line.
QString mediaFailureText(const MediaFailure& failure, const FramblyProject& project);

// The file at `path` (UTF-8, as the project stores it) by name, with the items of `project` that use it:
// "“clip.mp4” (scenes 2 and 6)". A name too long for an alert's line is
// elided in its middle.
QString namedFile(std::string_view path, const FramblyProject& project);

// The files at `paths`, each once, named as `namedFile` does: the first
// three, then how many more ("“a.mp4” (scene 1), “b.png” (overlay 2), “c.m4a”
// (music) and 2 more").
QString namedFiles(const std::vector<std::string_view>& paths, const FramblyProject& project);

// Which items of `project` use the file at `path`: "scene 6", "scenes 2 and
// 5", "overlay 1", "audio clip 3", "music", joined by ", "; empty when none.
// Of many items of one kind the first five are named, then how many more:
// "scenes 1, 2, 3, 4, 5 and 199995 more".
QString itemsUsing(std::string_view path, const FramblyProject& project);

} // namespace norvo::editor
