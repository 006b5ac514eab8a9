/*
 * Turns a photo into a short QuickTime movie that repeats one picture. The photo is read by
 * decodedImage and drawn by either stillFrame (canvas-sized, over a colour or a blurred cover,
 * written as H.264) or overlayStillFrame (its own size, keeping alpha, written as RLE with alpha).
 * writeRepeated hands the picture to MovieWriter with the count from stillFrameCount and turns
 * writer failures into engine errors. The cache entry points pick a cache path, create its folder
 * and pass a writing lambda to writeCachedMovie, capping the length at one second. Cancellation is
 * checked before decoding and again after the writer finishes.
 */
#include "engine/stills/StillMovies.h"

#include "engine/cache/CachedMovie.h"
#include "engine/color/VisualRenderer.h"
#include "engine/errors/VideoComposerError.h"
#include "engine/stills/StillCacheNames.h"
#include "media/composition/FrameGrid.h"
#include "media/composition/MediaTime.h"
#include "media/decode/ImageFile.h"
#include "media/decode/MediaInput.h"
#include "media/jobs/Cancellation.h"
#include "media/write/MovieWriter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <functional>

namespace norvo::engine {

namespace {

namespace fs = std::filesystem;
using media::MovieWriterError;

// Average bit rate given to the writer for every still movie, whichever codec it uses.
constexpr std::int64_t stillBitRate = 8'000'000;

// The messages of the two writers where they differ.
struct WriterTexts {
    // Only the inputRejected and frameAllocation kinds get these texts; other writer failures keep
    // the writer's own message or are rethrown.
    const char* inputRejected;
    const char* frameAllocation;
};
constexpr WriterTexts stillTexts{"The video writer rejected its input.",
                                 "A frame buffer could not be allocated."};
constexpr WriterTexts overlayTexts{"The overlay writer rejected its input.",
                                   "An overlay frame could not be allocated."};

// Any photo that cannot be read, including a missing file, is unsupported.
QImage decodedImage(const fs::path& imageURL) {
    // Both read failures are swallowed so that a missing file and an undecodable one raise the
    // same unsupported error carrying the path.
    try {
        return media::readImageFile(imageURL);
    } catch (const media::MediaPathError&) {
    } catch (const media::ImageReadError&) {
    }
    throw VideoComposerError::unsupported(imageURL.string());
}

QColor pixelColor(const RGBAColor& color) {
    // NaN becomes 0 and other values are clamped to [0, 1], so a red of 1.4 draws as full red and
    // a NaN alpha as fully transparent.
    const auto unit = [](double v) { return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0); };
    return QColor::fromRgbF(static_cast<float>(unit(color.red)), static_cast<float>(unit(color.green)),
                            static_cast<float>(unit(color.blue)), static_cast<float>(unit(color.alpha)));
}

// Writes `frame` n times into a QuickTime movie ending at `duration`, with
// the writer's failures turned into the engine's errors.
void writeRepeated(const fs::path& destination, const QImage& frame, media::MovieVideoCodec codec,
                   double duration, FrameRate frameRate, const WriterTexts& texts,
                   const std::stop_token& stop) {
    media::MovieWriterSettings settings;
    settings.container = media::MovieContainer::quickTime;
    settings.codec = codec;
    settings.width = frame.width();
    settings.height = frame.height();
    settings.framesPerSecond = rawValue(frameRate);
    settings.averageBitRate = stillBitRate;
    settings.rateControl = media::H264RateControl::repeatedPicture;
    // The movie's end is set to the requested duration rather than being derived from the frame
    // count.
    settings.end = media::MediaTime::seconds(duration);
    // A second of one picture is encoded as quickly by two threads as by one
    // per core, for two thirds of the processor time and less memory (each
    // frame thread holds frames of its own), leaving the other cores to the
    // proxies rendered meanwhile.
    settings.threadCount = 2;
    try {
        media::MovieWriter writer(destination, settings);
        // stillFrameCount never returns less than 1, so even a zero duration writes one frame.
        writer.appendRepeatedFrame(frame, stillFrameCount(duration, frameRate), stop);
        writer.finish();
    } catch (const MovieWriterError& error) {
        // cannotCreate is rethrown as the media error unchanged; writing and finishing keep the
        // writer's text; a kind not listed here reaches the plain rethrow below.
        switch (error.kind()) {
        case MovieWriterError::Kind::cannotCreate:
            throw;
        case MovieWriterError::Kind::inputRejected:
            throw VideoComposerError::writer(texts.inputRejected);
        case MovieWriterError::Kind::frameAllocation:
            throw VideoComposerError::writer(texts.frameAllocation);
        case MovieWriterError::Kind::writing:
        case MovieWriterError::Kind::finishing:
            throw VideoComposerError::writer(error.what());
        }
        throw;
    }
    // Checked after finish as well, so a stop that fires during the write is reported as
    // cancellation rather than success; the finished file is left for the caller.
    media::throwIfCancelled(stop);
}

// The folder is created first because the movie is written inside it; the cache path is returned
// whether the movie was written now or was already there.
fs::path movieInCache(const fs::path& cacheFile, const std::function<void(const fs::path&)>& write) {
    fs::create_directories(cacheFile.parent_path());
    writeCachedMovie(cacheFile, write);
    return cacheFile;
}

} // namespace

