#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace norvo {

// Why a value could not be read from or written as JSON.
enum class JsonFailure {
    malformed,     // not JSON at all, truncated, or not UTF-8
    tooDeep,       // nested beyond what any stored value needs
    tooLarge,      // longer than any stored value needs
    missingMember, // a required member is absent or null
    wrongType,     // a member holds another JSON type than the form requires
    invalidValue,  // an unknown case name, frame rate or identifier text
    notInteger,    // an integer member holds a fraction or an out-of-range number
    notFinite,     // a number too large to be represented, or not finite when writing
    notUtf8,       // text that cannot be written because it is not UTF-8
    notOneCase,    // an object that names a value by its case holds none or several cases
};

// A failure with the path of members that led to it ("scenes[2].volume"; empty
// for the top-level value). `what()` is the user-facing description; for
// `malformed`, `detail` is that description, saying in words what is wrong
// (empty, cut short, not text), never quoting the data.
class JsonCodingError : public std::runtime_error {
public:
    JsonCodingError(JsonFailure failure, std::string path, std::string_view detail = {});

    JsonFailure failure() const { return failure_; }
    const std::string& path() const { return path_; }

private:
    JsonFailure failure_;
    std::string path_;
};

} // namespace norvo
