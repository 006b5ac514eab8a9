/*
 * Builds each recorder error with its user-facing text chosen once from its case, so what()
 * returns a string the exception itself owns.
 */
#include "editor/adapters/VoiceRecorderError.h"

namespace norvo::editor {

namespace {

std::string describeRecorderError(VoiceRecorderErrorCase errorCase) {
    using Case = VoiceRecorderErrorCase;
    switch (errorCase) {
    case Case::permissionDenied:
        return "Microphone access is required for voice-over recording. Enable Norvo Video Frambly in system "
               "settings \u2192 Privacy & Security \u2192 Microphone.";
    case Case::couldNotStart:
        return "The selected microphone could not start recording.";
    case Case::noMicrophone:
        return "No microphone was found.";
    }
    // Only a value outside the three cases gives an empty description.
    return {};
}

} // namespace

VoiceRecorderError::VoiceRecorderError(Case errorCase)
    : case_(errorCase), description_(describeRecorderError(errorCase)) {}

} // namespace norvo::editor
