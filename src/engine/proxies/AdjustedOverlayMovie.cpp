/*
 * Writes a colour-adjusted overlay movie. It opens the overlay's first video stream and lays the
 * scene's trimmed range on a one-track composition scaled to the scene's duration. It then walks a
 * frame grid, mapping each grid time to a source time. OverlayFrames decodes that source frame,
 * runs the colour stages into a reused buffer and scales the result to the even movie size, and
 * the writer appends it. Writer failures other than a destination that cannot be created become
 * export errors with overlay wording.
 */
#include "engine/proxies/AdjustedOverlayMovie.h"

#include "engine/color/ColorStages.h"
#include "engine/color/VisualRenderer.h"
#include "engine/errors/SourceFile.h"
#include "engine/errors/VideoComposerError.h"
#include "engine/export/ExportPlan.h"
#include "engine/stills/StillMovies.h"
#include "media/composition/Composition.h"
#include "media/composition/FrameGrid.h"
#include "media/decode/MediaInput.h"
#include "media/decode/SourceReadError.h"
#include "media/decode/VideoDecoder.h"
#include "media/jobs/Cancellation.h"
#include "media/write/MovieWriter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <string>

namespace norvo::engine {

namespace {

namespace fs = std::filesystem;
using media::MediaTime;
using media::MovieWriterError;

// For example, 1921 × 0.5 gives 960.5, truncated to 960 and already even. 1001 × 1 gives 1000. 3 ×
// 0.5 gives 1.5, which is below 2, so the side is 2. A NaN also fails the test and gives 2. The
// cap at 1e9 keeps the cast within int range.
int evenMovieSide(int natural, double renderScale) {
    const double scaled = std::trunc(static_cast<double>(natural) * renderScale);
    if (!(scaled >= 2)) return 2;
    const auto side = static_cast<int>(std::min(scaled, 1e9));
    return side - side % 2;
}

// The writer's own text, or `fallback` when it gave none.
std::string describedOr(const std::exception& error, const char* fallback) {
    const std::string text = error.what();
    return text.empty() ? fallback : text;
}

// inputRejected and frameAllocation get fixed messages. finishing keeps the writer's text or a
// finishing message. cannotCreate and writing fall through to the writer's text or a frame-write
// message. writeAdjustedOverlayMovie rethrows cannotCreate before calling this.
VideoComposerError overlayWriterError(const MovieWriterError& error) {
    switch (error.kind()) {
    case MovieWriterError::Kind::inputRejected:
        return VideoComposerError::exportFailed("The overlay writer rejected its input.");
    case MovieWriterError::Kind::frameAllocation:
        return VideoComposerError::exportFailed("An overlay frame could not be allocated.");
    case MovieWriterError::Kind::finishing:
        return VideoComposerError::exportFailed(describedOr(error, "Writing the overlay failed."));
    case MovieWriterError::Kind::cannotCreate:
    case MovieWriterError::Kind::writing:
        break;
    }
    return VideoComposerError::exportFailed(describedOr(error, "An overlay frame could not be written."));
}

// The first video stream of the overlay's media, ready to decode.
media::VideoDecoder openOverlaySource(const std::string& path, const std::stop_token& stop) {
    media::InputFormatPtr input = openSourceFile(path, stop);
    const int stream = media::firstVideoStream(*input);
    // A negative index means the file has no video stream.
    if (stream < 0) throw VideoComposerError::unsupported(path);
    return media::VideoDecoder(std::move(input), stream, stop);
}

// The movie's frames: the colour-adjusted source picture shown at each frame
// time, scaled to the movie's size. Buffers are kept from frame to frame. A
// frame that cannot be read is a read failure of the overlay's file, named
// with the time in it where reading failed.
class OverlayFrames {
public:
    OverlayFrames(const fs::path& file, media::VideoDecoder& decoder, const VisualAdjustments& adjustments,
                  QSize size)
        : file_(file), decoder_(decoder), adjustments_(adjustments), size_(size) {}

