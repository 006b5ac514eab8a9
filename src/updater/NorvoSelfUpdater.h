#pragma once

#include "core/WebAddress.h"
#include "updater/InstallLocation.h"
#include "updater/ZipUnpacker.h"

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace norvo::updater {

// A download that broke off (a lost connection, a refused certificate or
// redirect, a time-out): the transport's own error, passed on unchanged.
class TransferError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where and how an install runs; the application fills it from its build
// and its folders, tests from their own.
struct InstallSettings {
    // The copy to replace: the folder holding "bin" and "app-info.json".
    std::filesystem::path installRoot;
    // The private folder of work folders and swap scripts (see
    // preparePrivateBase): in the user's cache, never the shared temporary
    // folder.
    std::filesystem::path privateBase;
    // The process the swap script waits for; none: this one.
    std::optional<pid_t> waitFor;
    // The public key of signed updates (see verifyReleaseSignature).
    std::string publicKey;
    // Certificate authorities to trust instead of the system's (tests).
    std::optional<std::string> trustedCertificates;
    std::uint64_t maximumArchiveSize = std::uint64_t{1} << 30;
    UnpackLimits unpackLimits;
    InstallSystem system = InstallSystem::real();
};

namespace NorvoSelfUpdater {

// The longest signature file read.
inline constexpr std::uint64_t maximumSignatureSize = 1024;

// The names inside an install's work folder.
inline constexpr const char* archiveName = "update.zip";
inline constexpr const char* unpackedName = "unpacked";

// The address of an archive's signature: ".sig" added to its path; none when
// the address has no path to add it to.
std::optional<std::string> signatureURL(const WebAddress& archive);

// Downloads the archive of `version` from `downloadURL` into the empty folder
// `workFolder`, checks it against `sha256` and its signature, unpacks it and
// returns the application found in it, verified. Throws the installer's
// errors, TransferError, or the file system's errors.
std::filesystem::path fetchVerifiedApp(const std::string& version, const WebAddress& downloadURL,
                                       const std::optional<std::string>& sha256,
                                       const std::filesystem::path& workFolder,
                                       const InstallSettings& settings);

// The first folder, by name, at the top of `unpacked` whose name ends in
// ".app"; throws notFound when there is none.
std::filesystem::path findApp(const std::filesystem::path& unpacked);

// Installs the archive of `version` at `downloadURL`: checks the location,
// makes the work folder `temporaryName`-<pid> in the private base, fetches
// and verifies the new copy there and starts the swap script beside it,
// which relaunches with `reopening` when given. Returns once the script runs;
// the application must then quit. Throws the installer's errors,
// TransferError or the system's errors; the installed copy is never touched
// here.
void install(const std::string& version, const WebAddress& downloadURL,
             const std::optional<std::string>& sha256, const InstallSettings& settings,
             const std::string& temporaryName, const std::optional<std::filesystem::path>& reopening);

// Throws badSignature unless the app-info of `app` names this application.
void verifySignature(const std::filesystem::path& app);

// Throws wrongApp unless the app-info of `app` names this application at
// exactly `expectedVersion`.
void verifyIdentity(const std::filesystem::path& app, const std::string& expectedVersion);

} // namespace NorvoSelfUpdater

} // namespace norvo::updater
