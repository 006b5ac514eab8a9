#include "editor/commands/Transport.h"

#include "core/Clamp.h"
#include "core/Timeline.h"
#include "editor/AppModel.h"

#include <cmath>

namespace norvo::editor {

namespace {
// Play from the start when the playhead stands this close to the end.
constexpr double restartMargin = 0.05;
} // namespace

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
    playback.setResumePlaybackAfterScrub(false);
    playback.isTimelineScrubbing.set(false);
    model_.player().pause();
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
    if (!player.hasCurrentItem() && !model_.preview().isBuildingPreview()) return;
    const double duration = player.hasCurrentItem() ? player.currentItemDuration()
                                                    : Timeline::duration(model_.document().project());
    playback.isPlaying.set(true);
    const double playhead = playback.playhead();
    if (std::isfinite(playhead) && std::isfinite(duration) && duration > 0 &&
        playhead >= duration - restartMargin)
        playback.playhead.set(0);
    if (!player.hasCurrentItem()) return;
    player.cancelPendingSeeks();
    playback.seekPlayerExactly(playback.playhead());
    player.play();
}

void Transport::stop() {
    Playback& playback = model_.playback();
    playback.isPlaying.set(false);
    model_.player().pause();
    playback.playhead.set(0);
    playback.seekPlayer(0);
}

} // namespace norvo::editor
