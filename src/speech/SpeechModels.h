#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norvo::speech {

// Where Debian's PocketSphinx packages install their models.
inline const std::filesystem::path defaultSpeechModelRoot = "/usr/share/pocketsphinx/model";

// One installed PocketSphinx model: a folder named for its locale ("en-us")
// holding the acoustic model in a folder of the same name, the language model
// "<name>.lm.bin" and the dictionary "cmudict-<name>.dict".
struct SpeechModel {
    std::string localeId; // "en-US"
    std::filesystem::path acousticModel;
    std::filesystem::path languageModel;
    std::filesystem::path dictionary;

    // Whether every file of the model is there (not whether it loads).
    bool isComplete() const;
};

// The models under `root`, sorted by locale; none when the folder is missing.
std::vector<SpeechModel> installedSpeechModels(const std::filesystem::path& root);

// The model that recognises speech of a locale ("en-US", "en_GB.UTF-8", "C"):
// the one made for it, else for English locales and the C locale the US
// English one. Other languages get none: speech is never run through a model
// of another language.
std::optional<SpeechModel> speechModelForLocale(const std::vector<SpeechModel>& models,
                                                std::string_view locale);

} // namespace norvo::speech
