/*
 * FakeMicrophone hands out an opener, and each capture it opens shares ownership of the microphone
 * and counts itself in openCaptures while alive. begin installs the receiver in the microphone,
 * and speak sends samples to it at once. hold buffers samples, and end delivers them in one call
 * before disconnecting.
 */
#include "support/editor/FakeMicrophone.h"

#include <utility>

namespace norvo::editor::testing {

class FakeCapture final : public media::AudioCapture {
public:
    explicit FakeCapture(std::shared_ptr<FakeMicrophone> microphone) : microphone_(std::move(microphone)) {
        ++microphone_->openCaptures;
    }
    ~FakeCapture() override {
        // A capture destroyed without end still disconnects the receiver; held samples stay
        // buffered.
        if (began_) microphone_->receiver_ = {};
        --microphone_->openCaptures;
    }

    bool begin(Receiver receiver) override {
        // On failure neither the receiver nor began_ changes.
        if (microphone_->failsToBegin) return false;
        microphone_->receiver_ = std::move(receiver);
        began_ = true;
        return true;
    }

    void end() override {
        if (!began_) return;
        const Receiver receiver = std::exchange(microphone_->receiver_, {});
        const std::vector<float> held = std::exchange(microphone_->held_, {});
        // Held samples arrive as one block just before the receiver is dropped.
        if (receiver && !held.empty()) receiver(held);
        began_ = false;
    }

private:
    std::shared_ptr<FakeMicrophone> microphone_;
    bool began_ = false;
};

media::AudioCaptureOpener FakeMicrophone::opener() {
    // shared_from_this needs the microphone to be owned by a shared_ptr already; the opener keeps
    // it alive.
    return [microphone = shared_from_this()]() -> std::unique_ptr<media::AudioCapture> {
        // Counted even when the open is refused.
        ++microphone->openCount;
        if (microphone->refusal)
            throw media::AudioCaptureError(*microphone->refusal, "The fake microphone refused.");
        return std::make_unique<FakeCapture>(microphone);
    };
}

void FakeMicrophone::speak(std::span<const float> samples) {
    if (receiver_) receiver_(samples);
}

void FakeMicrophone::hold(std::span<const float> samples) {
    held_.insert(held_.end(), samples.begin(), samples.end());
}

} // namespace norvo::editor::testing
