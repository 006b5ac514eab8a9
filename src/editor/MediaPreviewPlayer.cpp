/*
 * Hands a build to the media player. A null item clears the player, and only an EngineBuiltVideo
 * is accepted: its engine build's composition, video composition and audio mix go into a new
 * player item.
 */
#include "editor/MediaPreviewPlayer.h"

#include "editor/EngineBuiltVideo.h"

#include <stdexcept>

namespace norvo::editor {

MediaPreviewPlayer::MediaPreviewPlayer(media::PlayerOptions options) : player_(std::move(options)) {}

void MediaPreviewPlayer::replaceCurrentItem(std::shared_ptr<const BuiltVideo> item) {
    if (!item) {
        player_.replaceCurrentItem(nullptr);
        return;
    }
    const auto* engineVideo = dynamic_cast<const EngineBuiltVideo*>(item.get());
    // Any other BuiltVideo subclass is refused with invalid_argument rather than played.
    if (engineVideo == nullptr) throw std::invalid_argument("The preview plays only what the engine built.");
    const engine::BuiltVideo& built = engineVideo->built();
    player_.replaceCurrentItem(std::make_shared<const media::PlayerItem>(
        media::PlayerItem{built.composition, built.videoComposition, built.audioMix}));
}

} // namespace norvo::editor
