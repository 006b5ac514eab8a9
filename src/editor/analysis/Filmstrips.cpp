/*
 * Turns video scenes into filmstrip pictures. filmstripTimes picks the source times,
 * filmstripFrames asks a FrameGrabber for each missing time in ascending order and encodes
 * covering pictures, and filmstripFrom picks one scene's frames out of the result. The default
 * grabber opens the file lazily, once, and answers any failure with no picture.
 */
#include "editor/analysis/Filmstrips.h"

#include "editor/analysis/PngDrawing.h"

#include <algorithm>
#include <exception>

namespace norvo::editor {

namespace {

// The largest frame a filmstrip picture is drawn from.
constexpr QSize frameBound{240, 140};
// Decoding threads of a grabber: files are read side by side, each by one
// grabber, so a few threads each keep the cores busy without each holding a
// core's worth of frames.
constexpr int decodingThreads = 2;

} // namespace

DecodingFrameGrabber::DecodingFrameGrabber(std::filesystem::path path, std::stop_token stop)
    : path_(std::move(path)), stop_(std::move(stop)) {}

std::optional<QImage> DecodingFrameGrabber::image(double seconds) {
    try {
        if (!triedOpening_) {
            // Set before the reader is opened, so a file that fails to open is not retried for
            // each later time; reader_ then stays empty.
            triedOpening_ = true;
            reader_.emplace(path_, stop_, media::VideoDecoderOptions{.threadCount = decodingThreads});
        }
        if (!reader_) return std::nullopt;
        return reader_->frame(media::MediaTime::seconds(seconds, media::MediaTime::compositionTimescale),
                              frameBound);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::vector<double> filmstripTimes(const Scene& scene, int count) {
    std::vector<double> times;
    if (count < 1) return times;
    const double span = scene.timing().length();
    times.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        times.push_back(span * (i + 0.5) / count + scene.trimStart);
    return times;
}

FilmstripFrames filmstripFrames(const std::vector<double>& times, FrameGrabber& grabber,
                                FilmstripFrames known, std::stop_token stop) {
    std::vector<double> wanted;
    for (const double time : times)
        if (!known.contains(time)) wanted.push_back(time);
    std::sort(wanted.begin(), wanted.end());
    // Sorting and removing duplicates gives one forward pass through the file, with each time
    // asked for once even when several scenes share it.
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    // The picture encoded last: a grabber gives the same frame again as the same picture.
    qint64 lastFrame = 0;
    std::optional<Picture> last;
    for (const double time : wanted) {
        if (stop.stop_requested()) break;
        const std::optional<QImage> picture = grabber.image(time);
        if (!picture) continue;
        // Comparing QImage cache keys detects a frame handed back unchanged, so it is drawn and
        // encoded once and the same Picture is stored for both times.
        if (!last || picture->cacheKey() != lastFrame) {
            std::optional<Picture> drawn =
                coveringPicture(*picture, filmstripFrameSize.width(), filmstripFrameSize.height());
            if (!drawn) continue;
            last = std::move(drawn);
            lastFrame = picture->cacheKey();
        }
        known.emplace(time, *last);
    }
    return known;
}

std::vector<Picture> filmstripFrom(const Scene& scene, int count, const FilmstripFrames& frames) {
    std::vector<Picture> strip;
    if (scene.kind == MediaKind::image) return strip;
    for (const double time : filmstripTimes(scene, count))
        if (const auto found = frames.find(time); found != frames.end()) strip.push_back(found->second);
    return strip;
}

std::vector<Picture> filmstrip(const Scene& scene, int count, FrameGrabber& grabber, std::stop_token stop) {
    if (scene.kind == MediaKind::image) return {};
    return filmstripFrom(scene, count,
                         filmstripFrames(filmstripTimes(scene, count), grabber, {}, std::move(stop)));
}

std::vector<Picture> filmstrip(const Scene& scene, int count, std::stop_token stop) {
    DecodingFrameGrabber grabber(scene.path, stop);
    return filmstrip(scene, count, grabber, std::move(stop));
}

} // namespace norvo::editor
