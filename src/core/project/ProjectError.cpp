/*
 * Gives each ProjectError its user-facing text and builds ProjectException, whose what() carries
 * that text.
 */
#include "core/project/ProjectError.h"

#include <string>

namespace norvo {

std::string_view message(ProjectError error) {
    switch (error) {
    case ProjectError::unsupportedVersion:
        return "This project was made by a newer version of Norvo Video Frambly.";
    case ProjectError::empty:
        return "Add at least one video or image.";
    case ProjectError::invalidDuration:
        return "One or more scenes have an invalid duration.";
    case ProjectError::invalidText:
        return "One or more text blocks are empty or have an invalid time range.";
    case ProjectError::invalidSubtitles:
        return "No valid subtitle cues were found in the SRT file.";
    }
    // Reached only by a value outside the named cases, which gives an empty view.
    return {};
}

// The literals live for the whole program, so the view is valid; runtime_error gets an owned
// std::string copy of it.
ProjectException::ProjectException(ProjectError error)
    : std::runtime_error(std::string(message(error))), error_(error) {}

} // namespace norvo
