#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace norvo {

// An absolute address such as "https://user@host:8443/path?query#part", read
// by the generic syntax of internet addresses: a scheme, then optionally "//"
// and an authority, then a path, a query and a fragment, each made only of
// the characters that syntax allows (other bytes must be percent-encoded).
struct WebAddress {
    std::string text;   // the address as given
    std::string scheme; // as written: no case is folded
    std::string host;   // as written; empty when the address has no authority or an empty host
    std::optional<std::uint16_t> port;

    // The address, or none when the text is not one (no scheme, a character
    // the syntax does not allow, a bad percent escape or port).
    static std::optional<WebAddress> parse(std::string_view text);
};

} // namespace norvo
