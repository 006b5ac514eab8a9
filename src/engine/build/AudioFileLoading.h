#pragma once

#include "media/composition/Composition.h"

#include <optional>
#include <stop_token>
#include <string>

namespace norvo::engine {

// The first audio stream of a file, ready to be laid on an audio track.
struct LoadedAudio {
    media::SourceTrack track;
    double duration = 0; // the file's length in seconds; NaN when the file does not say
};

// Opens a file (safely, as every media file is opened) and finds its first
// audio stream, checking that it decodes; none when the file has no audio
// stream. Throws VideoComposerError `missingFile` when nothing exists at the
// path, and `unsupported` for a stream that cannot be decoded or a file that
// is no regular media file (a folder, a playlist). Other errors of opening
// and reading pass unchanged (media::MediaLoadError, media::CancellationError).
std::optional<LoadedAudio> loadSound(const std::string& path, std::stop_token stop = {});

// The same for a file that must have sound: one without an audio stream
// throws VideoComposerError `unsupported` too.
LoadedAudio loadAudio(const std::string& path, std::stop_token stop = {});

} // namespace norvo::engine
