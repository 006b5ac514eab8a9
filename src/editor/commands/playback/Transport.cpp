/*
 * Plays, pauses, steps and seeks the preview player, and keeps the model's playback state in step
 * with it. Each command reads and writes the shared playback state (isPlaying, playhead, scrub
 * flags) and then drives the player. `halt` is the common way to stop without moving the playhead:
 * stop, shuttle, frame steps and the start of a scrub all use it. A drag follows a fixed order:
 * the first `scrubTimeline` call remembers whether playback ran and halts. Later calls move the
 * playhead every time but seek the player only at spaced intervals on the monotonic clock.
 * `endTimelineScrub` seeks exactly and restores playback.
 */
#include "editor/commands/playback/Transport.h"

#include "core/project/Timeline.h"
#include "core/values/Clamp.h"
#include "editor/AppModel.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace norvo::editor {

namespace {
// Play from the start when the playhead stands this close to the end.
constexpr double restartMargin = 0.05;
} // namespace

// Three cases in order: a running player pauses; otherwise a preview marked for rebuild takes the
// stale path; otherwise a normal play.
void Transport::togglePlayback() {
    if (model_.playback().isPlaying()) {
        pause();
    } else if (model_.preview().previewNeedsRebuild()) {
        playStalePreview();
    } else {
        play();
    }
}

void Transport::pause() {
    Playback& playback = model_.playback();
    // Clearing the resume flag and the scrub state first means a drag interrupted by a pause will
    // not restart playback on release.
    playback.setResumePlaybackAfterScrub(false);
    playback.isTimelineScrubbing.set(false);
    model_.player().pause();
    // The player's own time, not the model's playhead, so the playhead lands on the picture shown;
    // a non-finite time leaves the playhead where it was.
    const double time = model_.player().currentTime();
    if (std::isfinite(time))
        playback.playhead.set(clamped(time, 0, Timeline::duration(model_.document().project())));
    playback.isPlaying.set(false);
}

// The item in the player plays on from where it stands until the rebuilt one
// replaces it, which resumes at the player's time and plays on.
void Transport::playStalePreview() {
    model_.playback().isPlaying.set(true);
    if (model_.player().hasCurrentItem()) model_.player().play();
    if (!model_.preview().isBuildingPreview()) model_.preview().schedulePreview();
}

// Without an item a build is on its way, which starts playing once installed.
void Transport::play() {
    PreviewPlayer& player = model_.player();
    Playback& playback = model_.playback();
    // With neither an item nor a build under way there is nothing to play, and isPlaying stays
    // false.
    if (!player.hasCurrentItem() && !model_.preview().isBuildingPreview()) return;
    const double duration = player.hasCurrentItem() ? player.currentItemDuration()
                                                    : Timeline::duration(model_.document().project());
    playback.isPlaying.set(true);
    const double playhead = playback.playhead();
    // Example with restartMargin 0.05: duration 10 and playhead 9.96 (≥ 9.95) restarts at 0, while
    // a playhead of 9.9 plays on from there.
    if (std::isfinite(playhead) && std::isfinite(duration) && duration > 0 &&
        playhead >= duration - restartMargin)
        playback.playhead.set(0);
    if (!player.hasCurrentItem()) return;
    // Seeks still queued, such as throttled scrub seeks, are dropped so that only the exact seek
    // to the playhead comes before play.
    player.cancelPendingSeeks();
    playback.seekPlayerExactly(playback.playhead());
    player.play();
}

void Transport::stop() {
    halt();
    model_.playback().playhead.set(0);
    // A plain seek, not the exact one used when playback starts.
    model_.playback().seekPlayer(0);
}

void Transport::halt() {
    model_.playback().isPlaying.set(false);
    model_.player().pause();
}

// Only the sign of `direction` matters: 2 acts as 1 and −3 as −1.
void Transport::shuttle(int direction) {
    if (direction == 0) {
        halt();
        return;
    }
    PreviewPlayer& player = model_.player();
    // This toggle may pause rather than play when playback is already flagged on.
    if (!player.hasCurrentItem()) {
        togglePlayback();
        return;
    }
    model_.playback().isPlaying.set(true);
    // isPlaying was just set, but stepFrames halts, so this path ends paused.
    if (direction < 0 && !player.currentItemCanPlayReverse()) {
        stepFrames(-1);
        return;
    }
    player.setRate(direction > 0 ? 1.0 : -1.0);
}

void Transport::stepFrames(int count) {
    if (count == 0) return;
    halt();
    const double rate = framesPerSecond(model_.document().project().frameRate);
    // The playhead is first rounded to the nearest frame. Example at 30 fps: playhead 1.01 gives
    // round(30.3) = 30, plus 1 is 31, and the seek goes to 31/30 ≈ 1.0333 s.
    const double frame = std::round(model_.playback().playhead() * rate) + count;
    model_.playback().seek(frame / rate, std::nullopt, true);
}

