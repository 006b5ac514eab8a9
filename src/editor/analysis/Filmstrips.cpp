#include "editor/analysis/Filmstrips.h"

#include "editor/analysis/PngDrawing.h"

#include <algorithm>
#include <exception>

namespace norvo::editor {

namespace {

// The largest frame a filmstrip picture is drawn from.
constexpr QSize frameBound{240, 140};
// The shortest stretch of source the frames are spread over.
constexpr double minimumSpan = 0.05;

} // namespace

DecodingFrameGrabber::DecodingFrameGrabber(std::filesystem::path path, std::stop_token stop)
    : path_(std::move(path)), stop_(std::move(stop)) {}

std::optional<QImage> DecodingFrameGrabber::image(double seconds) {
    try {
        if (!triedOpening_) {
            triedOpening_ = true;
            reader_.emplace(path_, stop_);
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
    const double span = std::max(scene.sourceDuration - scene.trimStart - scene.trimEnd, minimumSpan);
    times.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        times.push_back(span * (i + 0.5) / count + scene.trimStart);
    return times;
}

std::vector<QByteArray> filmstrip(const Scene& scene, int count, FrameGrabber& grabber,
                                  std::stop_token stop) {
    std::vector<QByteArray> frames;
    if (scene.kind == MediaKind::image) return frames;
    for (const double time : filmstripTimes(scene, count)) {
        if (stop.stop_requested()) break;
        const std::optional<QImage> picture = grabber.image(time);
        if (!picture) continue;
        if (std::optional<QByteArray> png =
                pngData(*picture, filmstripFrameSize.width(), filmstripFrameSize.height()))
            frames.push_back(std::move(*png));
    }
    return frames;
}

std::vector<QByteArray> filmstrip(const Scene& scene, int count, std::stop_token stop) {
    DecodingFrameGrabber grabber(scene.path, stop);
    return filmstrip(scene, count, grabber, std::move(stop));
}

} // namespace norvo::editor
