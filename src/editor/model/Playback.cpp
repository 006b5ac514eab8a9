/*
 * Moves the playhead and drives the preview player. seek clamps and optionally snaps a time, sets
 * the playhead and seeks the player exactly, and every player seek passes through playerTime,
 * which drops times a MediaTime cannot hold. The observers registered by observePlayerTime and
 * observePlayerFailures forward the player's callbacks to the GUI thread through jobs_.onMain.
 * There, each tick advances the playhead and, near the end of the item, either loops back to 0 or
 * stops. isLoopSeeking_ is shared between a tick and the completion of the loop seek it started.
 */
#include "editor/model/Playback.h"

#include "core/project/Timeline.h"
#include "core/values/Clamp.h"
#include "editor/jobs/JobRunner.h"
#include "editor/model/Document.h"
#include "editor/model/MediaFailure.h"
#include "editor/model/UserSettings.h"
#include "editor/ports/PreviewPlayer.h"

#include <algorithm>
#include <cmath>

namespace norvo::editor {

namespace {

// Playback ends (or loops) this many seconds before the end of the item.
constexpr double endOfItemMargin = 0.03;

// The player's time for timeline seconds; none for a time no media time holds.
std::optional<media::MediaTime> playerTime(double seconds) {
    // NaN and infinities are caught here; finite times that MediaTime rejects with MediaTimeError
    // also give none.
    if (!std::isfinite(seconds)) return std::nullopt;
    try {
        return media::MediaTime::seconds(seconds);
    } catch (const media::MediaTimeError&) {
        return std::nullopt;
    }
}

} // namespace

Playback::Playback(const Document& document, const UserSettings& settings, PreviewPlayer& player,
                   JobRunner& jobs, std::function<void()> followPlayhead)
    : document_(document), settings_(settings), player_(player), jobs_(jobs),
      followPlayhead_(std::move(followPlayhead)) {}

void Playback::seek(double time, std::optional<double> snapTolerance, bool updateSceneSelection) {
    const double target = timelineTime(time, snapTolerance);
    // The playhead is set before followPlayhead_ runs, so the scene it selects is the one under
    // the new time.
    playhead.set(target);
    if (updateSceneSelection) followPlayhead_();
    seekPlayerExactly(target);
}

void Playback::seekPlayer(double seconds) {
    if (const std::optional<media::MediaTime> time = playerTime(seconds)) player_.seek(*time);
}

void Playback::seekPlayer(double seconds, media::MediaTime toleranceBefore, media::MediaTime toleranceAfter,
                          std::function<void(bool finished)> completion) {
    if (const std::optional<media::MediaTime> time = playerTime(seconds)) {
        player_.seek(*time, toleranceBefore, toleranceAfter, std::move(completion));
        return;
    }
    // Posted rather than called inline, so a completion never runs before seekPlayer has returned.
    if (completion) jobs_.onMain([completion = std::move(completion)] { completion(false); });
}

void Playback::seekPlayerExactly(double seconds, std::function<void(bool finished)> completion) {
    seekPlayer(seconds, media::MediaTime::zero(), media::MediaTime::zero(), std::move(completion));
}

double Playback::timelineTime(double time, std::optional<double> snapTolerance) const {
    // Example with a 30 s project: -2 becomes 0 and 50 becomes 30; snapping then happens on the
    // clamped value.
    const double limited = clamped(time, 0, Timeline::duration(document_.project()));
    return snapTolerance ? snappedTime(limited, *snapTolerance) : limited;
}

double Playback::snappedTime(double time, double tolerance) const {
    if (!settings_.snappingEnabled()) return time;
    const FramblyProject& project = document_.project();
    // Rebuilt on each call from the current project, so edits and new beat markers count at once.
    std::vector<double> candidates = Timeline::boundaries(project);
    candidates.insert(candidates.end(), project.beatMarkers.begin(), project.beatMarkers.end());
    return Timeline::snap(time, candidates, tolerance);
}

void Playback::prepareSceneInteractiveEdit() {
    isTimelineScrubbing.set(false);
    // Cleared so that ending the interrupted scrub does not restart playback during the edit.
    resumePlaybackAfterScrub_ = false;
    if (isPlaying()) {
        isPlaying.set(false);
        player_.pause();
    }
}

void Playback::observePlayerTime() {
    // One tick every 50 ms; each tick is moved to the GUI thread, where Observed values are
    // written and notify.
    player_.addPeriodicTimeObserver(media::MediaTime(1, 20), [this](media::MediaTime time) {
        jobs_.onMain([this, seconds = time.seconds()] { receiveTimeObserverTick(seconds); });
    });
}

void Playback::observePlayerFailures(std::function<void(const std::exception_ptr& error)> showError) {
    player_.addFailureObserver([this, showError = std::move(showError)](const std::exception_ptr& error) {
        jobs_.onMain([this, showError, error] {
            isPlaying.set(false);
            const std::optional<MediaFailure> failure = mediaFailureOf(error);
            // A failure that names no single file clears the name rather than keeping an older
            // one.
            unreadableFile.set(failure ? std::optional<QString>(failure->path) : std::nullopt);
            showError(error);
        });
    });
    // The first new frame after a failure clears the name; frameWatch_ ends this connection when
    // this object goes.
    player_.observeFrames(&frameWatch_, [this] { unreadableFile.set(std::nullopt); });
}

// One tick of the player's time observer while the preview plays.
void Playback::receiveTimeObserverTick(double seconds) {
    // Ticks while paused or while the user drags are ignored, so they cannot pull the playhead
    // away from the drag.
    if (!isPlaying() || isTimelineScrubbing()) return;
    // A tick time that is not finite shows as 0, and a negative one is raised to 0.
    playhead.set(std::isfinite(seconds) ? std::max(seconds, 0.0) : 0.0);
    followPlayhead_();

    const double duration = player_.hasCurrentItem() ? player_.currentItemDuration() : 0;
    // isPlaying is read again because followPlayhead_ may have stopped playback. With a 10 s item
    // the end is reached at 9.97 s, and a NaN time never counts as the end.
    if (!isPlaying() || !std::isfinite(duration) || duration <= 0 || !(seconds >= duration - endOfItemMargin))
        return;

    if (settings_.isLoopPlayback()) {
        // Ticks keep arriving while the loop seek is in flight; the flag keeps it to one seek.
        if (isLoopSeeking_) return;
        isLoopSeeking_ = true;
        // The outcome of the seek is ignored: the playhead goes to 0 and the flag is cleared
        // either way, and play resumes only if nothing stopped playback meanwhile.
        seekPlayerExactly(0, [this](bool) {
            jobs_.onMain([this] {
                playhead.set(0);
                isLoopSeeking_ = false;
                if (isPlaying()) player_.play();
            });
        });
    } else {
        player_.pause();
        // The playhead shows the full duration rather than the tick time, which may be up to the
        // margin short of it.
        playhead.set(duration);
        isPlaying.set(false);
    }
}

} // namespace norvo::editor
