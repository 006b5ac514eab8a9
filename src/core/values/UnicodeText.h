#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace norvo {

// Unicode white space: spaces of every width, tabs and line breaks.
bool isWhitespaceOrNewline(char32_t c);
// White space that does not break a line: the space characters and the tab.
bool isHorizontalWhitespace(char32_t c);

// The text without white space and line breaks at either end. Bytes that are
// not valid UTF-8 count as ordinary characters.
std::string_view trimmedWhitespaceAndNewlines(std::string_view text);
// The text without horizontal white space at either end.
std::string_view trimmedHorizontalWhitespace(std::string_view text);

// The pieces of the text between runs of white space, in order, never empty.
std::vector<std::string_view> words(std::string_view text);

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or
// code points above U+10FFFF).
bool isValidUtf8(std::string_view bytes);

// True when the text is well-formed UTF-8 and every character in it matches
// (so an empty text is true).
bool everyCharacter(std::string_view text, bool (*matches)(char32_t));

// The text kept to at most `longest` characters for showing it: a longer one
// keeps its beginning and its end, with "…" in place of its middle, and
// then has exactly `longest` characters. Cuts fall between characters, never
// inside a UTF-8 sequence; bytes that are not valid UTF-8 count as one
// character each. Only the characters kept are looked at, so a text of any
// length takes the same time.
std::string elidedInMiddle(std::string_view text, std::size_t longest);
// The same for UTF-16 text, where a surrogate pair is one character and is
// never split.
std::u16string elidedInMiddle(std::u16string_view text, std::size_t longest);

} // namespace norvo
