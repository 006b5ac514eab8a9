/*
 * Reads typed members of a JSON object, turning each absence, type mismatch or out-of-range number
 * into a JsonCodingError carrying the member's path. find treats absent and null alike; required
 * turns that into missingMember. Each typed reader has an overload whose fallback is used only
 * when the member is absent or null; a present but wrong value still throws. Member and element
 * paths extend the reader's own path, so a nested reader reports paths such as scenes[2].volume.
 */
#include "core/files/JsonObjectReader.h"

#include <cmath>

namespace norvo {

JsonObjectReader::JsonObjectReader(const nlohmann::json& object, std::string path)
    : object_(object), path_(std::move(path)) {
    // A non-object fails at construction, with the message “… should be an object.”.
    if (!object_.is_object()) throw JsonCodingError(JsonFailure::wrongType, path_, "an object");
}

std::string JsonObjectReader::memberPath(std::string_view key) const {
    // A top-level reader has an empty path, so the key stands alone; below it the key is joined
    // with a dot.
    return path_.empty() ? std::string(key) : path_ + "." + std::string(key);
}

std::string JsonObjectReader::elementPath(std::string_view key, std::size_t index) const {
    // E.g. key scenes at index 2 on a top-level reader gives scenes[2].
    return memberPath(key) + "[" + std::to_string(index) + "]";
}

const nlohmann::json* JsonObjectReader::find(std::string_view key) const {
    const auto it = object_.find(key);
    // A null member counts as absent for every reader.
    if (it == object_.end() || it->is_null()) return nullptr;
    return &*it;
}

const nlohmann::json& JsonObjectReader::required(std::string_view key) const {
    const nlohmann::json* value = find(key);
    if (!value) throw JsonCodingError(JsonFailure::missingMember, memberPath(key));
    return *value;
}

void JsonObjectReader::checkArray(const nlohmann::json& value, std::string_view key) const {
    if (!value.is_array()) throw JsonCodingError(JsonFailure::wrongType, memberPath(key), "an array");
}

double JsonObjectReader::numberValue(const nlohmann::json& value, const std::string& path) {
    if (!value.is_number()) throw JsonCodingError(JsonFailure::wrongType, path, "a number");
    const double number = value.get<double>();
    // The parser turns a literal such as 1e400 into infinity.
    if (!std::isfinite(number)) throw JsonCodingError(JsonFailure::notFinite, path);
    return number;
}

long long JsonObjectReader::integerValue(const nlohmann::json& value, const std::string& path,
                                         long long lowest, long long highest) {
    if (!value.is_number()) throw JsonCodingError(JsonFailure::wrongType, path, "a number");
    // Signed integers are range-checked as they are.
    if (value.is_number_integer() && !value.is_number_unsigned()) {
        const auto number = value.get<std::int64_t>();
        if (number < lowest || number > highest) throw JsonCodingError(JsonFailure::notInteger, path);
        return number;
    }
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        // Compared as unsigned so values above the int64 limit are never converted first; a
        // negative `highest` admits no unsigned value, and a non-positive `lowest` never rejects
        // one.
        if (highest < 0 || number > static_cast<std::uint64_t>(highest) ||
            (lowest > 0 && number < static_cast<std::uint64_t>(lowest)))
            throw JsonCodingError(JsonFailure::notInteger, path);
        return static_cast<long long>(number);
    }
    // A number written with a fraction or an exponent counts when it is whole
    // and in range; the bounds are compared as doubles before converting.
    const double number = value.get<double>();
    // 3.0 or 2e3 pass as 3 and 2000; 2.5, or a whole number beyond the bounds, is notInteger.
    if (!std::isfinite(number) || std::trunc(number) != number || number < static_cast<double>(lowest) ||
        number > static_cast<double>(highest))
        throw JsonCodingError(JsonFailure::notInteger, path);
    // Doubles next to the int64 limits round up to 2^63; refuse that too.
    if (number >= 9223372036854775808.0) throw JsonCodingError(JsonFailure::notInteger, path);
    return static_cast<long long>(number);
}

double JsonObjectReader::number(std::string_view key) const {
    return numberValue(required(key), memberPath(key));
}

double JsonObjectReader::number(std::string_view key, double fallback) const {
    return find(key) ? number(key) : fallback;
}

long long JsonObjectReader::integer(std::string_view key, long long lowest, long long highest) const {
    return integerValue(required(key), memberPath(key), lowest, highest);
}

long long JsonObjectReader::integer(std::string_view key, long long lowest, long long highest,
                                    long long fallback) const {
    // The bounds check applies only to a present value; the fallback itself is not checked.
    return find(key) ? integer(key, lowest, highest) : fallback;
}

bool JsonObjectReader::flag(std::string_view key) const {
    const nlohmann::json& value = required(key);
    if (!value.is_boolean()) throw JsonCodingError(JsonFailure::wrongType, memberPath(key), "true or false");
    return value.get<bool>();
}

bool JsonObjectReader::flag(std::string_view key, bool fallback) const {
    return find(key) ? flag(key) : fallback;
}

// Absent or null gives none; a present non-boolean still throws wrongType.
std::optional<bool> JsonObjectReader::optionalFlag(std::string_view key) const {
    if (!find(key)) return std::nullopt;
    return flag(key);
}

std::string JsonObjectReader::text(std::string_view key) const {
    const nlohmann::json& value = required(key);
    if (!value.is_string()) throw JsonCodingError(JsonFailure::wrongType, memberPath(key), "a string");
    return value.get<std::string>();
}

std::string JsonObjectReader::text(std::string_view key, std::string fallback) const {
    return find(key) ? text(key) : fallback;
}

Uuid JsonObjectReader::uuid(std::string_view key) const {
    // A missing or non-string member fails inside text first; text that does not parse is
    // invalidValue.
    const auto id = Uuid::parse(text(key));
    if (!id) throw JsonCodingError(JsonFailure::invalidValue, memberPath(key));
    return *id;
}

std::optional<Uuid> JsonObjectReader::optionalUuid(std::string_view key) const {
    if (!find(key)) return std::nullopt;
    return uuid(key);
}

// Only the JSON type is checked here; whether the name is a known case is left to the caller, and
// errors use the member's path.
std::string JsonObjectReader::caseName(const nlohmann::json& value, std::string_view key) const {
    if (!value.is_string()) throw JsonCodingError(JsonFailure::wrongType, memberPath(key), "a string");
    return value.get<std::string>();
}

std::vector<double> JsonObjectReader::numbers(std::string_view key, bool isOptional) const {
    std::vector<double> result;
    // An absent optional array gives an empty vector; a required one fails with missingMember.
    const nlohmann::json* array = isOptional ? find(key) : &required(key);
    if (!array) return result;
    checkArray(*array, key);
    result.reserve(array->size());
    for (std::size_t i = 0; i < array->size(); ++i)
        result.push_back(numberValue((*array)[i], elementPath(key, i)));
    return result;
}

} // namespace norvo
