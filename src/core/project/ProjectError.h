#pragma once

#include <stdexcept>
#include <string_view>

namespace norvo {

// The project model's validation and format errors.
enum class ProjectError { unsupportedVersion, empty, invalidDuration, invalidText, invalidSubtitles };

// The user-facing message of each case.
std::string_view message(ProjectError error);

// Thrown by the project rules; carries the case, `what()` is its message.
class ProjectException : public std::runtime_error {
public:
    explicit ProjectException(ProjectError error);
    ProjectError error() const { return error_; }

private:
    ProjectError error_;
};

} // namespace norvo
