#pragma once

#include <exception>
#include <string>

namespace norvo::editor {

// The cases of the transcriber's error, in declaration order.
enum class SpeechTranscriberErrorCase { failed, denied, unavailable, timedOut };

// Why a transcription ended without words, with the text the user sees. Only
// `failed` carries a text of its own: the recogniser's description of what
// went wrong with one file.
class SpeechTranscriberError : public std::exception {
public:
    using Case = SpeechTranscriberErrorCase;

    static SpeechTranscriberError failed(std::string text);
    static SpeechTranscriberError denied();
    static SpeechTranscriberError unavailable();
    static SpeechTranscriberError timedOut();

    Case errorCase() const { return case_; }
    // The text carried by `failed`; empty for the other cases.
    const std::string& text() const { return text_; }
    const std::string& errorDescription() const { return description_; }
    const char* what() const noexcept override { return description_.c_str(); }

    friend bool operator==(const SpeechTranscriberError& a, const SpeechTranscriberError& b) {
        return a.case_ == b.case_ && a.text_ == b.text_;
    }

private:
    SpeechTranscriberError(Case errorCase, std::string text);

    Case case_;
    std::string text_;
    std::string description_;
};

} // namespace norvo::editor
