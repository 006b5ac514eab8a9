/*
 * Wraps nlohmann::json parsing and writing in the project's error type. parseJson refuses nesting
 * beyond maximumJsonDepth through a callback that throws a private marker, and turns library
 * errors into malformed failures with the bracketed tag removed. writeJson first walks the whole
 * value and refuses non-UTF-8 keys or strings and non-finite floats, naming the failing member's
 * path. It then dumps the value compact or indented by two.
 */
#include "core/JsonText.h"

#include "core/JsonCodingError.h"
#include "core/UnicodeText.h"

#include <cmath>

namespace norvo {

namespace {

// Signals the depth bound from inside the parser callback.
struct TooDeep {};

// nlohmann's parse errors begin with "[json.exception.parse_error.101] ".
std::string withoutExceptionTag(const char* what) {
    std::string text(what);
    // Example: "[json.exception.parse_error.101] parse error" becomes "parse error". A message
    // without the tag is kept unchanged.
    if (!text.empty() && text.front() == '[') {
        const auto close = text.find("] ");
        if (close != std::string::npos) text.erase(0, close + 2);
    }
    return text;
}

std::string memberPath(const std::string& parent, const std::string& key) {
    // Example: parent "tracks[2]" and key "name" give "tracks[2].name". At the root the path is
    // the key alone.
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
        // Only floats can be infinite or NaN, so integers need no check.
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

} // namespace

nlohmann::json parseJson(std::string_view text) {
    const auto boundDepth = [](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
        using Event = nlohmann::json::parse_event_t;
        // Depth is checked when a container opens, so a container at depth maximumJsonDepth or
        // more is refused before its contents are parsed.
        if ((event == Event::object_start || event == Event::array_start) && depth >= maximumJsonDepth)
            throw TooDeep{};
        return true;
    };
    try {
        // The callback always returns true and so keeps every value; it serves only as the depth
        // check.
        return nlohmann::json::parse(text.begin(), text.end(), boundDepth);
    } catch (const TooDeep&) {
        // TooDeep is not a json exception, so it needs its own handler to become a tooDeep
        // failure.
        throw JsonCodingError(JsonFailure::tooDeep, {});
    } catch (const nlohmann::json::exception& e) {
        throw JsonCodingError(JsonFailure::malformed, {}, withoutExceptionTag(e.what()));
    }
}

std::string writeJson(const nlohmann::json& value, JsonLayout layout) {
    checkWritable(value, {});
    return value.dump(layout == JsonLayout::pretty ? 2 : -1);
}

} // namespace norvo
