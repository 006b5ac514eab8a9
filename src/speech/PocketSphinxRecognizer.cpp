/*
 * Implements the editor's speech recogniser port on top of installed PocketSphinx models and a
 * separate helper program. recognizer() looks up the model for a locale among those found under
 * the configured root and wraps it, with the helper path, in a ModelRecognizer. That object starts
 * one HelperTranscription per request, with the helper, the three model paths and the media path
 * as its command line. Model lists are read from disk again on every call, so models added or
 * removed while the editor runs are seen the next time.
 */
#include "speech/PocketSphinxRecognizer.h"

#include "speech/HelperTranscription.h"
#include "speech/SpeechModels.h"

#include "media/decode/MediaFacts.h"
#include "media/decode/MediaInput.h"

#include <unistd.h>

#include <cmath>
#include <system_error>

namespace norvo::speech {

namespace {

namespace fs = std::filesystem;

class ModelRecognizer final : public editor::LocaleSpeechRecognizer {
public:
    ModelRecognizer(fs::path helper, SpeechModel model)
        : helper_(std::move(helper)), model_(std::move(model)) {}

    // Available only while the helper is executable and all three model files exist; both are
    // checked on every call, not once at construction.
    bool isAvailable() const override { return ::access(helper_.c_str(), X_OK) == 0 && model_.isComplete(); }

    bool supportsOnDeviceRecognition() const override { return true; }

    std::shared_ptr<editor::SpeechRecognitionTask> recognitionTask(editor::SpeechRecognitionRequest request,
                                                                   ResultHandler handler) override {
        // The order (helper, acoustic model folder, language model, dictionary) matches the
        // helper's argv[1] to argv[3]; HelperTranscription appends the media path, which the
        // helper reads as argv[4].
        return HelperTranscription::start({helper_.string(), model_.acousticModel.string(),
                                           model_.languageModel.string(), model_.dictionary.string()},
                                          std::move(request.path), std::move(handler));
    }

private:
    fs::path helper_;
    SpeechModel model_;
};

} // namespace

PocketSphinxRecognizer::Configuration PocketSphinxRecognizer::defaultConfiguration() {
    std::error_code error;
    // If the symlink cannot be read, error is set and the built path below is used instead.
    const fs::path beside = fs::read_symlink("/proc/self/exe", error).parent_path() / "norvo-speech-helper";
    const bool installed = !error && ::access(beside.c_str(), X_OK) == 0;
    return {installed ? beside : fs::path(NORVO_SPEECH_HELPER_BUILT), defaultSpeechModelRoot};
}

PocketSphinxRecognizer::PocketSphinxRecognizer(Configuration configuration)
    : configuration_(std::move(configuration)) {}

void PocketSphinxRecognizer::requestAuthorization(
    std::function<void(editor::SpeechAuthorizationStatus)> handler) {
    // Answers at once, on the caller's thread, before returning.
    handler(editor::SpeechAuthorizationStatus::authorized);
}

std::shared_ptr<editor::LocaleSpeechRecognizer>
PocketSphinxRecognizer::recognizer(const std::string& locale) {
    auto model = speechModelForLocale(installedSpeechModels(configuration_.modelRoot), locale);
    // No installed model fits the locale, as for a non-English language without its own model: the
    // editor gets no recogniser.
    if (!model) return nullptr;
    return std::make_shared<ModelRecognizer>(configuration_.helper, std::move(*model));
}

std::vector<std::string> PocketSphinxRecognizer::supportedLocales() {
    std::vector<std::string> locales;
    // The locales come out ordered by localeId, because installedSpeechModels sorts its result.
    for (const SpeechModel& model : installedSpeechModels(configuration_.modelRoot))
        locales.push_back(model.localeId);
    return locales;
}

double PocketSphinxRecognizer::mediaDuration(const std::string& path) {
    try {
        const double duration = media::mediaFacts(*media::openMediaInput(path)).duration;
        // NaN, infinite, zero and negative durations all read as 0, as does any exception from
        // opening or probing the file.
        return std::isfinite(duration) && duration > 0 ? duration : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

} // namespace norvo::speech
