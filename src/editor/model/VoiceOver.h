#pragma once

#include "editor/model/Observed.h"
#include "editor/services/VoiceRecorder.h"

#include <memory>

namespace norvo::editor {

// Recording a voice-over from the microphone.
class VoiceOver {
public:
    explicit VoiceOver(std::unique_ptr<VoiceRecorder> recorder) : recorder_(std::move(recorder)) {}

    VoiceRecorder& voiceRecorder() const { return *recorder_; }

    Observed<bool> isRecordingVoice{false};
    // Seconds recorded so far.
    Observed<double> voiceRecordingDuration{0};
    // Microphone level from 0 to 1.
    Observed<double> voiceRecordingLevel{0};

    // Timeline time at which the running recording began.
    double voiceRecordingStart() const { return voiceRecordingStart_; }

private:
    std::unique_ptr<VoiceRecorder> recorder_;
    double voiceRecordingStart_ = 0;
};

} // namespace norvo::editor
