#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace norvo {

// One case of a string-valued enumeration: its value, its stored name (the
// case name, compared exactly) and its display name.
template <class E> struct EnumCase {
    E value;
    std::string_view raw;
    std::string_view name;
};

// Specialised for every string-valued enumeration with a static constexpr
// array `cases`, in declaration order.
template <class E> struct EnumTable;

template <class E>
concept StoredEnum = requires {
    EnumTable<E>::cases;
};

// Every case in declaration order.
template <StoredEnum E> constexpr auto allCases() {
    std::array<E, EnumTable<E>::cases.size()> values{};
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = EnumTable<E>::cases[i].value;
    return values;
}

template <StoredEnum E> constexpr const EnumCase<E>& enumCase(E value) {
    for (const auto& entry : EnumTable<E>::cases)
        if (entry.value == value) return entry;
    return EnumTable<E>::cases[0];
}

// The stored name: the case name, as the project file writes it.
template <StoredEnum E> constexpr std::string_view rawValue(E value) {
    return enumCase(value).raw;
}

// The display name shown in pickers, menus and inspectors.
template <StoredEnum E> constexpr std::string_view displayName(E value) {
    return enumCase(value).name;
}

// The case whose stored name equals `raw` exactly (letter case and spaces
// count), or nothing.
template <StoredEnum E> constexpr std::optional<E> fromRawValue(std::string_view raw) {
    for (const auto& entry : EnumTable<E>::cases)
        if (entry.raw == raw) return entry.value;
    return std::nullopt;
}

} // namespace norvo
