/*
 * Maps item times to frame indices and back with exact 128-bit cross-multiplication, so no frame
 * boundary is ever found through a rounded double. index is the base operation: nearest,
 * lastFrameTime and next all find frame starts by passing an index to time().
 */
#include "media/composition/FrameGrid.h"

#include "media/composition/WideInteger.h"

namespace norvo::media {

namespace {

// C++ division truncates toward zero, so an inexact quotient of mixed signs is stepped down to
// round toward minus infinity: -7 / 2 gives -3, corrected to -4, which keeps a time just before
// zero on frame -1.
Wide floorDivide(Wide numerator, Wide denominator) {
    Wide quotient = numerator / denominator;
    if ((numerator % denominator != 0) && ((numerator < 0) != (denominator < 0))) --quotient;
    return quotient;
}

} // namespace

FrameGrid::FrameGrid(MediaTime frameDuration, MediaTime duration)
    : frameDuration_(frameDuration > MediaTime::zero() ? frameDuration : MediaTime(1, 30)),
      duration_(duration) {}

std::int64_t FrameGrid::index(MediaTime t) const {
    // floor(t / frameDuration) as (t.value × fd.timescale) / (t.timescale × fd.value): t = 20/600
    // at 1/30 s gives 600 / 600 = frame 1.
    return static_cast<std::int64_t>(floorDivide(static_cast<Wide>(t.value()) * frameDuration_.timescale(),
                                                 static_cast<Wide>(t.timescale()) * frameDuration_.value()));
}

MediaTime FrameGrid::time(std::int64_t index) const {
    return MediaTime(index * frameDuration_.value(), frameDuration_.timescale());
}

MediaTime FrameGrid::nearest(MediaTime t) const {
    const MediaTime earlier = time(index(t));
    const MediaTime later = time(index(t) + 1);
    // On an exact tie neither side is smaller, so the later frame is returned.
    return (t - earlier) < (later - t) ? earlier : later;
}

std::int64_t FrameGrid::frameCount() const {
    if (isEmpty()) return 0;
    const Wide numerator = static_cast<Wide>(duration_.value()) * frameDuration_.timescale();
    const Wide denominator = static_cast<Wide>(duration_.timescale()) * frameDuration_.value();
    // Ceiling by flooring (n + d − 1) / d, valid because d is positive: 601/600 s at 1/30 s gives
    // 18030 / 600, rounded up to 31 frames.
    return static_cast<std::int64_t>(floorDivide(numerator + denominator - 1, denominator));
}

MediaTime FrameGrid::lastFrameTime() const {
    if (isEmpty()) return MediaTime::zero();
    const MediaTime start = time(index(duration_));
    // A duration on a frame boundary starts a frame that never shows: 1 s at 1/30 s gives frame 30
    // at 1 s, so frame 29 at 29/30 s is used.
    return start < duration_ ? start : time(index(duration_) - 1);
}

MediaTime FrameGrid::pictureTime(MediaTime t) const {
    return t < duration_ ? t : lastFrameTime();
}

std::optional<MediaTime> FrameGrid::next(MediaTime t, int direction) const {
    if (isEmpty()) return std::nullopt;
    std::int64_t k = index(t);
    // Going earlier only steps back when t is exactly a frame start; from inside a frame, the
    // start of that same frame is returned.
    if (direction > 0) {
        ++k;
    } else if (time(k) == t) {
        --k;
    }
    const MediaTime start = time(k);
    if (start < MediaTime::zero() || start >= duration_) return std::nullopt;
    return start;
}

} // namespace norvo::media
