#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace norvo::editor {

// Records voice-overs from the microphone into a new audio file. Used on the
// GUI thread only.
class VoiceRecorder {
public:
    struct Recording {
        QString path;
        double duration = 0; // seconds
        // Why the sound ends early (the file could not grow further); the
        // file holds what came before. Empty when everything was written.
        QString failure;
    };
    // Seconds recorded so far and the input level from 0 to 1.
    using Update = std::function<void(double seconds, double level)>;

    virtual ~VoiceRecorder() = default;
    // Starts a recording; `onUpdate` is called on the GUI thread while it
    // runs. Throws when the microphone cannot record.
    virtual void start(Update onUpdate) = 0;
    // Stops the running recording; none when nothing was recording or the
    // recording was too short to keep (its file is deleted then). Throws when
    // the file could not be completed, or when writing failed before enough
    // sound to keep; the recording is over either way.
    virtual std::optional<Recording> stop() = 0;
    // Stops the running recording and deletes its file.
    virtual void cancel() = 0;
};

} // namespace norvo::editor
