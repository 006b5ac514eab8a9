#pragma once

#include "editor/ports/AppFolders.h"
#include "editor/ports/Clock.h"
#include "editor/ports/Scheduler.h"
#include "editor/ports/VoiceRecorder.h"
#include "media/record/AudioCapture.h"

#include <memory>

namespace norvo::editor {

// Records voice-overs from the system's default audio input into WAV files
// (48 kHz, mono, 24-bit) in the "Recordings" folder of the user's data
// folder, named for the local time the recording began ("Voice-over
// 2026-03-14 at 09.26.53.wav"; " 2", " 3"… are added rather than replace a
// file of that name). While it records it reports the seconds written and
// the input level every 0.05 s. GUI thread only.
//
// `start` opens the input before it makes the file, so an input that fails
// leaves no file. It throws VoiceRecorderError (`noMicrophone` without any
// input, `permissionDenied` when the input would not open, `couldNotStart`
// when it failed once open or a recording already runs) or std::system_error
// when the folder or the file cannot be made. When the file stops growing
// (a full disk), the sound before is kept and `stop` returns it with the
// reason as its `failure`; `stop` throws std::system_error when the file could
// not be completed, or when too little was written to keep.
class MicrophoneVoiceRecorder final : public VoiceRecorder {
public:
    static constexpr double meterInterval = 0.05;
    // Shorter recordings are thrown away when stopped.
    static constexpr double minimumDuration = 0.1;

    MicrophoneVoiceRecorder(std::shared_ptr<Scheduler> scheduler, std::shared_ptr<Clock> clock,
                            std::shared_ptr<AppFolders> folders,
                            media::AudioCaptureOpener openCapture = media::openDefaultAudioCapture);
    // Cancels a running recording.
    ~MicrophoneVoiceRecorder() override;

    void start(Update onUpdate) override;
    std::optional<Recording> stop() override;
    void cancel() override;

    bool isRecording() const { return take_ != nullptr; }

private:
    struct Take;

    std::shared_ptr<Scheduler> scheduler_;
    std::shared_ptr<Clock> clock_;
    std::shared_ptr<AppFolders> folders_;
    media::AudioCaptureOpener openCapture_;
    std::unique_ptr<Take> take_;
};

} // namespace norvo::editor
