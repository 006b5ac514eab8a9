#pragma once

#include "core/project/AudioClip.h"
#include "core/values/Uuid.h"

#include <QString>

namespace norvo::editor {

class AppModel;

// Recording a voice-over from the microphone into the project. A recording
// is placed where the playhead stood when it was asked for.
class VoiceOverRecording {
public:
    explicit VoiceOverRecording(AppModel& model) : model_(model) {}

    // Finishes the running recording; otherwise stops playback, which returns
    // the playhead to the start, and starts a recording on a later turn of
    // the GUI thread. A start that fails sets the error message. Nothing
    // happens while a start is under way.
    void toggleVoiceOver();
    // Stops the recording and adds it to the project it was recorded for; a
    // recording too short to keep leaves the meter readings as they were. A
    // recording whose file stopped growing is added as far as it got, and
    // the reason shown.
    void finishVoiceOver();
    // A start asked for and not begun yet never begins (New, Open and Quit,
    // before their questions: a start left pending would begin while a
    // question shows and record into the next project's time).
    void cancelPendingStart();
    // Adds the recording at `path`, `duration` seconds long, as an audio clip
    // at `start` with short fades, selects it, shows the audio inspector,
    // commits and reads its waveform in the background. Only while the
    // project of `generation` is open: otherwise nothing is added, the file
    // stays, the error message says so and the result is false.
    bool addVoiceOver(const QString& path, double duration, double start, const Uuid& generation);

    // The error shown when the recording at `path` was not added.
    static QString notAddedMessage(const QString& path);

private:
    void startRecording();
    void loadWaveform(const AudioClip& clip);

    AppModel& model_;
};

} // namespace norvo::editor
