/*
 * Builds the text the user sees for each transcriber error case once, when the error is
 * constructed, and keeps it for errorDescription and what().
 */
#include "editor/speech/SpeechTranscriberError.h"

#include <utility>

namespace norvo::editor {

namespace {

// Only the failed case includes the given text after its fixed prefix; the other cases ignore it.
std::string describeTranscriberError(SpeechTranscriberErrorCase errorCase, const std::string& text) {
    using Case = SpeechTranscriberErrorCase;
    switch (errorCase) {
    case Case::failed:
        return "Automatic captions could not be created: " + text;
    case Case::denied:
        return "Speech Recognition access is required to create automatic captions. Enable Norvo Video "
               "Frambly "
               "in system settings \u2192 Privacy & Security \u2192 Speech Recognition.";
    case Case::unavailable:
        return "On-device speech recognition is not available for the selected language on this computer.";
    case Case::timedOut:
        return "Automatic captions took too long to finish. Try again or use a shorter project.";
    }
    // Reached only for a value outside the declared enumerators, which gives an empty description.
    return {};
}

} // namespace

// Members are initialised in declaration order, so case_ and text_ are already set when
// description_ reads them.
SpeechTranscriberError::SpeechTranscriberError(Case errorCase, std::string text)
    : case_(errorCase), text_(std::move(text)), description_(describeTranscriberError(case_, text_)) {}

SpeechTranscriberError SpeechTranscriberError::failed(std::string text) {
    return SpeechTranscriberError(Case::failed, std::move(text));
}

SpeechTranscriberError SpeechTranscriberError::denied() {
    // The cases without text of their own pass an empty string, so equality of two such errors
    // depends on the case alone.
    return SpeechTranscriberError(Case::denied, {});
}

SpeechTranscriberError SpeechTranscriberError::unavailable() {
    return SpeechTranscriberError(Case::unavailable, {});
}

SpeechTranscriberError SpeechTranscriberError::timedOut() {
    return SpeechTranscriberError(Case::timedOut, {});
}

} // namespace norvo::editor
