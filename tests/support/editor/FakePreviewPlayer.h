#pragma once

#include "editor/model/Observed.h"
#include "editor/ports/PreviewPlayer.h"
#include "editor/ports/Scheduler.h"

#include <memory>
#include <optional>
#include <vector>

namespace norvo::editor::testing {

// A player without media: it records what it is told, reports the times,
// durations and pictures the test gives it, and ticks its time observers on a
// scheduler.
class FakePreviewPlayer final : public PreviewPlayer {
public:
    struct Seek {
        media::MediaTime time;
        std::optional<media::MediaTime> toleranceBefore; // none: default tolerance
        std::optional<media::MediaTime> toleranceAfter;
        SeekCompletion completion;
    };
    struct Observer {
        media::MediaTime interval;
        TimeObserver callback;
        TimerHandle timer;
    };

    explicit FakePreviewPlayer(std::shared_ptr<Scheduler> scheduler);
    ~FakePreviewPlayer() override;

    void replaceCurrentItem(std::shared_ptr<const engine::BuiltVideo> item) override;
    bool hasCurrentItem() const override { return item_ != nullptr; }
    double currentItemDuration() const override { return item_ ? itemDuration : 0; }
    bool currentItemCanPlayReverse() const override { return item_ && canPlayReverse; }
    void cancelPendingSeeks() override { ++cancelPendingSeeksCount; }

    double currentTime() const override { return time; }
    void play() override;
    void pause() override;
    double rate() const override { return rate_; }
    void setRate(double rate) override { rate_ = rate; }

    void seek(media::MediaTime time) override;
    void seek(media::MediaTime time, media::MediaTime toleranceBefore, media::MediaTime toleranceAfter,
              SeekCompletion completion) override;

    void addPeriodicTimeObserver(media::MediaTime interval, TimeObserver observer) override;
    void addFailureObserver(FailureObserver observer) override;

    QImage currentFrame() const override { return frame_; }
    QMetaObject::Connection observeFrames(const QObject* context, FrameObserver observer) override;
    // Puts `frame` on screen and tells the frame observers, as the real
    // player does when a frame lands. Emptying the player clears it.
    void showFrame(QImage frame);

    // Completes the oldest seek still waiting for its completion.
    void completeNextSeek(bool finished = true);
    // Fails as the real player does: pauses, then tells the failure observers.
    void fail(const QString& message);
    void fail(const std::exception_ptr& error);

    const std::shared_ptr<const engine::BuiltVideo>& currentItem() const { return item_; }

    // Set by the test.
    double time = 0;
    double itemDuration = 0;
    bool canPlayReverse = true;

    // Recorded.
    std::vector<std::shared_ptr<const engine::BuiltVideo>> replacedItems;
    std::vector<Seek> seeks;
    std::vector<Observer> observers;
    std::vector<FailureObserver> failureObservers;
    int playCount = 0;
    int pauseCount = 0;
    int cancelPendingSeeksCount = 0;
    int observerTicks = 0;

private:
    std::shared_ptr<Scheduler> scheduler_;
    std::shared_ptr<const engine::BuiltVideo> item_;
    QImage frame_;
    ChangeSignal frameShown_;
    double rate_ = 0;
    std::size_t completedSeeks_ = 0;
};

} // namespace norvo::editor::testing
