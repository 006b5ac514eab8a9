#pragma once

#include "core/values/Uuid.h"
#include "editor/model/Observed.h"
#include "editor/ports/VoiceRecorder.h"

#include <memory>

namespace norvo::editor {

// Recording a voice-over from the microphone: idle, starting (the recorder is
// opening the microphone), or recording.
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
    void setVoiceRecordingStart(double time) { voiceRecordingStart_ = time; }

    // The generation of the project the running recording (or the start
    // under way) was asked for: the recording belongs to that project only.
    const Uuid& recordingGeneration() const { return recordingGeneration_; }
    void setRecordingGeneration(const Uuid& generation) { recordingGeneration_ = generation; }

    // A start was asked for and has not succeeded or failed yet.
    bool isStartingVoice() const { return isStartingVoice_; }
    void setStartingVoice(bool starting) { isStartingVoice_ = starting; }

private:
    std::unique_ptr<VoiceRecorder> recorder_;
    double voiceRecordingStart_ = 0;
    Uuid recordingGeneration_;
    bool isStartingVoice_ = false;
};

} // namespace norvo::editor
