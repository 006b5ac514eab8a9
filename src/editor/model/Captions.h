#pragma once

#include "editor/jobs/JobHandle.h"
#include "editor/model/Observed.h"
#include "editor/speech/SpeechTranscriber.h"

#include <optional>

namespace norvo::editor {

// Automatic captions and the caption editor: whether the editor shows, the
// caption job under way, and the transcriber it uses.
class Captions {
public:
    // Without a recogniser in `transcriber`, no language can be recognised.
    explicit Captions(SpeechTranscriber::Services transcriber);
    ~Captions();
    Captions(const Captions&) = delete;
    Captions& operator=(const Captions&) = delete;

    // The caption editor sheet is shown.
    Observed<bool> showsCaptionEditor{false};
    // Automatic captions are being generated.
    Observed<bool> isTranscribing{false};

    // The running caption job, if any.
    const std::optional<JobHandle>& transcriptionTask() const { return transcriptionTask_; }
    // Marks a caption job as running and returns its handle.
    JobHandle beginTranscription();
    // The running job has ended, whichever way.
    void endTranscription();
    // Asks the running job to stop (a new or opened project, quitting); it
    // ends by itself and then clears its handle.
    void cancelTranscription();

    SpeechTranscriber& transcriber() { return transcriber_; }
    const SpeechTranscriber& transcriber() const { return transcriber_; }

private:
    SpeechTranscriber transcriber_;
    std::optional<JobHandle> transcriptionTask_;
};

} // namespace norvo::editor
