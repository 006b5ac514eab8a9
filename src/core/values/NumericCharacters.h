#pragma once

namespace norvo {

// True for characters with a numeric value in Unicode: the decimal digits of
// every script, but also fractions, superscripts, Roman numerals and numeric
// ideographs.
bool isNumericCharacter(char32_t c);

} // namespace norvo
