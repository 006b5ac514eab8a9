#pragma once

#include <string>

namespace norvo::editor {

// A language the speech recogniser offers for captions.
struct SpeechLanguage {
    // The locale identifier ("en-US"), as stored in a project's caption language.
    std::string id;
    // Its name for people ("English (United States)"), or the identifier when
    // it has none.
    std::string name;

    friend bool operator==(const SpeechLanguage&, const SpeechLanguage&) = default;
};

} // namespace norvo::editor
