/*
 * Hashes bytes with OpenSSL's SHA-256, using a digest object fetched once per process, and spells
 * the 32-byte result as hexadecimal text.
 */
#include "media/files/Sha256.h"

#include <openssl/evp.h>

#include <array>
#include <memory>
#include <new>
#include <stdexcept>

namespace norvo::media {

namespace {

struct MessageDigestDeleter {
    void operator()(EVP_MD* digest) const { EVP_MD_free(digest); }
};

// Fetched once; an EVP_MD may be used from several threads at once.
const EVP_MD& sha256() {
    // A function-local static, so the fetch runs once even when the first calls come from several
    // threads at once; a failed fetch stays null and every later call throws.
    static const std::unique_ptr<EVP_MD, MessageDigestDeleter> digest(
        EVP_MD_fetch(nullptr, "SHA256", nullptr));
    if (!digest) throw std::runtime_error("SHA-256 is not available.");
    return *digest;
}

} // namespace

std::string sha256Hex(std::string_view bytes) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, &sha256(), nullptr) != 1 ||
        length != 32)
        throw std::runtime_error("SHA-256 could not be computed.");
    static constexpr char hexDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(64);
    for (unsigned int i = 0; i < length; ++i) {
        // High nibble first: a byte 0xA7 becomes "a7".
        text += hexDigits[digest[i] >> 4];
        text += hexDigits[digest[i] & 0x0F];
    }
    return text;
}

} // namespace norvo::media