    const QImage& at(MediaTime sourceTime) {
        const QImage* picture = nullptr;
        try {
            picture = &decoder_.frame(sourceTime);
        } catch (const media::MediaLoadError& error) {
            // Decode failures become a read error of the overlay's file, carrying the source time
            // in seconds.
            throw media::SourceReadError(file_, sourceTime.seconds(),
                                         describedOr(error, "Reading the overlay failed."));
        }
        // The adjusted buffer is reallocated only when the decoded size differs from the last one.
        if (adjusted_.size() != picture->size())
            adjusted_ = QImage(picture->size(), QImage::Format_ARGB32_Premultiplied);
        context_.applyStages(*picture, adjusted_,
                             colorStages(adjustments_, picture->width(), picture->height()));
        // When the adjusted picture already has the movie's size, it is returned without scaling.
        if (adjusted_.size() == size_) return adjusted_;

        if (scaled_.isNull()) scaled_ = QImage(size_, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&scaled_);
        // Source mode replaces every pixel, alpha included, instead of blending over the previous
        // frame left in scaled_.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(0, 0, size_.width(), size_.height()), adjusted_);
        return scaled_;
    }

private:
    fs::path file_;
    media::VideoDecoder& decoder_;
    const VisualAdjustments& adjustments_;
    QSize size_;
    VisualRenderer::Context context_;
    QImage adjusted_;
    QImage scaled_;
};

} // namespace

QSize adjustedOverlayMovieSize(QSize naturalSize, double renderScale) {
    return {evenMovieSide(naturalSize.width(), renderScale),
            evenMovieSide(naturalSize.height(), renderScale)};
}

void writeAdjustedOverlayMovie(const Scene& scene, const fs::path& destination, double renderScale,
                               ExportPreset preset, FrameRate frameRate, std::stop_token stop) {
    media::throwIfCancelled(stop);
    media::VideoDecoder decoder = openOverlaySource(scene.path, stop);
    const media::VideoStreamFacts& facts = decoder.facts();

    // The scene's source range placed at zero and stretched to its duration,
    // as the composition plays it: this applies the playback rate.
    const MediaTime length = MediaTime::seconds(scene.timing().length());
    const MediaTime total = MediaTime::seconds(scene.duration());
    media::CompositionTrack track(1, media::MediaType::video);
    track.insertTimeRange({MediaTime::seconds(scene.trimStart), length}, {scene.path, facts.streamIndex},
                          MediaTime::zero());
    // For example, a 4 s source range with a 2 s duration is squeezed so that each composition
    // second covers two source seconds. At rate 1 the track is left as inserted.
    if (length != total) track.scaleTimeRange({MediaTime::zero(), length}, total);

    const QSize size = adjustedOverlayMovieSize(QSize(facts.width, facts.height), renderScale);
    media::MovieWriterSettings settings;
    settings.container = media::MovieContainer::quickTime;
    settings.codec = media::MovieVideoCodec::rleWithAlpha;
    settings.width = size.width();
    settings.height = size.height();
    settings.framesPerSecond = rawValue(frameRate);
    // Only a lossy encoder follows it; the animation codec is lossless.
    settings.averageBitRate = exportBitRate(size.width(), size.height(), settings.framesPerSecond, preset);
    settings.preferredTransform = facts.preferredTransform;
    // The picture is scaled by the render scale, so the matrix's translation is scaled with it.
    // Its other terms are kept.
    settings.preferredTransform.tx *= renderScale;
    settings.preferredTransform.ty *= renderScale;
    settings.end = total;

    try {
        media::MovieWriter writer(destination, settings);
        OverlayFrames frames(scene.path, decoder, scene.adjustments, size);
        // Every frame time k / fps before the end.
        const media::FrameGrid grid(media::FrameGrid::frameDurationAt(settings.framesPerSecond), total);
        // The loop also ends early when no segment covers a grid time, so it can write fewer than
        // count frames.
        const std::int64_t count = stillFrameCount(scene.duration(), frameRate);
        for (std::int64_t k = 0; k < count; ++k) {
            media::throwIfCancelled(stop);
            const MediaTime at = grid.time(k);
            const media::CompositionSegment* segment = track.segmentAt(at);
            if (segment == nullptr) break;
            writer.appendFrame(frames.at(segment->sourceTime(at)));
        }
        writer.finish();
    } catch (const MovieWriterError& error) {
        // Passed through unchanged. Every other writer error becomes an export error through
        // overlayWriterError.
        if (error.kind() == MovieWriterError::Kind::cannotCreate) throw;
        throw overlayWriterError(error);
    }
    // Catches a stop that fired while finish was running.
    media::throwIfCancelled(stop);
}

} // namespace norvo::engine
