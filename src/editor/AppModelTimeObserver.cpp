#include "editor/AppModel.h"

#include "core/Timeline.h"

#include <algorithm>
#include <cmath>

namespace norvo::editor {

namespace {
// Playback ends (or loops) this many seconds before the end of the item.
constexpr double endOfItemMargin = 0.03;
// A placement holds the playhead within this much of its ends.
constexpr double placementSlack = 0.000001;
} // namespace

// One tick of the player's time observer while the preview plays.
void AppModel::receiveTimeObserverTick(double seconds) {
    if (!isPlaying_ || isTimelineScrubbing_) return;
    setPlayhead(std::isfinite(seconds) ? std::max(seconds, 0.0) : 0.0);
    syncSceneSelectionToPlayhead();

    const double duration = player_->hasCurrentItem() ? player_->currentItemDuration() : 0;
    if (!isPlaying_ || !std::isfinite(duration) || duration <= 0 || !(seconds >= duration - endOfItemMargin))
        return;

    if (isLoopPlayback_) {
        if (isLoopSeeking) return;
        isLoopSeeking = true;
        player_->seek(media::MediaTime::zero(), media::MediaTime::zero(), media::MediaTime::zero(),
                      [this](bool) {
                          jobs_.onMain([this] {
                              setPlayhead(0);
                              isLoopSeeking = false;
                              if (isPlaying_) player_->play();
                          });
                      });
    } else {
        player_->pause();
        setPlayhead(duration);
        setIsPlaying(false);
    }
}

// With the scene inspector and at most one scene selected, selects the scene
// under the playhead; where two scenes overlap, the later one.
void AppModel::syncSceneSelectionToPlayhead() {
    if (inspector_ != Inspector::scene || selectedSceneIDs_.size() > 1) return;
    const std::vector<ScenePlacement> placements = Timeline::placements(project_.scenes);
    for (std::size_t i = placements.size(); i-- > 0;) {
        const ScenePlacement& placement = placements[i];
        if (placement.start - placementSlack <= playhead_ &&
            playhead_ <= placement.start + placement.duration + placementSlack) {
            const Uuid& id = project_.scenes[i].id;
            if (selectedSceneID_ != id) setSelectedSceneID(id);
            return;
        }
    }
}

} // namespace norvo::editor
