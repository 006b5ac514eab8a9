/*
 * Fetches, verifies and unpacks a release, then starts the swap script and hands back a handle
 * that can withdraw it. install repairs an interrupted swap, checks the location, makes a
 * per-process work folder and calls fetchVerifiedApp, which downloads the archive, matches its
 * checksum, downloads and verifies its signature, and only then unpacks it and picks the app with
 * findApp. StartedSwap keeps the work folder and script in heap state that a stop callback
 * removes; a stop also throws InstallStopped between steps.
 */
#include "updater/NorvoSelfUpdater.h"

#include "updater/HttpsGet.h"
#include "updater/InterruptedSwap.h"
#include "updater/NorvoSelfUpdaterError.h"
#include "updater/ReleaseSignature.h"
#include "updater/SwapScript.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <system_error>
#include <vector>

namespace norvo::updater {

namespace {

[[noreturn]] void fail(NorvoSelfUpdaterError error) {
    throw NorvoSelfUpdaterFailure(error);
}

void checkStop(const std::stop_token& stop) {
    if (stop.stop_requested()) throw InstallStopped();
}

// Zero lifts the whole-exchange limit, so only the stall limit bounds a slow download; the 64-bit
// maximum is narrowed to size_t.
HttpsGetRequest requestFor(const std::string& url, std::uint64_t maximum, const InstallSettings& settings) {
    HttpsGetRequest request;
    request.url = url;
    request.timeout = std::chrono::milliseconds::zero();
    request.stallTimeout = settings.downloadStallLimit;
    request.maximumBodySize = static_cast<std::size_t>(maximum);
    request.trustedCertificates = settings.trustedCertificates;
    return request;
}

// Downloads `request` into the new file `path`; throws `refusal` for a status
// other than 200 or a body past the maximum.
void download(const HttpsGetRequest& request, const std::filesystem::path& path,
              NorvoSelfUpdaterError refusal, const std::stop_token& stop) {
    // O_EXCL and O_NOFOLLOW require a new regular file, so an entry already at the path, a link
    // included, fails the download instead of being written through.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), "cannot create " + path.string());
    int writeError = 0;
    const auto transfer = httpsStream(
        request,
        [fd, &writeError](std::string_view data) {
            // Loops over short writes; a write returning zero is taken as EIO, and returning false
            // makes httpsStream end the exchange as failed.
            while (!data.empty()) {
                const ssize_t count = ::write(fd, data.data(), data.size());
                if (count <= 0) {
                    writeError = count < 0 ? errno : EIO;
                    return false;
                }
                data.remove_prefix(static_cast<std::size_t>(count));
            }
            return true;
        },
        stop);
    // A close error is kept only when no write error came first.
    if (::close(fd) != 0 && writeError == 0) writeError = errno;
    // Stop is checked before write errors and the outcome, so a stop that cut the transfer short
    // surfaces as InstallStopped rather than as a transfer failure.
    checkStop(stop);
    if (writeError != 0)
        throw std::system_error(writeError, std::generic_category(), "cannot write " + path.string());
    // A body over the cap and any final status other than 200 both throw the caller's refusal; a
    // broken exchange passes on the transport's message.
    switch (transfer.outcome) {
    case HttpsTransfer::Outcome::tooLarge:
        fail(refusal);
    case HttpsTransfer::Outcome::failed:
        throw TransferError(transfer.error);
    case HttpsTransfer::Outcome::completed:
        if (transfer.status != 200) fail(refusal);
    }
}

std::string readWhole(const std::filesystem::path& path) {
    // The buffer is sized from the file first, and one read must fill it exactly, or the read
    // throws with EIO.
    std::string text(static_cast<std::size_t>(std::filesystem::file_size(path)), '\0');
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), "cannot read " + path.string());
    const ssize_t count = ::read(fd, text.data(), text.size());
    ::close(fd);
    if (count != static_cast<ssize_t>(text.size()))
        throw std::system_error(EIO, std::generic_category(), "cannot read " + path.string());
    return text;
}

