#pragma once

#include "core/files/JsonCodingError.h"
#include "core/values/Enumeration.h"
#include "core/values/Uuid.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norvo {

// Reads the members of one JSON object by name, for the stored forms of the
// value types. A required member that is absent or null, a member of the wrong
// JSON type, an unknown case name or identifier text, an integer member that is
// not a whole number in range, and a number too large to represent each throw a
// JsonCodingError naming the member's path. Optional members that are absent
// or null give the fallback. Unknown members are never looked at.
class JsonObjectReader {
public:
    // Throws wrongType unless `object` is a JSON object.
    JsonObjectReader(const nlohmann::json& object, std::string path);

    const std::string& path() const { return path_; }
    std::string memberPath(std::string_view key) const;

    // The member, or null when it is absent or JSON null.
    const nlohmann::json* find(std::string_view key) const;

    double number(std::string_view key) const;
    double number(std::string_view key, double fallback) const;
    long long integer(std::string_view key, long long lowest, long long highest) const;
    long long integer(std::string_view key, long long lowest, long long highest, long long fallback) const;
    bool flag(std::string_view key) const;
    bool flag(std::string_view key, bool fallback) const;
    std::optional<bool> optionalFlag(std::string_view key) const;
    std::string text(std::string_view key) const;
    std::string text(std::string_view key, std::string fallback) const;
    Uuid uuid(std::string_view key) const;
    std::optional<Uuid> optionalUuid(std::string_view key) const;

    template <StoredEnum E> E enumeration(std::string_view key) const {
        const auto value = fromRawValue<E>(caseName(required(key), key));
        if (!value) throw JsonCodingError(JsonFailure::invalidValue, memberPath(key));
        return *value;
    }

    template <StoredEnum E> E enumeration(std::string_view key, E fallback) const {
        return find(key) ? enumeration<E>(key) : fallback;
    }

    // A nested object, read by `read(const JsonObjectReader&)`.
    template <class Read> auto object(std::string_view key, Read read) const {
        return read(JsonObjectReader(required(key), memberPath(key)));
    }

    template <class Read>
    auto optionalObject(std::string_view key, Read read) const
        -> std::optional<decltype(read(std::declval<const JsonObjectReader&>()))> {
        if (!find(key)) return std::nullopt;
        return object(key, read);
    }

    // An array of objects, each read by `read`; empty when optional and absent.
    template <class Read> auto objects(std::string_view key, Read read, bool isOptional = false) const {
        std::vector<decltype(read(std::declval<const JsonObjectReader&>()))> result;
        const nlohmann::json* array = isOptional ? find(key) : &required(key);
        if (!array) return result;
        checkArray(*array, key);
        // Not reserved from the array's length: a short text such as [0,0,…]
        // would ask for hundreds of bytes per element before the first fails.
        for (std::size_t i = 0; i < array->size(); ++i)
            result.push_back(read(JsonObjectReader((*array)[i], elementPath(key, i))));
        return result;
    }

    // An array of numbers; empty when optional and absent.
    std::vector<double> numbers(std::string_view key, bool isOptional = false) const;

    // Static helpers for values that are not members of an object.
    static double numberValue(const nlohmann::json& value, const std::string& path);
    static long long integerValue(const nlohmann::json& value, const std::string& path, long long lowest,
                                  long long highest);

private:
    const nlohmann::json& required(std::string_view key) const;
    std::string caseName(const nlohmann::json& value, std::string_view key) const;
    std::string elementPath(std::string_view key, std::size_t index) const;
    void checkArray(const nlohmann::json& value, std::string_view key) const;

    const nlohmann::json& object_;
    std::string path_;
};

} // namespace norvo
