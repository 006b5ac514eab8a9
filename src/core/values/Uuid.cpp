/*
 * Makes, reads and writes 128-bit identifiers held as 16 bytes: random fills them from a
 * per-thread engine and sets the version and variant bits, parse and toString convert to and from
 * the 8-4-4-4-12 hexadecimal text, and a hash over the bytes lets identifiers key unordered
 * containers.
 */
#include "core/values/Uuid.h"

#include <random>

namespace norvo {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isHyphenPosition(std::size_t i) {
    return i == 8 || i == 13 || i == 18 || i == 23;
}

} // namespace

Uuid Uuid::random() {
    // One engine per thread, seeded once from eight random_device draws, so threads never share
    // it.
    thread_local std::mt19937_64 engine = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }();
    Bytes bytes;
    // Two 64-bit draws fill the 16 bytes, the lowest byte of each draw first.
    for (std::size_t i = 0; i < bytes.size(); i += 8) {
        std::uint64_t word = engine();
        for (std::size_t k = 0; k < 8; ++k)
            bytes[i + k] = static_cast<std::uint8_t>(word >> (8 * k));
    }
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    return Uuid(bytes);
}

std::optional<Uuid> Uuid::parse(std::string_view text) {
    if (text.size() != 36) return std::nullopt;
    Bytes bytes{};
    std::size_t nibble = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isHyphenPosition(i)) {
            if (text[i] != '-') return std::nullopt;
            continue;
        }
        int value = hexValue(text[i]);
        if (value < 0) return std::nullopt;
        // The bytes start zeroed; the first digit of each pair fills the high nibble, so "1F"
        // gives 0x1F.
        bytes[nibble / 2] =
            static_cast<std::uint8_t>(bytes[nibble / 2] | (nibble % 2 == 0 ? value << 4 : value));
        ++nibble;
    }
    return Uuid(bytes);
}

std::string Uuid::toString() const {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
        // Hyphens before bytes 4, 6, 8 and 10 give groups of 8, 4, 4, 4 and 12 digits, the form
        // parse accepts.
        if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
        text.push_back(digits[bytes_[i] >> 4]);
        text.push_back(digits[bytes_[i] & 0x0F]);
    }
    return text;
}

bool Uuid::isNil() const {
    for (auto byte : bytes_)
        if (byte != 0) return false;
    return true;
}

} // namespace norvo

std::size_t std::hash<norvo::Uuid>::operator()(const norvo::Uuid& id) const noexcept {
    // Folds each byte in order by xor and then multiply, wrapping modulo the range of size_t.
    std::size_t h = 1469598103934665603ULL;
    for (auto byte : id.bytes())
        h = (h ^ byte) * 1099511628211ULL;
    return h;
}
