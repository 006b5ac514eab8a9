// VideoComposer::inspect: the probe of a file the editor adds.

#include "engine/VideoComposer.h"

#include "engine/errors/VideoComposerError.h"
#include "media/decode/ImageFile.h"
#include "media/decode/MediaCompleteness.h"
#include "media/decode/MediaFacts.h"
#include "media/decode/MediaInput.h"

#include <algorithm>
#include <cmath>

namespace norvo::engine {

namespace {

constexpr double photoDuration = 3;
constexpr double shortestVideo = 0.05;

// The facts of a movie whose video data reaches the length it states.
media::MediaFacts probeMovie(const std::filesystem::path& file, const std::stop_token& stop) {
    const media::InputFormatPtr input = media::openMediaInput(file, stop);
    media::MediaFacts facts = media::mediaFacts(*input);
    if (facts.video && !media::reachesStatedEnd(*input, stop))
        throw VideoComposerError::damaged(file.string());
    return facts;
}

} // namespace

MediaInspection VideoComposer::inspect(const std::filesystem::path& file, std::stop_token stop) const {
    try {
        if (media::isImageFile(file)) {
            QSize size;
            try {
                size = media::imageFileSize(file);
            } catch (const media::ImageReadError&) {
                // The size stays unknown; the picture is still a picture.
            }
            return {MediaKind::image, photoDuration, false, size.width(), size.height()};
        }
        const media::MediaFacts facts = probeMovie(file, stop);
        if (!facts.video) throw VideoComposerError::unsupported(file.string());
        const double duration =
            std::isnan(facts.duration) ? shortestVideo : std::max(facts.duration, shortestVideo);
        // A display matrix that turns a quarter swaps the stored width and height.
        const bool quarterTurn = std::abs(facts.video->preferredTransform.b) > 0.5;
        const int width = quarterTurn ? facts.video->height : facts.video->width;
        const int height = quarterTurn ? facts.video->width : facts.video->height;
        return {MediaKind::video, duration, isHDR(facts.video->color), width, height};
    } catch (const media::MediaPathError& error) {
        throw VideoComposerError::from(error);
    } catch (const media::MediaLoadError&) {
        // FFmpeg's account of a file it cannot open means nothing to the user.
        throw VideoComposerError::unsupported(file.string());
    }
}

// HLG or PQ whatever the depth; otherwise more than 8 bits with a BT.2020 matrix.
bool VideoComposer::isHDR(const media::VideoColor& color) {
    if (color.hasHighDynamicRangeTransfer()) return true;
    return color.bitsPerComponent > 8 && color.hasBT2020Matrix();
}

} // namespace norvo::engine