std::filesystem::path scriptPath(const InstallSettings& settings, const std::string& name) {
    return settings.privateBase / (name + ".sh");
}

} // namespace

// Kept on the heap so the pointer the stop callback captures stays valid when StartedSwap is
// moved.
struct StartedSwap::State {
    State(WorkFolder work, std::filesystem::path scriptFile, pid_t pid)
        : folder(std::move(work)), script(std::move(scriptFile)), process(pid) {}

    // noexcept and atomic-flagged because it may run on whichever thread requests the stop.
    void withdraw() noexcept {
        std::error_code ignored;
        std::filesystem::remove(script, ignored);
        folder.remove();
        withdrawn = true;
    }

    WorkFolder folder;
    std::filesystem::path script;
    pid_t process;
    std::atomic<bool> withdrawn{false};
    // Last: registered once the rest is in place, gone before it.
    std::optional<std::stop_callback<std::function<void()>>> onStop;
};

StartedSwap::StartedSwap(WorkFolder folder, std::filesystem::path script, pid_t process, std::stop_token stop)
    : state_(std::make_unique<State>(std::move(folder), std::move(script), process)) {
    // If stop was already requested, std::stop_callback runs the callback at once in this
    // constructor, which install checks through withdrawn().
    state_->onStop.emplace(std::move(stop), [state = state_.get()] { state->withdraw(); });
}

StartedSwap::~StartedSwap() = default;
StartedSwap::StartedSwap(StartedSwap&&) noexcept = default;
StartedSwap& StartedSwap::operator=(StartedSwap&&) noexcept = default;

pid_t StartedSwap::process() const {
    return state_->process;
}

bool StartedSwap::withdrawn() const {
    return state_->withdrawn;
}