void Transport::seekToPreviousSceneBoundary() {
    const std::vector<double> boundaries = Timeline::boundaries(model_.document().project());
    // The margin keeps a boundary lying at the playhead from counting. Example: with the playhead
    // at 5.00 and boundaries 3.0 and 5.0, `before` is 4.98. The backward search takes 3.0.
    const double before = model_.playback().playhead() - boundaryMargin;
    const auto found = std::find_if(boundaries.rbegin(), boundaries.rend(),
                                    [&](double boundary) { return boundary < before; });
    // No earlier boundary in the list: go to 0.
    model_.playback().seek(found == boundaries.rend() ? 0 : *found, std::nullopt, true);
}

void Transport::seekToNextSceneBoundary() {
    const FramblyProject& project = model_.document().project();
    const std::vector<double> boundaries = Timeline::boundaries(project);
    // Same margin forward; when no boundary qualifies, the seek goes to the timeline's duration.
    const double after = model_.playback().playhead() + boundaryMargin;
    const auto found =
        std::find_if(boundaries.begin(), boundaries.end(), [&](double boundary) { return boundary > after; });
    model_.playback().seek(found == boundaries.end() ? Timeline::duration(project) : *found, std::nullopt,
                           true);
}

void Transport::seekToStart() {
    model_.playback().seek(0, std::nullopt, true);
}

void Transport::seekToEnd() {
    model_.playback().seek(Timeline::duration(model_.document().project()), std::nullopt, true);
}

void Transport::scrubTimeline(double time, std::optional<double> snapTolerance) {
    Playback& playback = model_.playback();
    PreviewPlayer& player = model_.player();
    // First position of a drag: the scrubbing flag is still false.
    if (!playback.isTimelineScrubbing()) {
        playback.isTimelineScrubbing.set(true);
        playback.setResumePlaybackAfterScrub(playback.isPlaying());
        halt();
        // Zeroing the last seek time lets the first position of this drag seek at once instead of
        // waiting on an earlier drag's time.
        playback.setLastTimelineScrubSeek(0);
    }
    // The playhead moves on every call, even when the player seek below is skipped.
    const double target = placeScrubbedPlayhead(time, snapTolerance);

    const double uptime = model_.services().clock->monotonicSeconds();
    // Throttle example with an interval of 1/30 ≈ 0.0333 s: after a seek at 10.000, a call at
    // 10.020 skips the seek and one at 10.040 seeks.
    if (!player.hasCurrentItem() || uptime - playback.lastTimelineScrubSeek() < scrubSeekInterval) return;
    playback.setLastTimelineScrubSeek(uptime);
    player.cancelPendingSeeks();
    // Anywhere within a frame will do while the hand still moves.
    const media::MediaTime frame(1, rawValue(model_.document().project().frameRate));
    // One frame of tolerance before and after the target lets the player choose a nearby decodable
    // frame.
    playback.seekPlayer(target, frame, frame);
}

void Transport::endTimelineScrub(double time, std::optional<double> snapTolerance) {
    Playback& playback = model_.playback();
    PreviewPlayer& player = model_.player();
    // Read before the flag is cleared on the next lines.
    const bool resume = playback.resumePlaybackAfterScrub();
    playback.isTimelineScrubbing.set(false);
    playback.setResumePlaybackAfterScrub(false);
    const double target = placeScrubbedPlayhead(time, snapTolerance);

    // Throttled approximate seeks still pending are dropped so the exact seek below is the last
    // one to land.
    if (player.hasCurrentItem()) player.cancelPendingSeeks();
    playback.seekPlayerExactly(target);
    if (!resume) return;
    playback.isPlaying.set(true);
    player.play();
}

// Returns the snapped, limited time so the caller seeks the player to the same place the playhead
// shows.
double Transport::placeScrubbedPlayhead(double time, std::optional<double> snapTolerance) {
    Playback& playback = model_.playback();
    const double target = playback.timelineTime(time, snapTolerance);
    playback.playhead.set(target);
    model_.selection().syncSceneSelectionToPlayhead();
    return target;
}

void Transport::zoomTimeline(int steps) {
    Playback& playback = model_.playback();
    // Example: scale 100 and steps −2 give 100 − 36 = 64, which is then held within the minimum
    // and maximum scale.
    playback.timelineScale.set(clamped(playback.timelineScale() + zoomStep * steps,
                                       Playback::minimumTimelineScale, Playback::maximumTimelineScale));
}

} // namespace norvo::editor
