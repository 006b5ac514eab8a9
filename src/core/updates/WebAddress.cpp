/*
 * Splits a URI-like text into scheme, optional authority, path, query and fragment. It keeps the
 * scheme, host and port, and refuses text whose parts hold characters outside their allowed sets.
 * Parsing runs left to right: the scheme up to the first colon, an authority only after "//", then
 * fragment, query and path from what remains. The small character tests below set each part's
 * allowed characters.
 */
#include "core/updates/WebAddress.h"

#include "core/values/NumericCharacters.h"

#include <charconv>

namespace norvo {

namespace {

bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isHexDigit(char c) {
    return isAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isUnreserved(char c) {
    return isAlpha(c) || isAsciiDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

bool isSubDelimiter(char c) {
    return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos;
}

// True when every character is unreserved, a sub-delimiter, one of `extra`,
// or part of a percent escape of two hexadecimal digits.
bool isEncoded(std::string_view text, std::string_view extra) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            // A percent sign needs two hex digits after it, so a trailing "%4" or "%" fails.
            if (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2])) return false;
            i += 2;
        } else if (!isUnreserved(c) && !isSubDelimiter(c) && extra.find(c) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

bool isScheme(std::string_view text) {
    // A scheme must start with a letter, so "1a:x" is refused.
    if (text.empty() || !isAlpha(text.front())) return false;
    for (const char c : text)
        if (!isAlpha(c) && !isAsciiDigit(c) && c != '+' && c != '-' && c != '.') return false;
    return true;
}

// "[…]": an IPv6 address or a future form, checked for its characters only.
bool isAddressLiteral(std::string_view host) {
    if (host.size() < 3 || host.front() != '[' || host.back() != ']') return false;
    // The inside may hold colons but no percent escape.
    return isEncoded(host.substr(1, host.size() - 2), ":") &&
           host.substr(1, host.size() - 2).find('%') == std::string_view::npos;
}

} // namespace

std::optional<WebAddress> WebAddress::parse(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || !isScheme(text.substr(0, colon))) return std::nullopt;
    WebAddress address;
    address.text = std::string(text);
    address.scheme = std::string(text.substr(0, colon));
    std::string_view rest = text.substr(colon + 1);

    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        // The authority ends at the first slash, question mark or hash, or at the end of the text.
        const std::size_t end = rest.find_first_of("/?#");
        std::string_view authority = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);

        const std::size_t at = authority.find('@');
        if (at != std::string_view::npos) {
            // User information before the first '@' is checked, then dropped without being stored.
            if (!isEncoded(authority.substr(0, at), ":")) return std::nullopt;
            authority.remove_prefix(at + 1);
        }
        // The port follows the last colon outside an address literal.
        const std::size_t literalEnd = authority.starts_with('[') ? authority.find(']') : 0;
        // A '[' without a matching ']' makes the whole address invalid.
        if (literalEnd == std::string_view::npos) return std::nullopt;
        const std::size_t portColon = authority.find(':', literalEnd);
        std::string_view host = authority.substr(0, portColon);
        if (portColon != std::string_view::npos) {
            const std::string_view digits = authority.substr(portColon + 1);
            if (!digits.empty()) {
                std::uint16_t port = 0;
                const auto [last, error] =
                    std::from_chars(digits.data(), digits.data() + digits.size(), port);
                // Digits beyond 16 bits, such as 65536, or a sign or letter fail here.
                if (error != std::errc() || last != digits.data() + digits.size()) return std::nullopt;
                address.port = port;
            }
        }
        if (host.starts_with('[') ? !isAddressLiteral(host) : !isEncoded(host, "")) return std::nullopt;
        address.host = std::string(host);
    }

    // The fragment is cut off first, so a '?' inside it never starts a query.
    const std::size_t hash = rest.find('#');
    const std::string_view fragment =
        hash == std::string_view::npos ? std::string_view() : rest.substr(hash + 1);
    rest = rest.substr(0, hash);
    const std::size_t question = rest.find('?');
    const std::string_view query =
        question == std::string_view::npos ? std::string_view() : rest.substr(question + 1);
    const std::string_view path = rest.substr(0, question);
    if (!isEncoded(path, ":@/") || !isEncoded(query, ":@/?") || !isEncoded(fragment, ":@/?"))
        return std::nullopt;
    return address;
}

} // namespace norvo
