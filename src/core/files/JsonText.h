#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace norvo {

// The deepest nesting of arrays and objects a parsed document may have. Every
// stored form needs fewer than ten levels.
inline constexpr int maximumJsonDepth = 64;

// The longest JSON text read, in bytes: the largest project file Open reads,
// so that every project the editor can open it can also parse. A project of
// ten thousand scenes, each with a caption, takes about 25 MB indented.
inline constexpr std::size_t maximumJsonTextSize = std::size_t{256} << 20;

// Parses JSON text; any malformed, truncated, non-UTF-8, too deeply nested or
// too long input throws a JsonCodingError.
nlohmann::json parseJson(std::string_view text);

enum class JsonLayout { compact, pretty };

// Writes a value with its object members sorted by name. Throws a
// JsonCodingError naming the member when a number is not finite or a text is
// not UTF-8, instead of writing null or a replaced text.
std::string writeJson(const nlohmann::json& value, JsonLayout layout);

} // namespace norvo
