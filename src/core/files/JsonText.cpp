#include "core/files/JsonText.h"

#include "core/files/JsonCodingError.h"
#include "core/values/UnicodeText.h"

#include <cmath>

namespace norvo {

namespace {

// The most characters of a parse error's own description kept in the
// message; it quotes the token that failed, which can be the whole input.
constexpr std::size_t longestParseErrorDetail = 240;

// nlohmann's parse errors begin with "[json.exception.parse_error.101] ".
std::string parseErrorDetail(const char* what) {
    std::string text(what);
    if (!text.empty() && text.front() == '[') {
        const auto close = text.find("] ");
        if (close != std::string::npos) text.erase(0, close + 2);
    }
    if (text.size() > longestParseErrorDetail) {
        std::size_t cut = longestParseErrorDetail;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut; // not inside a UTF-8 sequence
        text.resize(cut);
        text += "\u2026";
    }
    return text;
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
    } catch (const nlohmann::json::exception& e) {
        throw JsonCodingError(JsonFailure::malformed, {}, parseErrorDetail(e.what()));
    }
}

std::string writeJson(const nlohmann::json& value, JsonLayout layout) {
    checkWritable(value, {});
    return value.dump(layout == JsonLayout::pretty ? 2 : -1);
}

} // namespace norvo
