#pragma once

#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

namespace norvo::updater {

// The SHA-256 of a file's bytes as 64 lower-case hexadecimal digits, read in
// pieces; none when the file cannot be read or `stop` is requested meanwhile.
std::optional<std::string> sha256OfFile(const std::filesystem::path& path, std::stop_token stop = {});

// A published checksum as compared: ASCII white space trimmed, lower-cased.
std::string normalizedChecksum(std::string_view published);

// What a release's signature covers: the application's identifier, the
// version and the archive's SHA-256 in lower-case hexadecimal.
std::string releaseStatement(std::string_view identifier, std::string_view version, std::string_view sha256);

// True when `signature` is the Ed25519 signature of `statement` by the key
// whose public half is `publicKey`: the base64 of its DER form, as
// `publicKeyText` writes it. False for a malformed key or signature.
bool verifyReleaseSignature(std::string_view statement, std::string_view signature,
                            std::string_view publicKey);

// Signs `statement` with the Ed25519 private key in the PEM file `keyFile`
// (as `openssl genpkey -algorithm ed25519` writes it). Throws
// std::runtime_error when the key cannot be read or is of another kind.
std::string signReleaseStatement(std::string_view statement, const std::filesystem::path& keyFile);

// The public half of the key in `keyFile`, as `verifyReleaseSignature` takes it.
std::string publicKeyText(const std::filesystem::path& keyFile);

} // namespace norvo::updater
