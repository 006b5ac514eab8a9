/*
 * Computes archive checksums and builds, signs and checks the text that a release's Ed25519
 * signature covers, all through OpenSSL. A caller hashes the archive with sha256OfFile, compares
 * the result with normalizedChecksum of the published value, and passes it to releaseStatement.
 * The statement is then checked by verifyReleaseSignature, or signed by signReleaseStatement with
 * the key whose public text publicKeyText gives. OpenSSL objects sit in unique_ptr deleters, so
 * they are freed on every return and throw.
 */
#include "updater/ReleaseSignature.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

namespace norvo::updater {

namespace {

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct DigestFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
struct FileClose {
    void operator()(FILE* file) const { std::fclose(file); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using DigestContext = std::unique_ptr<EVP_MD_CTX, DigestFree>;

bool isAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Two lower-case digits per byte, high nibble first: the byte 0xa7 gives "a7", so a 32-byte
// SHA-256 digest gives 64 characters.
std::string hex(const unsigned char* bytes, std::size_t count) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0xf];
    }
    return text;
}

// Empty text, a length that is not a multiple of four and text over 4096 characters are refused,
// so the buffer of three bytes per four characters holds what EVP_DecodeBlock writes.
std::optional<std::string> fromBase64(std::string_view text) {
    if (text.empty() || text.size() % 4 != 0 || text.size() > 4096) return std::nullopt;
    std::vector<unsigned char> bytes(text.size() / 4 * 3);
    const int length = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                       static_cast<int>(text.size()));
    if (length < 0) return std::nullopt;
    // EVP_DecodeBlock counts the padding as zero bytes.
    std::size_t size = static_cast<std::size_t>(length);
    // A 44-character key ending in one '=' decodes to 33 counted bytes; dropping one per '='
    // leaves 32.
    for (std::size_t i = text.size(); i > 0 && text[i - 1] == '='; --i)
        --size;
    return std::string(reinterpret_cast<const char*>(bytes.data()), size);
}

std::string toBase64(const unsigned char* bytes, std::size_t count) {
    // Four characters per started group of three bytes, plus one for the NUL that EVP_EncodeBlock
    // writes; 44 bytes give 60 characters, and the resize drops the NUL.
    std::string text(4 * ((count + 2) / 3) + 1, '\0');
    const int length =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes, static_cast<int>(count));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// Throws unless the file opens and parses to an Ed25519 key, so signing never sees another key
// type.
Key readPrivateKey(const std::filesystem::path& keyFile) {
    const std::unique_ptr<FILE, FileClose> file(std::fopen(keyFile.c_str(), "rb"));
    if (!file) throw std::runtime_error("cannot open the key file " + keyFile.string());
    Key key(PEM_read_PrivateKey(file.get(), nullptr, nullptr, nullptr));
    if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519)
        throw std::runtime_error("the key file does not hold an Ed25519 private key");
    return key;
}

} // namespace

// The stop is checked before each 64 KiB read. A short last read still yields its bytes through
// gcount and is hashed before the loop tests the stream, and end of file sets failbit, so only
// badbit marks a read error.
std::optional<std::string> sha256OfFile(const std::filesystem::path& path, std::stop_token stop) {
    std::ifstream file(path, std::ios::binary);
    const DigestContext context(EVP_MD_CTX_new());
    if (!file || !context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        return std::nullopt;
    std::vector<char> buffer(1 << 16);
    while (file) {
        if (stop.stop_requested()) return std::nullopt;
        file.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const auto count = static_cast<std::size_t>(file.gcount());
        if (count > 0 && EVP_DigestUpdate(context.get(), buffer.data(), count) != 1) return std::nullopt;
    }
    if (file.bad()) return std::nullopt;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1) return std::nullopt;
    return hex(digest, length);
}

// Only ASCII white space and ASCII letters are touched, with no locale: " ABCdef\n" gives
// "abcdef"; all-space input gives "".
std::string normalizedChecksum(std::string_view published) {
    while (!published.empty() && isAsciiSpace(published.front()))
        published.remove_prefix(1);
    while (!published.empty() && isAsciiSpace(published.back()))
        published.remove_suffix(1);
    std::string text(published);
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// A fixed first line, then each field ending in a newline; the checksum goes in as given, so
// signer and verifier must pass the same lower-case spelling.
std::string releaseStatement(std::string_view identifier, std::string_view version, std::string_view sha256) {
    std::string statement = "norvo-video-frambly update v1\n";
    statement.append(identifier).append("\n").append(version).append("\n").append(sha256).append("\n");
    return statement;
}

// Returns false, never throws, for a key that is not base64, a signature other than 64 bytes, DER
// that is not an Ed25519 public key, or DER with bytes after the key.
bool verifyReleaseSignature(std::string_view statement, std::string_view signature,
                            std::string_view publicKey) {
    const auto der = fromBase64(publicKey);
    if (!der || signature.size() != 64) return false;
    const auto* cursor = reinterpret_cast<const unsigned char*>(der->data());
    const Key key(d2i_PUBKEY(nullptr, &cursor, static_cast<long>(der->size())));
    // d2i_PUBKEY moves cursor past what it parsed; it must reach the end of the decoded bytes.
    if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519 ||
        cursor != reinterpret_cast<const unsigned char*>(der->data()) + der->size())
        return false;
    const DigestContext context(EVP_MD_CTX_new());
    // Ed25519 signs the whole message in one call, so no digest type is given.
    return context && EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
           EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                            signature.size(), reinterpret_cast<const unsigned char*>(statement.data()),
                            statement.size()) == 1;
}

// length starts as the buffer size; EVP_DigestSign sets it to the bytes written.
std::string signReleaseStatement(std::string_view statement, const std::filesystem::path& keyFile) {
    const Key key = readPrivateKey(keyFile);
    const DigestContext context(EVP_MD_CTX_new());
    unsigned char signature[64];
    std::size_t length = sizeof signature;
    if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(context.get(), signature, &length,
                       reinterpret_cast<const unsigned char*>(statement.data()), statement.size()) != 1)
        throw std::runtime_error("cannot sign the release statement");
    return std::string(reinterpret_cast<const char*>(signature), length);
}

std::string publicKeyText(const std::filesystem::path& keyFile) {
    const Key key = readPrivateKey(keyFile);
    unsigned char* der = nullptr;
    // With a null pointer, i2d_PUBKEY allocates der itself; it is freed with OPENSSL_free after
    // encoding.
    const int length = i2d_PUBKEY(key.get(), &der);
    if (length <= 0) throw std::runtime_error("cannot write the public key");
    std::string text = toBase64(der, static_cast<std::size_t>(length));
    OPENSSL_free(der);
    return text;
}

} // namespace norvo::updater
