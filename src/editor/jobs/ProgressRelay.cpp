#include "editor/jobs/ProgressRelay.h"

namespace norvo::editor {

std::shared_ptr<ProgressRelay> ProgressRelay::make(std::shared_ptr<Executor> main, Deliver deliver) {
    return std::shared_ptr<ProgressRelay>(new ProgressRelay(std::move(main), std::move(deliver)));
}

void ProgressRelay::report(double value) {
    latest_.store(value);
    if (handOverWaiting_.exchange(true)) return;
    main_->post([self = shared_from_this()] { self->handOver(); });
}

std::function<void(double)> ProgressRelay::reporter() {
    return [self = shared_from_this()](double value) { self->report(value); };
}

// The flag is lowered before the value is read: a report that comes after the
// read posts a hand-over of its own.
void ProgressRelay::handOver() {
    handOverWaiting_.store(false);
    const double value = latest_.load();
    if (!closed_) deliver_(value);
}

} // namespace norvo::editor
