#pragma once

#include "editor/ports/SpeechRecognizer.h"

#include <filesystem>

namespace norvo::speech {

// The editor's speech recogniser on this computer: PocketSphinx with the
// installed models, run in the speech helper, one process per transcription.
// Linux asks no permission for speech recognition: authorisation is always
// granted. Every locale with a model is supported, and recognises only on
// this computer.
class PocketSphinxRecognizer final : public editor::SpeechRecognizer {
public:
    struct Configuration {
        std::filesystem::path helper;    // the speech helper program
        std::filesystem::path modelRoot; // the folder of the installed models
    };

    // The helper beside the running program (else the one this build made),
    // the models where Debian puts them.
    static Configuration defaultConfiguration();

    explicit PocketSphinxRecognizer(Configuration configuration);

    void requestAuthorization(std::function<void(editor::SpeechAuthorizationStatus)> handler) override;
    std::shared_ptr<editor::LocaleSpeechRecognizer> recognizer(const std::string& locale) override;
    std::vector<std::string> supportedLocales() override;
    double mediaDuration(const std::string& path) override;

private:
    Configuration configuration_;
};

} // namespace norvo::speech
