#include "updater/NorvoSelfUpdater.h"

#include "updater/HttpsGet.h"
#include "updater/NorvoSelfUpdaterError.h"
#include "updater/ReleaseSignature.h"
#include "updater/SwapScript.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>
#include <vector>

namespace norvo::updater::NorvoSelfUpdater {

namespace {

[[noreturn]] void fail(NorvoSelfUpdaterError error) {
    throw NorvoSelfUpdaterFailure(error);
}

HttpsGetRequest requestFor(const std::string& url, std::uint64_t maximum, const InstallSettings& settings) {
    HttpsGetRequest request;
    request.url = url;
    request.timeout = std::chrono::milliseconds::zero();
    request.maximumBodySize = static_cast<std::size_t>(maximum);
    request.trustedCertificates = settings.trustedCertificates;
    return request;
}

// Downloads `request` into the new file `path`; throws `refusal` for a status
// other than 200 or a body past the maximum.
void download(const HttpsGetRequest& request, const std::filesystem::path& path,
              NorvoSelfUpdaterError refusal) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), "cannot create " + path.string());
    int writeError = 0;
    const auto transfer = httpsStream(request, [fd, &writeError](std::string_view data) {
        while (!data.empty()) {
            const ssize_t count = ::write(fd, data.data(), data.size());
            if (count <= 0) {
                writeError = count < 0 ? errno : EIO;
                return false;
            }
            data.remove_prefix(static_cast<std::size_t>(count));
        }
        return true;
    });
    if (::close(fd) != 0 && writeError == 0) writeError = errno;
    if (writeError != 0)
        throw std::system_error(writeError, std::generic_category(), "cannot write " + path.string());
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
    std::string text(static_cast<std::size_t>(std::filesystem::file_size(path)), '\0');
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), "cannot read " + path.string());
    const ssize_t count = ::read(fd, text.data(), text.size());
    ::close(fd);
    if (count != static_cast<ssize_t>(text.size()))
        throw std::system_error(EIO, std::generic_category(), "cannot read " + path.string());
    return text;
}

} // namespace

std::optional<std::string> signatureURL(const WebAddress& archive) {
    const std::string& text = archive.text;
    const std::size_t authority = text.find("//");
    if (authority == std::string::npos) return std::nullopt;
    const std::size_t pathStart = text.find_first_of("/?#", authority + 2);
    if (pathStart == std::string::npos || text[pathStart] != '/') return std::nullopt;
    const std::size_t pathEnd = std::min(text.find_first_of("?#", pathStart), text.size());
    if (text[pathEnd - 1] == '/') return std::nullopt;
    return text.substr(0, pathEnd) + ".sig" + text.substr(pathEnd);
}

std::filesystem::path fetchVerifiedApp(const std::string& version, const WebAddress& downloadURL,
                                       const std::optional<std::string>& sha256,
                                       const std::filesystem::path& workFolder,
                                       const InstallSettings& settings) {
    // Download.
    const auto archive = workFolder / archiveName;
    download(requestFor(downloadURL.text, settings.maximumArchiveSize, settings), archive,
             NorvoSelfUpdaterError::download);

    // Checksum: required, and matched before anything else is read.
    const std::string expected = normalizedChecksum(sha256.value_or(""));
    if (expected.empty()) fail(NorvoSelfUpdaterError::checksum);
    const auto actual = sha256OfFile(archive);
    if (!actual) throw std::system_error(EIO, std::generic_category(), "cannot read " + archive.string());
    if (*actual != expected) fail(NorvoSelfUpdaterError::checksum);

    // Signature over the identifier, the version and the archive's checksum.
    const auto signatureAddress = signatureURL(downloadURL);
    if (!signatureAddress) fail(NorvoSelfUpdaterError::badSignature);
    const auto signatureFile = workFolder / (std::string(archiveName) + ".sig");
    download(requestFor(*signatureAddress, maximumSignatureSize, settings), signatureFile,
             NorvoSelfUpdaterError::badSignature);
    if (!verifyReleaseSignature(releaseStatement(applicationIdentifier, version, *actual),
                                readWhole(signatureFile), settings.publicKey))
        fail(NorvoSelfUpdaterError::badSignature);

    const auto unpacked = workFolder / unpackedName;
    unpackZip(archive, unpacked, settings.unpackLimits);
    const auto app = findApp(unpacked);
    verifySignature(app);
    verifyIdentity(app, version);
    return app;
}

void install(const std::string& version, const WebAddress& downloadURL,
             const std::optional<std::string>& sha256, const InstallSettings& settings,
             const std::string& temporaryName, const std::optional<std::filesystem::path>& reopening) {
    checkInstallLocation(settings.installRoot, settings.system);
    preparePrivateBase(settings.privateBase);
    const std::string name = temporaryName + "-" + std::to_string(::getpid());
    const auto workFolder = freshWorkFolder(settings.privateBase, name);
    const auto app = fetchVerifiedApp(version, downloadURL, sha256, workFolder, settings);
    launchSwap(app, settings.installRoot, workFolder, settings.privateBase / (name + ".sh"), reopening,
               settings.waitFor.value_or(::getpid()));
}

std::filesystem::path findApp(const std::filesystem::path& unpacked) {
    std::vector<std::filesystem::path> apps;
    for (const auto& item : std::filesystem::directory_iterator(unpacked)) {
        const std::string name = item.path().filename().string();
        if (name.size() > 4 && name.ends_with(".app") && item.is_directory() && !item.is_symlink())
            apps.push_back(item.path());
    }
    if (apps.empty()) fail(NorvoSelfUpdaterError::notFound);
    return *std::min_element(apps.begin(), apps.end());
}

void verifySignature(const std::filesystem::path& app) {
    const auto info = readAppInfo(app);
    if (!info || info->identifier != applicationIdentifier) fail(NorvoSelfUpdaterError::badSignature);
}

void verifyIdentity(const std::filesystem::path& app, const std::string& expectedVersion) {
    const auto info = readAppInfo(app);
    if (!info || info->identifier != applicationIdentifier || info->version != expectedVersion)
        fail(NorvoSelfUpdaterError::wrongApp);
}

} // namespace norvo::updater::NorvoSelfUpdater
