/*
 * Implements the fake player's recording and driving. Calls from the model are counted or appended
 * to the public vectors, while the test sets the time, shows frames, completes seeks and raises
 * failures. Time observers tick on the shared scheduler and read the public `time` at each tick.
 * Frame changes reach observers through one change signal.
 */
#include "support/editor/FakePreviewPlayer.h"

#include <cmath>
#include <stdexcept>

namespace norvo::editor::testing {

FakePreviewPlayer::FakePreviewPlayer(std::shared_ptr<Scheduler> scheduler)
    : scheduler_(std::move(scheduler)) {}

FakePreviewPlayer::~FakePreviewPlayer() {
    // Each tick captures `this`, so cancelling every observer's timer keeps ticks from running
    // after the player is gone.
    for (auto& observer : observers)
        observer.timer.cancel();
}

void FakePreviewPlayer::replaceCurrentItem(std::shared_ptr<const engine::BuiltVideo> item) {
    item_ = item;
    replacedItems.push_back(std::move(item));
    // The real player shows the new item's first frame a moment later, and
    // nothing at once when emptied.
    if (!item_) frame_ = QImage();
    emit frameShown_.changed();
}

QMetaObject::Connection FakePreviewPlayer::observeFrames(const QObject* context, FrameObserver observer) {
    return QObject::connect(&frameShown_, &ChangeSignal::changed, context, std::move(observer));
}

void FakePreviewPlayer::showFrame(QImage frame) {
    frame_ = std::move(frame);
    emit frameShown_.changed();
}

void FakePreviewPlayer::play() {
    ++playCount;
    rate_ = 1;
}

void FakePreviewPlayer::pause() {
    ++pauseCount;
    rate_ = 0;
}

void FakePreviewPlayer::seek(media::MediaTime to) {
    // The short form records no tolerances and no completion, so `completeNextSeek` passes over
    // it.
    seeks.push_back({to, std::nullopt, std::nullopt, {}});
    time = to.seconds();
}

void FakePreviewPlayer::seek(media::MediaTime to, media::MediaTime toleranceBefore,
                             media::MediaTime toleranceAfter, SeekCompletion completion) {
    seeks.push_back({to, toleranceBefore, toleranceAfter, std::move(completion)});
    time = to.seconds();
}

void FakePreviewPlayer::addPeriodicTimeObserver(media::MediaTime interval, TimeObserver observer) {
    const std::size_t index = observers.size();
    observers.push_back({interval, std::move(observer), {}});
    // The tick captures the index rather than a reference, because later `push_back` calls may
    // reallocate `observers`.
    observers[index].timer = scheduler_->every(interval.seconds(), [this, index] {
        ++observerTicks;
        // A time that no media time holds has no tick to report.
        if (std::isfinite(time)) observers[index].callback(media::MediaTime::seconds(time));
    });
}

void FakePreviewPlayer::addFailureObserver(FailureObserver observer) {
    failureObservers.push_back(std::move(observer));
}

void FakePreviewPlayer::fail(const QString& message) {
    fail(std::make_exception_ptr(std::runtime_error(message.toStdString())));
}

void FakePreviewPlayer::fail(const std::exception_ptr& error) {
    rate_ = 0;
    for (const FailureObserver& observer : failureObservers)
        observer(error);
}

void FakePreviewPlayer::completeNextSeek(bool finished) {
    // Each seek visited is consumed, so the next call resumes after the one just completed.
    // Example: seeks A (no completion), B, C; the first call skips A and completes B, and the
    // second completes C. With none left, nothing runs.
    while (completedSeeks_ < seeks.size()) {
        SeekCompletion completion = std::move(seeks[completedSeeks_++].completion);
        if (completion) {
            completion(finished);
            return;
        }
    }
}

} // namespace norvo::editor::testing