// The frame count comes from a grid of frame-duration steps over the span; e.g. 0.1 s at 30 fps
// gives 3, and a zero or negative duration is raised to 1.
std::int64_t stillFrameCount(double duration, FrameRate frameRate) {
    const media::FrameGrid frames(media::FrameGrid::frameDurationAt(rawValue(frameRate)),
                                  media::MediaTime::seconds(duration));
    return std::max<std::int64_t>(frames.frameCount(), 1);
}

QImage stillFrame(const QImage& prepared, QSize canvas, FitMode fit, const RGBAColor& background,
                  const Scene& scene) {
    const double W = canvas.width();
    const double H = canvas.height();
    // A blurred background applies only in fit mode, because in fill mode the photo covers the
    // whole canvas anyway.
    const bool blurred = fit == FitMode::fit && scene.backgroundTreatment == BackgroundTreatment::blur;
    QImage frame;
    if (blurred && !prepared.isNull()) {
        frame = VisualRenderer::blurredCover(
            prepared, canvas,
            VisualRenderer::backgroundBlurRadius(scene.backgroundBlur, canvas.width(), canvas.height()),
            scene.backgroundDim);
    } else {
        frame = QImage(canvas, QImage::Format_ARGB32_Premultiplied);
        frame.fill(pixelColor(background));
    }
    // A null prepared image leaves only the background fill or blurred cover.
    if (prepared.isNull()) return frame;

    const double w = prepared.width();
    const double h = prepared.height();
    const double sx = W / w;
    const double sy = H / h;
    // Fit takes the smaller scale, fill the larger; for a 4000×3000 photo on 1920×1080, sx is 0.48
    // and sy 0.36, so fit draws 1440×1080 and fill draws 1920×1440.
    const double scale = fit == FitMode::fit ? std::min(sx, sy) : std::max(sx, sy);
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Centres the scaled photo: in the example above, fit shifts it 240 right and fill shifts it
    // 180 up.
    painter.translate((W - w * scale) / 2, (H - h * scale) / 2);
    painter.scale(scale, scale);
    painter.drawImage(QPointF(0, 0), prepared);
    return frame;
}

// Examples: 101.5 rounds to 102 and stays; 7.4 rounds to 7 and drops to 6; 0.8 rounds to 1 and is
// raised to 2.
QSize overlayStillSize(QSizeF extent) {
    const auto side = [](double length) {
        const double rounded = std::round(length); // halves away from zero
        // Written as a negated comparison so that NaN also yields 2; the 1e9 cap below keeps the
        // cast within int range.
        if (!(rounded >= 2)) return 2;
        const double even = rounded - std::fmod(rounded, 2.0);
        return static_cast<int>(std::min(even, 1e9));
    };
    return {side(extent.width()), side(extent.height())};
}

QImage overlayStillFrame(const QImage& prepared) {
    // A 7×7 image gets a 6×6 frame, so its last column and row are cut off.
    QImage frame(overlayStillSize(QSizeF(prepared.size())), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    QPainter painter(&frame);
    // Source mode copies the photo's pixels, alpha included, instead of blending them over the
    // transparent fill.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(0, 0), prepared);
    return frame;
}

void writeStillMovie(const fs::path& imageURL, const fs::path& destination, double duration, QSize canvas,
                     FitMode fit, const RGBAColor& background, const Scene& scene, FrameRate frameRate,
                     std::stop_token stop) {
    media::throwIfCancelled(stop);
    // Reading may throw unsupported before any file is written.
    const QImage image = decodedImage(imageURL);
    const QImage frame =
        stillFrame(VisualRenderer::preparedSource(image, scene), canvas, fit, background, scene);
    writeRepeated(destination, frame, media::MovieVideoCodec::h264, duration, frameRate, stillTexts, stop);
}

void writeOverlayStillMovie(const fs::path& imageURL, const fs::path& destination, double duration,
                            const Scene& scene, FrameRate frameRate, std::stop_token stop) {
    media::throwIfCancelled(stop);
    const QImage image = decodedImage(imageURL);
    const QImage frame = overlayStillFrame(VisualRenderer::preparedSource(image, scene));
    writeRepeated(destination, frame, media::MovieVideoCodec::rleWithAlpha, duration, frameRate, overlayTexts,
                  stop);
}

fs::path stillMovieInCache(const fs::path& imageURL, const Scene& scene, QSize canvas,
                           const RGBAColor& background, FrameRate frameRate, const fs::path& folder,
                           std::stop_token stop) {
    return movieInCache(cachedStillURL(imageURL, scene, canvas, background, frameRate, folder),
                        [&](const fs::path& workFile) {
                            // A 5-second scene is cached as a 1-second movie and a 0.4-second
                            // scene as a 0.4-second one; the lambda writes to whatever work file
                            // writeCachedMovie passes in.
                            writeStillMovie(imageURL, workFile, std::min(scene.duration(), 1.0), canvas,
                                            scene.fit, background, scene, frameRate, stop);
                        });
}

fs::path overlayStillMovieInCache(const fs::path& imageURL, const Scene& scene, double duration,
                                  FrameRate frameRate, const fs::path& folder, std::stop_token stop) {
    return movieInCache(
        cachedOverlayStillURL(imageURL, scene, duration, frameRate, folder), [&](const fs::path& workFile) {
            // The overlay's own duration, not the scene's, sets the length here, again capped at
            // one second.
            writeOverlayStillMovie(imageURL, workFile, std::min(duration, 1.0), scene, frameRate, stop);
        });
}

} // namespace norvo::engine
