#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <stop_token>
#include <vector>

namespace norvo::engine {

// Hands numbered items through a ring of reused slots, stage after stage, so
// that the stages of a frame loop run at the same time on different items.
// Item k lives in slot k % slotCount. The first stage may take item k once
// the last stage has finished item k − slotCount; every later stage once the
// stage before it has finished item k. Each stage takes its items in order,
// from one thread.
class SlotPipeline {
public:
    SlotPipeline(int slotCount, int stageCount);

    int slotCount() const { return slotCount_; }
    int slotOf(std::int64_t item) const { return static_cast<int>(item % slotCount_); }

    // Waits until `stage` may work on `item`. False when the pipeline was
    // closed, or when `stop` fired, before that.
    bool acquire(int stage, std::int64_t item, std::stop_token stop = {});
    // Marks `item` done by `stage`.
    void release(int stage, std::int64_t item);
    // Ends the pipeline: every wait returns false from now on.
    void close();

private:
    bool ready(int stage, std::int64_t item) const;

    const int slotCount_;
    std::mutex mutex_;
    std::condition_variable_any changed_;
    std::vector<std::int64_t> finished_; // items done, per stage
    bool closed_ = false;
};

} // namespace norvo::engine
