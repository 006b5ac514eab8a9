/*
 * Builds the user-facing message of a JSON failure from its kind, member path and detail, hands it
 * to std::runtime_error, and keeps the kind and path for callers.
 */
#include "core/files/JsonCodingError.h"

namespace norvo {

namespace {

std::string subject(const std::string& path) {
    // An empty path names the top-level value; any other is quoted, e.g. “The member
    // “scenes[2].volume””.
    return path.empty() ? std::string("The top-level value") : "The member \u201C" + path + "\u201D";
}

std::string describe(JsonFailure failure, const std::string& path, std::string_view detail) {
    switch (failure) {
    case JsonFailure::malformed:
        // For malformed data the detail is the whole message; without one a generic sentence
        // stands in.
        return detail.empty() ? std::string("The data is not valid JSON.") : std::string(detail);
    case JsonFailure::tooDeep:
        return "The data is nested too deeply.";
    case JsonFailure::tooLarge:
        return "The data is too large to read.";
    case JsonFailure::missingMember:
        return subject(path) + " is missing.";
    case JsonFailure::wrongType:
        // The detail names the expected type, giving e.g. “… should be a number.”.
        return subject(path) + " should be " + std::string(detail) + ".";
    case JsonFailure::invalidValue:
        return subject(path) + " holds an invalid value.";
    case JsonFailure::notInteger:
        return subject(path) + " should be a whole number within range.";
    case JsonFailure::notFinite:
        return subject(path) + " is not a finite number.";
    case JsonFailure::notUtf8:
        return subject(path) + " is not valid UTF-8 text.";
    case JsonFailure::notOneCase:
        return "Invalid number of keys found, expected one.";
    }
    // Reached only for a value outside the listed cases, since each listed case returns.
    return subject(path) + " could not be coded.";
}

} // namespace

JsonCodingError::JsonCodingError(JsonFailure failure, std::string path, std::string_view detail)
    : std::runtime_error(describe(failure, path, detail)), failure_(failure), path_(std::move(path)) {}

} // namespace norvo
