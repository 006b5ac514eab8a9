#include "core/updates/Versioning.h"

#include "core/values/NumericCharacters.h"
#include "core/values/UnicodeText.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <vector>

namespace norvo::Versioning {

namespace {

std::vector<std::string_view> parts(std::string_view version) {
    std::vector<std::string_view> result;
    for (;;) {
        const std::size_t dot = version.find('.');
        result.push_back(version.substr(0, dot));
        if (dot == std::string_view::npos) return result;
        version.remove_prefix(dot + 1);
    }
}

// The numbers of a version, or none when it is not one. A part must be made
// of numeric characters only; of those, only ASCII digits within 64 bits
// convert, and a part that does not makes the whole version unusable rather
// than being skipped, which would move the later numbers up a place.
std::optional<std::vector<std::int64_t>> numbers(std::string_view version) {
    const std::vector<std::string_view> split = parts(version);
    for (const std::string_view part : split)
        if (part.empty() || !everyCharacter(part, isNumericCharacter)) return std::nullopt;
    std::vector<std::int64_t> result;
    result.reserve(split.size());
    for (const std::string_view part : split) {
        std::int64_t value = 0;
        const auto [last, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (error != std::errc() || last != part.data() + part.size()) return std::nullopt;
        result.push_back(value);
    }
    return result;
}

} // namespace

bool isNewer(std::string_view candidate, std::string_view current) {
    const auto newer = numbers(candidate);
    const auto older = numbers(current);
    if (!newer || !older) return false;
    const std::size_t length = std::max(newer->size(), older->size());
    for (std::size_t i = 0; i < length; ++i) {
        const std::int64_t a = i < newer->size() ? (*newer)[i] : 0;
        const std::int64_t b = i < older->size() ? (*older)[i] : 0;
        if (a != b) return a > b;
    }
    return false;
}

bool isValid(std::string_view version) {
    return numbers(version).has_value();
}

} // namespace norvo::Versioning
