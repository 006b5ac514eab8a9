#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace norvo {

// A 128-bit identifier. New ones are random (version 4); the text form is the
// 36-character hyphenated form with upper-case hexadecimal digits.
class Uuid {
public:
    using Bytes = std::array<std::uint8_t, 16>;

    Uuid() = default; // the nil identifier
    explicit Uuid(const Bytes& bytes) : bytes_(bytes) {}

    static Uuid random();
    // Accepts the hyphenated 8-4-4-4-12 form in any letter case; nothing else.
    static std::optional<Uuid> parse(std::string_view text);

    std::string toString() const;
    const Bytes& bytes() const { return bytes_; }
    bool isNil() const;

    friend bool operator==(const Uuid&, const Uuid&) = default;
    friend auto operator<=>(const Uuid&, const Uuid&) = default;

private:
    Bytes bytes_{};
};

} // namespace norvo

template <> struct std::hash<norvo::Uuid> { std::size_t operator()(const norvo::Uuid& id) const noexcept; };
