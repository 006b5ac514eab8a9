#pragma once

#include <exception>
#include <string>

namespace norvo::editor {

// The cases of the recorder's error, in declaration order.
enum class VoiceRecorderErrorCase { permissionDenied, couldNotStart, noMicrophone };

// Why a voice-over recording could not start, with the text the user sees.
class VoiceRecorderError : public std::exception {
public:
    using Case = VoiceRecorderErrorCase;

    explicit VoiceRecorderError(Case errorCase);

    Case errorCase() const { return case_; }
    const std::string& errorDescription() const { return description_; }
    const char* what() const noexcept override { return description_.c_str(); }

    friend bool operator==(const VoiceRecorderError& a, const VoiceRecorderError& b) {
        return a.case_ == b.case_;
    }

private:
    Case case_;
    std::string description_;
};

} // namespace norvo::editor
