/*
 * Keeps one finished-item count per stage under a single mutex; each release or close wakes every
 * waiter, which then rechecks its own stage's condition.
 */
#include "engine/export/SlotPipeline.h"

#include <stdexcept>

namespace norvo::engine {

SlotPipeline::SlotPipeline(int slotCount, int stageCount)
    : slotCount_(slotCount), finished_(static_cast<std::size_t>(stageCount), 0) {
    if (slotCount < 1 || stageCount < 1) throw std::invalid_argument("a pipeline needs a slot and a stage");
}

bool SlotPipeline::ready(int stage, std::int64_t item) const {
    // With 3 slots and nothing finished by the last stage, items 0 to 2 may enter; item 3 waits
    // until the last stage has finished item 0.
    if (stage == 0) return item - finished_.back() < slotCount_;
    return item < finished_[static_cast<std::size_t>(stage - 1)];
}

bool SlotPipeline::acquire(int stage, std::int64_t item, std::stop_token stop) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, stop, [&] { return closed_ || ready(stage, item); });
    return !closed_ && !stop.stop_requested();
}

void SlotPipeline::release(int stage, std::int64_t item) {
    {
        const std::lock_guard lock(mutex_);
        // Stages release in order, so item + 1 is the number of items done.
        finished_[static_cast<std::size_t>(stage)] = item + 1;
    }
    changed_.notify_all();
}

void SlotPipeline::close() {
    {
        const std::lock_guard lock(mutex_);
        closed_ = true;
    }
    changed_.notify_all();
}

} // namespace norvo::engine
