#pragma once

#include "core/updates/WebAddress.h"
#include "updater/HttpsGet.h"
#include "updater/InstallLocation.h"
#include "updater/WorkFolder.h"
#include "updater/ZipUnpacker.h"

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <stop_token>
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
    // A download fails once nothing has arrived for this long; one that
    // keeps receiving goes on however slowly, up to its size cap, until it
    // ends or is stopped.
    std::chrono::milliseconds downloadStallLimit = defaultStallTimeout;
    UnpackLimits unpackLimits;
    InstallSystem system = InstallSystem::real();
};

// The swap script an install started, waiting for the application to quit.
// While this lives, a stop requested on the install's token withdraws the
// update: the script's file and the work folder are removed, and the script
// then ends without swapping or relaunching anything. Once the application
// has quit as the update asked, the swap goes ahead.
class StartedSwap {
public:
    StartedSwap(WorkFolder folder, std::filesystem::path script, pid_t process, std::stop_token stop);
    ~StartedSwap();
    StartedSwap(StartedSwap&&) noexcept;
    StartedSwap& operator=(StartedSwap&&) noexcept;

    pid_t process() const;
    bool withdrawn() const;

private:
    struct State;
    std::unique_ptr<State> state_;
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
// errors, TransferError, the file system's errors, or InstallStopped once
// `stop` is requested (between steps, and within downloads, the checksum
// and unpacking).
std::filesystem::path fetchVerifiedApp(const std::string& version, const WebAddress& downloadURL,
                                       const std::optional<std::string>& sha256,
                                       const std::filesystem::path& workFolder,
                                       const InstallSettings& settings, std::stop_token stop = {});

// The first folder, by name, at the top of `unpacked` whose name ends in
// ".app" and whose app-info names this application at exactly `version`.
// When there is none, throws notFound for no such folder at all,
// wrongVersion when one names this application at another version, and
// wrongApp otherwise.
std::filesystem::path findApp(const std::filesystem::path& unpacked, const std::string& version);

// Installs the archive of `version` at `downloadURL`: puts back the backup
// of a swap cut short (see restoreInterruptedSwap), checks the location,
// refuses with a std::system_error naming them while "<install>.new" or
// "<install>.bak" entries that no swap made are there, makes the work folder
// `temporaryName`-<pid> in the private base, fetches and verifies the new
// copy there and starts the swap script beside it, which relaunches with
// `reopening` when given. Returns once the script runs; the application must
// then quit. Throws the installer's errors, TransferError, the system's
// errors or InstallStopped; the installed copy is never touched here but for
// that putting back, and an install that throws has removed its work folder
// and script.
StartedSwap install(const std::string& version, const WebAddress& downloadURL,
                    const std::optional<std::string>& sha256, const InstallSettings& settings,
                    const std::string& temporaryName, const std::optional<std::filesystem::path>& reopening,
                    std::stop_token stop = {});

} // namespace NorvoSelfUpdater

} // namespace norvo::updater
