#include "core/files/JsonText.h"

#include "core/files/JsonCodingError.h"
#include "core/values/UnicodeText.h"

#include <algorithm>
#include <cmath>

namespace norvo {

namespace {

bool isTextCharacter(char32_t c) {
    return c >= 0x20 || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool isJsonWhitespace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// "line 3, column 14" of the character at `offset` of valid UTF-8 text,
// counted in characters from 1.
std::string lineAndColumn(std::string_view text, std::size_t offset) {
    std::size_t line = 1;
    std::size_t column = 1;
    for (const char c : text.substr(0, offset)) {
        if (c == '\n') {
            ++line;
            column = 1;
        } else {
            column += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// What is wrong with text that did not parse, in words. The parser's own
// message quotes the bytes it read last, which can be anything a file holds.
// `bytesRead` counts the end of the text as one more byte when the parser
// reached it.
std::string malformedDescription(std::string_view text, std::size_t bytesRead) {
    if (std::all_of(text.begin(), text.end(), isJsonWhitespace)) return "The data is empty.";
    if (bytesRead > text.size()) return "The data ends too early: it was cut short.";
    if (!everyCharacter(text, isTextCharacter)) return "The data is not text.";
    const std::size_t offset = bytesRead == 0 ? 0 : bytesRead - 1;
    return "The data is not valid JSON (" + lineAndColumn(text, offset) + ").";
}

std::string memberPath(const std::string& parent, const std::string& key) {
    return parent.empty() ? key : parent + "." + key;
}

// Our own values are at most a few levels deep, so recursion is bounded.
void checkWritable(const nlohmann::json& value, const std::string& path) {
    switch (value.type()) {
    case nlohmann::json::value_t::object:
        for (const auto& [key, member] : value.items()) {
            if (!isValidUtf8(key)) throw JsonCodingError(JsonFailure::notUtf8, path);
            checkWritable(member, memberPath(path, key));
        }
        break;
    case nlohmann::json::value_t::array:
        for (std::size_t i = 0; i < value.size(); ++i)
            checkWritable(value[i], path + "[" + std::to_string(i) + "]");
        break;
    case nlohmann::json::value_t::number_float:
        if (!std::isfinite(value.get<double>())) throw JsonCodingError(JsonFailure::notFinite, path);
        break;
    case nlohmann::json::value_t::string:
        if (!isValidUtf8(value.get_ref<const std::string&>()))
            throw JsonCodingError(JsonFailure::notUtf8, path);
        break;
    default:
        break;
    }
}

// Whether arrays and objects open more than `depth` levels deep anywhere in
// the text, reading strings as the parser does: from a quote to the next quote
// that no backslash escapes. Checked before parsing, in one pass, because
// nlohmann's parser with a callback looks through the parent container each
// time an element ends, which is quadratic in the length of the container. A
// closer without its opener ends the parse with an error right there, so the
// count never needs to go below zero to be right for what gets parsed.
bool nestingExceeds(std::string_view text, int depth) {
    int open = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++open > depth) return true;
        } else if (c == ']' || c == '}') {
            --open;
        }
    }
    return false;
}

} // namespace

nlohmann::json parseJson(std::string_view text) {
    if (text.size() > maximumJsonTextSize) throw JsonCodingError(JsonFailure::tooLarge, {});
    if (nestingExceeds(text, maximumJsonDepth)) throw JsonCodingError(JsonFailure::tooDeep, {});
    try {
        return nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& e) {
        throw JsonCodingError(JsonFailure::malformed, {}, malformedDescription(text, e.byte));
    } catch (const nlohmann::json::out_of_range&) {
        throw JsonCodingError(JsonFailure::malformed, {}, "The data holds a number too large to read.");
    } catch (const nlohmann::json::exception&) {
        throw JsonCodingError(JsonFailure::malformed, {});
    }
}

std::string writeJson(const nlohmann::json& value, JsonLayout layout) {
    checkWritable(value, {});
    return value.dump(layout == JsonLayout::pretty ? 2 : -1);
}

} // namespace norvo
