#pragma once

namespace norvo {

// True for characters with a numeric value in Unicode: the decimal digits of
// every script, but also fractions, superscripts, Roman numerals and numeric
// ideographs.
bool isNumericCharacter(char32_t c);

// True for the ASCII decimal digits 0 to 9 alone.
inline bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace norvo
