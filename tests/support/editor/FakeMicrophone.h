#pragma once

#include "media/record/AudioCapture.h"

#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace norvo::editor::testing {

// A microphone the test speaks into, for a recorder built over `opener()`.
// Each opening makes a capture of it, or fails as set; what the test speaks
// reaches the capture that is running.
class FakeMicrophone final : public std::enable_shared_from_this<FakeMicrophone> {
public:
    static std::shared_ptr<FakeMicrophone> make() { return std::make_shared<FakeMicrophone>(); }

    media::AudioCaptureOpener opener();

    // Hands samples to the running capture at once; nothing when none runs.
    void speak(std::span<const float> samples);
    // Samples the input holds back until the capture ends, as an input's
    // buffer does.
    void hold(std::span<const float> samples);

    // How the next openings go: refused with this kind, or opened but failing
    // to begin.
    std::optional<media::AudioCaptureError::Kind> refusal;
    bool failsToBegin = false;

    int openCount = 0;
    // Captures opened and not yet gone.
    int openCaptures = 0;
    bool isCapturing() const { return receiver_ != nullptr; }

private:
    friend class FakeCapture;
    media::AudioCapture::Receiver receiver_;
    std::vector<float> held_;
};

} // namespace norvo::editor::testing
