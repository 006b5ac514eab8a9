/*
 * Keeps the state of the caption job and the transcriber that job uses. When the given services
 * carry no recogniser, the constructor substitutes one that recognises no language, so the
 * transcriber is never handed an empty recogniser. beginTranscription and endTranscription bracket
 * a job and raise and lower isTranscribing. The destructor asks a job that is still running to
 * stop.
 */
#include "editor/model/Captions.h"

#include <utility>

namespace norvo::editor {

namespace {

// A recogniser for no language at all: every transcription is unavailable.
class NoSpeechRecognizer final : public SpeechRecognizer {
public:
    // Answers authorised at once, so a permission request never blocks; no locale has a recogniser
    // anyway.
    void requestAuthorization(std::function<void(SpeechAuthorizationStatus)> handler) override {
        handler(SpeechAuthorizationStatus::authorized);
    }
    std::shared_ptr<LocaleSpeechRecognizer> recognizer(const std::string&) override { return nullptr; }
    std::vector<std::string> supportedLocales() override { return {}; }
    double mediaDuration(const std::string&) override { return 0; }
};

SpeechTranscriber::Services withRecognizer(SpeechTranscriber::Services services) {
    if (!services.recognizer) services.recognizer = std::make_shared<NoSpeechRecognizer>();
    return services;
}

} // namespace

Captions::Captions(SpeechTranscriber::Services transcriber)
    : transcriber_(withRecognizer(std::move(transcriber))) {}

Captions::~Captions() {
    cancelTranscription();
}

JobHandle Captions::beginTranscription() {
    // Each call makes a fresh stop source, so cancelling the returned handle reaches this job
    // alone.
    transcriptionTask_.emplace();
    isTranscribing.set(true);
    return *transcriptionTask_;
}

void Captions::endTranscription() {
    transcriptionTask_.reset();
    isTranscribing.set(false);
}

void Captions::cancelTranscription() {
    if (transcriptionTask_) transcriptionTask_->cancel();
}

} // namespace norvo::editor
