#pragma once

#include <functional>
#include <memory>
#include <span>
#include <stdexcept>

namespace norvo::media {

// Why no microphone could be opened.
class AudioCaptureError : public std::runtime_error {
public:
    enum class Kind {
        noDevice, // the system has no audio input at all
        refused,  // an input exists but would not open for recording
    };

    AudioCaptureError(Kind kind, const std::string& description)
        : std::runtime_error(description), kind_(kind) {}

    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

// A microphone opened for recording: 48 kHz mono sound as float samples where
// ±1 is full scale (an input may go beyond it). GUI thread only.
class AudioCapture {
public:
    using Receiver = std::function<void(std::span<const float> samples)>;

    virtual ~AudioCapture() = default;
    // Hands the sound captured from now on to `receiver` on the GUI thread as
    // it arrives; false when the input has already failed.
    virtual bool begin(Receiver receiver) = 0;
    // Hands over what is still waiting, then stops for good. The receiver is
    // not called after this returns.
    virtual void end() = 0;
};

using AudioCaptureOpener = std::function<std::unique_ptr<AudioCapture>()>;

// Opens the system's default audio input through QAudioSource, as 48 kHz mono
// float or 32-bit integer samples, and starts it; throws AudioCaptureError.
std::unique_ptr<AudioCapture> openDefaultAudioCapture();

} // namespace norvo::media
