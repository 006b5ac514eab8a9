/*
 * Wraps media::Player for the editor. A build's parts become a player item, failures and frame
 * changes are relayed through Qt connections, and the current frame is read as a QImage.
 */
#include "editor/adapters/MediaPreviewPlayer.h"

namespace norvo::editor {

MediaPreviewPlayer::MediaPreviewPlayer(media::PlayerOptions options) : player_(std::move(options)) {}

void MediaPreviewPlayer::replaceCurrentItem(std::shared_ptr<const engine::BuiltVideo> item) {
    // A null build clears the player's item.
    if (!item) {
        player_.replaceCurrentItem(nullptr);
        return;
    }
    player_.replaceCurrentItem(std::make_shared<const media::PlayerItem>(
        media::PlayerItem{item->composition, item->videoComposition, item->audioMix}));
}

void MediaPreviewPlayer::addFailureObserver(FailureObserver observer) {
    // The player itself is the context, so the observer stays connected for as long as the player
    // lives.
    QObject::connect(&player_, &media::Player::failed, &player_, std::move(observer));
}

QImage MediaPreviewPlayer::currentFrame() const {
    const std::shared_ptr<const media::PlayerFrame> frame = player_.currentFrame();
    // With no frame yet, a null QImage is returned.
    return frame ? frame->image : QImage();
}

QMetaObject::Connection MediaPreviewPlayer::observeFrames(const QObject* context, FrameObserver observer) {
    // The returned connection lets the caller disconnect. It also ends when context is destroyed.
    return QObject::connect(&player_, &media::Player::frameChanged, context, std::move(observer));
}

} // namespace norvo::editor
