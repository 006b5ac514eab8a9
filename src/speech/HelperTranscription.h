#pragma once

#include "editor/ports/SpeechRecognizer.h"

#include <memory>
#include <string>
#include <vector>

namespace norvo::speech {

// Words that the recogniser itself holds less likely than this to have been
// said (their posterior probability after the whole file) are left out. On
// read speech it drops few words that were said, and more of the words it
// hears in tones and music, though not all of them.
inline constexpr double leastWordProbability = 0.2;

// One run of the speech helper on one file, as a recognition task. A thread
// of its own starts the helper, reads its words and reports once through the
// handler: the final result (without the unlikely words), `unavailable` when the helper ended before its
// model was loaded, or `failed` for a file it could not transcribe or a
// helper that crashed or was killed. Cancelling ends the helper (terminated,
// then killed, and reaped) and nothing more is reported.
class HelperTranscription final : public editor::SpeechRecognitionTask {
public:
    // `command` is the helper and its arguments before the media file's path.
    static std::shared_ptr<HelperTranscription> start(std::vector<std::string> command, std::string path,
                                                      editor::LocaleSpeechRecognizer::ResultHandler handler);

    void cancel() override;

    struct Shared;
    explicit HelperTranscription(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}

private:
    std::shared_ptr<Shared> shared_;
};

} // namespace norvo::speech
