/*
 * Reads UTF-8 one character at a time with decodeAt, which the rest of the file builds on:
 * trimming scans forwards with it and backwards with previousStart, the word split and the
 * validity checks walk forwards, and middle elision takes forward and backward steppers for either
 * UTF-8 or UTF-16. Malformed bytes never stop a walk: each decodes as one byte with a marker code
 * point, so every walk advances, and only isValidUtf8 and everyCharacter treat such bytes as
 * failure.
 */
#include "core/values/UnicodeText.h"

#include <algorithm>
#include <cstdint>

namespace norvo {

namespace {

// One decoded character: its code point and its length in bytes. Invalid
// sequences decode as one byte with a code point no predicate matches.
struct Decoded {
    char32_t codePoint;
    std::size_t length;
};

// Above U+10FFFF, so no correct decode yields it and no whitespace predicate matches it;
// isValidUtf8 and everyCharacter test for it.
constexpr char32_t invalidCodePoint = 0xFFFFFFFF;

// Precondition: i < text.size(). Example: bytes C3 A9 give lead C3, so length 2 and value 3; the
// continuation adds its low six bits, (3 << 6) | 0x29 = 0xE9, which is at least 0x80, so the
// result is {0xE9, 2}.
Decoded decodeAt(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
    const std::uint8_t lead = byte(i);
    if (lead < 0x80) return {lead, 1};
    std::size_t length;
    char32_t value;
    char32_t minimum;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        return {invalidCodePoint, 1};
    }
    // A sequence cut off by the end of the text becomes one invalid byte instead of a read past
    // the end.
    if (i + length > text.size()) return {invalidCodePoint, 1};
    for (std::size_t k = 1; k < length; ++k) {
        const std::uint8_t next = byte(i + k);
        if ((next & 0xC0) != 0x80) return {invalidCodePoint, 1};
        value = (value << 6) | (next & 0x3F);
    }
    // Rejects overlong forms (C0 80 gives 0, below the minimum 0x80), values past U+10FFFF and the
    // UTF-16 surrogate range.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return {invalidCodePoint, 1};
    return {value, length};
}

// The start of the character that ends just before `end`.
std::size_t previousStart(std::string_view text, std::size_t end) {
    // A character is at most 4 bytes; try the longest valid one ending here.
    for (std::size_t length = 4; length >= 1; --length) {
        if (length > end) continue;
        const Decoded d = decodeAt(text, end - length);
        // The decode must end exactly at `end`: for C3 A9 with end 2, length 2 decodes from offset
        // 0 and is taken. A single byte is taken even when invalid, so a stray byte steps back by
        // one.
        if (d.length == length && (d.codePoint != invalidCodePoint || length == 1)) return end - length;
    }
    // Reached only when the byte before `end` starts a longer sequence that runs past `end`; that
    // byte is then stepped over alone. Every caller passes end > 0.
    return end - 1;
}

bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The text cut to `longest` characters, given how to step over one character
// forwards (the end of the one that starts at an offset) and backwards (the
// start of the one that ends at an offset).
template <class Char, class Next, class Previous>
std::basic_string<Char> elided(std::basic_string_view<Char> text, std::size_t longest,
                               std::basic_string_view<Char> ellipsis, Next next, Previous previous) {
    std::size_t characters = 0;
    // Stops once longest + 1 characters are counted, so a long text is never walked to its end.
    for (std::size_t at = 0; at < text.size() && characters <= longest; ++characters)
        at = next(at);
    if (characters <= longest) return std::basic_string<Char>(text);
    if (longest == 0) return {};
    // One character goes to the ellipsis and the head gets the larger half of the rest. With
    // longest 5 and "abcdefgh", kept is 4, the head is "ab" and the tail "gh", giving "ab…gh",
    // five characters.
    const std::size_t kept = longest - 1;
    std::size_t headEnd = 0;
    for (std::size_t i = 0; i < (kept + 1) / 2; ++i)
        headEnd = next(headEnd);
    std::size_t tailStart = text.size();
    // The tail never steps back past the head's end, and std::max below keeps the two slices from
    // overlapping.
    for (std::size_t i = 0; i < kept / 2 && tailStart > headEnd; ++i)
        tailStart = previous(tailStart);
    std::basic_string<Char> result(text.substr(0, headEnd));
    result += ellipsis;
    result += text.substr(std::max(tailStart, headEnd));
    return result;
}

template <class Predicate> std::string_view trimmed(std::string_view text, Predicate matches) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const Decoded d = decodeAt(text, begin);
        // Invalid bytes decode to the marker, which no predicate matches, so they end the trim.
        if (!matches(d.codePoint)) break;
        begin += d.length;
    }
    std::size_t end = text.size();
    while (end > begin) {
        const std::size_t start = previousStart(text, end);
        if (!matches(decodeAt(text, start).codePoint)) break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

} // namespace

bool isHorizontalWhitespace(char32_t c) {
    return c == 0x09 || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

bool isWhitespaceOrNewline(char32_t c) {
    return isHorizontalWhitespace(c) || (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

std::string_view trimmedWhitespaceAndNewlines(std::string_view text) {
    return trimmed(text, isWhitespaceOrNewline);
}

std::string_view trimmedHorizontalWhitespace(std::string_view text) {
    return trimmed(text, isHorizontalWhitespace);
}

std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> result;
    std::size_t wordStart = 0;
    bool inWord = false;
    for (std::size_t i = 0; i < text.size();) {
        const Decoded d = decodeAt(text, i);
        const bool space = isWhitespaceOrNewline(d.codePoint);
        if (space && inWord) result.push_back(text.substr(wordStart, i - wordStart));
        if (!space && !inWord) wordStart = i;
        inWord = !space;
        i += d.length;
    }
    if (inWord) result.push_back(text.substr(wordStart));
    return result;
}

bool isValidUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const Decoded d = decodeAt(bytes, i);
        if (d.codePoint == invalidCodePoint) return false;
        i += d.length;
    }
    return true;
}

std::string elidedInMiddle(std::string_view text, std::size_t longest) {
    return elided<char>(
        text, longest, "\u2026", [&](std::size_t at) { return at + decodeAt(text, at).length; },
        [&](std::size_t end) { return previousStart(text, end); });
}

std::u16string elidedInMiddle(std::u16string_view text, std::size_t longest) {
    return elided<char16_t>(
        text, longest, u"\u2026",
        [&](std::size_t at) {
            // A high surrogate counts together with the next unit only when that unit is a low
            // surrogate; a lone surrogate is one character.
            return at + (isHighSurrogate(text[at]) && at + 1 < text.size() && isLowSurrogate(text[at + 1])
                             ? 2
                             : 1);
        },
        [&](std::size_t end) {
            return end -
                   (end >= 2 && isLowSurrogate(text[end - 1]) && isHighSurrogate(text[end - 2]) ? 2 : 1);
        });
}

bool everyCharacter(std::string_view text, bool (*matches)(char32_t)) {
    for (std::size_t i = 0; i < text.size();) {
        const Decoded d = decodeAt(text, i);
        if (d.codePoint == invalidCodePoint || !matches(d.codePoint)) return false;
        i += d.length;
    }
    return true;
}

} // namespace norvo