namespace NorvoSelfUpdater {

std::optional<std::string> signatureURL(const WebAddress& archive) {
    const std::string& text = archive.text;
    const std::size_t authority = text.find("//");
    if (authority == std::string::npos) return std::nullopt;
    const std::size_t pathStart = text.find_first_of("/?#", authority + 2);
    if (pathStart == std::string::npos || text[pathStart] != '/') return std::nullopt;
    // min turns npos into the text's end when there is no query or fragment.
    const std::size_t pathEnd = std::min(text.find_first_of("?#", pathStart), text.size());
    if (text[pathEnd - 1] == '/') return std::nullopt;
    return text.substr(0, pathEnd) + ".sig" + text.substr(pathEnd);
}

std::filesystem::path fetchVerifiedApp(const std::string& version, const WebAddress& downloadURL,
                                       const std::optional<std::string>& sha256,
                                       const std::filesystem::path& workFolder,
                                       const InstallSettings& settings, std::stop_token stop) {
    // Download.
    const auto archive = workFolder / archiveName;
    download(requestFor(downloadURL.text, settings.maximumArchiveSize, settings), archive,
             NorvoSelfUpdaterError::download, stop);

    // Checksum: required, and matched before anything else is read.
    const std::string expected = normalizedChecksum(sha256.value_or(""));
    if (expected.empty()) fail(NorvoSelfUpdaterError::checksum);
    const auto actual = sha256OfFile(archive, stop);
    // Stop is checked before the hash result, so a hash cut short by stop is InstallStopped, not a
    // read error.
    checkStop(stop);
    if (!actual) throw std::system_error(EIO, std::generic_category(), "cannot read " + archive.string());
    if (*actual != expected) fail(NorvoSelfUpdaterError::checksum);

    // Signature over the identifier, the version and the archive's checksum.
    const auto signatureAddress = signatureURL(downloadURL);
    if (!signatureAddress) fail(NorvoSelfUpdaterError::badSignature);
    const auto signatureFile = workFolder / (std::string(archiveName) + ".sig");
    download(requestFor(*signatureAddress, maximumSignatureSize, settings), signatureFile,
             NorvoSelfUpdaterError::badSignature, stop);
    // The signed statement binds the identifier, the version and the archive's hash, so a
    // signature from another version or archive fails here.
    if (!verifyReleaseSignature(releaseStatement(applicationIdentifier, version, *actual),
                                readWhole(signatureFile), settings.publicKey))
        fail(NorvoSelfUpdaterError::badSignature);

    const auto unpacked = workFolder / unpackedName;
    // Unpacking comes only after both checks, so no unverified archive is ever opened as a zip.
    unpackZip(archive, unpacked, settings.unpackLimits, stop);
    return findApp(unpacked, version);
}

StartedSwap install(const std::string& version, const WebAddress& downloadURL,
                    const std::optional<std::string>& sha256, const InstallSettings& given,
                    const std::string& temporaryName, const std::optional<std::filesystem::path>& reopening,
                    std::stop_token stop) {
    // A swap cut short is put back first; entries beside the copy that no
    // swap made would stop this one, so nothing is downloaded for it.
    const SwapSurroundings surroundings = restoreInterruptedSwap(given.installRoot);
    InstallSettings settings = given;
    // The install path may differ from the one given when the copy runs from its backup; every
    // later step uses the corrected one.
    settings.installRoot = surroundings.installPath;
    checkInstallLocation(settings.installRoot, settings.system);
    // The location is checked before foreign entries are reported, so an unsuitable location gives
    // readOnlyLocation first.
    if (!surroundings.foreign.empty())
        throw std::system_error(EEXIST, std::generic_category(), surroundings.message());
    preparePrivateBase(settings.privateBase);
    checkStop(stop);
    // The pid keeps work folders and scripts of concurrent processes with one temporary name
    // apart.
    const std::string name = temporaryName + "-" + std::to_string(::getpid());
    WorkFolder work(settings.privateBase, name);
    const auto script = scriptPath(settings, name);
    try {
        const auto app = fetchVerifiedApp(version, downloadURL, sha256, work.path(), settings, stop);
        checkStop(stop);
        // With no waitFor the script waits for this process; the work folder's lock descriptor is
        // passed to it.
        const pid_t process = launchSwap(app, settings.installRoot, work.path(), script, reopening,
                                         settings.waitFor.value_or(::getpid()), work.lockDescriptor());
        // A stop that came meanwhile withdraws the script at once.
        StartedSwap started(std::move(work), script, process, stop);
        // A stop during the launch has already removed the script and folder through the callback;
        // the catch below also removes both for every throw in this block.
        if (started.withdrawn()) throw InstallStopped();
        return started;
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(script, ignored);
        work.remove();
        throw;
    }
}

std::filesystem::path findApp(const std::filesystem::path& unpacked, const std::string& version) {
    std::vector<std::filesystem::path> apps;
    for (const auto& item : std::filesystem::directory_iterator(unpacked)) {
        const std::string name = item.path().filename().string();
        // Only real folders count: links are skipped, and a name of just ".app" is excluded by the
        // length test.
        if (name.size() > 4 && name.ends_with(".app") && item.is_directory() && !item.is_symlink())
            apps.push_back(item.path());
    }
    if (apps.empty()) fail(NorvoSelfUpdaterError::notFound);
    // Sorting by path makes "first by name" hold however the directory lists its entries.
    std::sort(apps.begin(), apps.end());
    bool otherVersion = false;
    for (const auto& app : apps) {
        const auto info = readAppInfo(app);
        // Unreadable app-info and other identifiers are skipped; one match of this application at
        // another version makes the failure wrongVersion instead of wrongApp.
        if (!info || info->identifier != applicationIdentifier) continue;
        if (info->version == version) return app;
        otherVersion = true;
    }
    fail(otherVersion ? NorvoSelfUpdaterError::wrongVersion : NorvoSelfUpdaterError::wrongApp);
}

} // namespace NorvoSelfUpdater

} // namespace norvo::updater
