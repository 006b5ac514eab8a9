/*
 * Declares the adapter that forwards the editor's PreviewPlayer interface to one media::Player it
 * owns. Most methods pass straight through, with times converted from MediaTime to seconds.
 * player() exposes the underlying player for code that needs more than the interface.
 */
#pragma once

#include "editor/ports/PreviewPlayer.h"
#include "media/playback/Player.h"

namespace norvo::editor {

// The preview player of the application: the media layer's player, playing
// the composition, video composition and audio mix of a build.
class MediaPreviewPlayer final : public PreviewPlayer {
public:
    explicit MediaPreviewPlayer(media::PlayerOptions options = {});

    media::Player& player() { return player_; }

    void replaceCurrentItem(std::shared_ptr<const engine::BuiltVideo> item) override;
    bool hasCurrentItem() const override { return player_.currentItem() != nullptr; }
    // The value is in seconds and comes from the item. Callers such as receiveTimeObserverTick
    // check hasCurrentItem before reading it.
    double currentItemDuration() const override { return player_.itemDuration().seconds(); }
    bool currentItemCanPlayReverse() const override { return player_.canPlayReverse(); }
    void cancelPendingSeeks() override { player_.cancelPendingSeeks(); }

    double currentTime() const override { return player_.currentTime().seconds(); }
    void play() override { player_.play(); }
    void pause() override { player_.pause(); }
    double rate() const override { return player_.rate(); }
    void setRate(double rate) override { player_.setRate(rate); }

    // This form has no completion. The four-argument form hands its completion to the player,
    // which receiveTimeObserverTick relies on to resume after a loop seek.
    void seek(media::MediaTime time) override { player_.seek(time); }
    void seek(media::MediaTime time, media::MediaTime toleranceBefore, media::MediaTime toleranceAfter,
              SeekCompletion completion) override {
        player_.seek(time, toleranceBefore, toleranceAfter, std::move(completion));
    }

    void addPeriodicTimeObserver(media::MediaTime interval, TimeObserver observer) override {
        player_.addPeriodicTimeObserver(interval, std::move(observer));
    }
    void addFailureObserver(FailureObserver observer) override;

    QImage currentFrame() const override;
    QMetaObject::Connection observeFrames(const QObject* context, FrameObserver observer) override;

private:
    // Held by value, so the player lives and dies with this adapter.
    media::Player player_;
};

} // namespace norvo::editor
