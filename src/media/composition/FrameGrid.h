#pragma once

#include "media/composition/MediaTime.h"

#include <cstdint>
#include <optional>

namespace norvo::media {

// The frame times of an item: frame k starts at k × frameDuration and shows
// until the next one starts; the last frame is the last one to start before
// the item's duration. A frame duration that is not positive counts as 1/30 s.
// At the frame rates of projects (24, 25, 30, 50 and 60 fps) every frame time
// lies on the 1/600 s grid of compositions; the player, the export, the still
// movies and the sound all count frames here.
class FrameGrid {
public:
    FrameGrid() = default;
    FrameGrid(MediaTime frameDuration, MediaTime duration);

    // The frame duration of a whole number of frames per second.
    static MediaTime frameDurationAt(int framesPerSecond) { return MediaTime(1, framesPerSecond); }

    MediaTime frameDuration() const { return frameDuration_; }
    MediaTime duration() const { return duration_; }
    bool isEmpty() const { return duration_ <= MediaTime::zero(); }

    // The frame showing at `t` (rounded down; negative before time zero).
    std::int64_t index(MediaTime t) const;
    MediaTime time(std::int64_t index) const;
    // The frame time nearest `t`, halves going to the later frame.
    MediaTime nearest(MediaTime t) const;
    // How many frames start before the end: ceil(duration / frameDuration),
    // 0 for an empty item.
    std::int64_t frameCount() const;
    // The start of the last frame; zero for an empty item.
    MediaTime lastFrameTime() const;
    // Where a picture for the time `t` of the item is drawn: `t` itself, or
    // the last frame's start for `t` at or after the end.
    MediaTime pictureTime(MediaTime t) const;
    // The frame after the one at `t` in `direction` (1 later, -1 earlier);
    // none when it would lie outside the item.
    std::optional<MediaTime> next(MediaTime t, int direction) const;

private:
    MediaTime frameDuration_{1, 30};
    MediaTime duration_;
};

} // namespace norvo::media
