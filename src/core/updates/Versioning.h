#pragma once

#include <string_view>

namespace norvo {

// The rule by which one dotted version is newer than another.
namespace Versioning {

// True when both are versions of dot-separated decimal numbers ("1.10.2":
// no empty part, no sign, letter, space or suffix) and `candidate` is the
// greater, compared number by number from the left with a missing number
// counting as 0 ("1.2" and "1.2.0" are equal). A part made of numeric
// characters other than the ASCII digits, or beyond a signed 64-bit number,
// on either side makes the answer false.
bool isNewer(std::string_view candidate, std::string_view current);

// True when `version` is a version by the rule above.
bool isValid(std::string_view version);

} // namespace Versioning

} // namespace norvo
