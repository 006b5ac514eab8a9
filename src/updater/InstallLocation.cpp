/*
 * Decides whether an installed copy may replace itself. readAppInfo reads the copy's app-info
 * through a bounded read and a JSON parse, InstallSystem::real answers the system questions with
 * statvfs, geteuid and access, and checkInstallLocation asks them all of one normalised root,
 * throwing readOnlyLocation at the first refusal.
 */
#include "updater/InstallLocation.h"

#include "core/files/JsonObjectReader.h"
#include "core/files/JsonText.h"
#include "updater/NorvoSelfUpdaterError.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

namespace norvo::updater {

namespace {

// Any app-info longer than this is refused outright rather than truncated.
constexpr std::size_t maximumAppInfoSize = 16 * 1024;

std::optional<std::string> readSmallFile(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::string text;
    // One byte past the cap is read so that an overlong file can be told apart from one exactly at
    // the cap: a 16385-byte file gives a gcount of 16385 and is refused.
    text.resize(maximumAppInfoSize + 1);
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(file.gcount()));
    if (text.size() > maximumAppInfoSize || file.bad()) return std::nullopt;
    return text;
}

// Compares the first two components of the normalised path, so "/usr/lib/x" is under it, while
// "/usr/../opt/x" becomes "/opt/x" and is not.
bool isUnderUsr(const std::filesystem::path& root) {
    const auto normal = root.lexically_normal();
    auto part = normal.begin();
    return part != normal.end() && *part == "/" && ++part != normal.end() && *part == "usr";
}

} // namespace

std::optional<AppInfo> readAppInfo(const std::filesystem::path& root) {
    const auto text = readSmallFile(root / appInfoFileName);
    if (!text) return std::nullopt;
    // Any exception from parsing or from reading either text turns into none, so a malformed file
    // never escapes as an error.
    try {
        const nlohmann::json document = parseJson(*text);
        const JsonObjectReader object(document, "");
        return AppInfo{object.text("identifier"), object.text("version")};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

InstallSystem InstallSystem::real() {
    InstallSystem system;
    system.isOnReadOnlyFileSystem = [](const std::filesystem::path& path) {
        struct statvfs facts {};
        // A failing statvfs counts as writable here; the later folder check still applies.
        return ::statvfs(path.c_str(), &facts) == 0 && (facts.f_flag & ST_RDONLY) != 0;
    };
    system.runsAsRoot = [] { return ::geteuid() == 0; };
    system.isWritableFolder = [](const std::filesystem::path& folder) {
        // Creating entries in the folder needs both write and search permission.
        return ::access(folder.c_str(), W_OK | X_OK) == 0;
    };
    return system;
}

std::filesystem::path runningInstallRoot() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
}

void checkInstallLocation(const std::filesystem::path& given, const InstallSystem& system) {
    // A trailing slash leaves an empty filename: "/opt/app/" normalises to "/opt/app/" and its
    // parent path gives "/opt/app".
    std::filesystem::path root = given.lexically_normal();
    if (!root.has_filename()) root = root.parent_path();
    // A relative root is refused without asking for its app-info.
    const auto info = root.is_absolute() ? system.appInfo(root) : std::nullopt;
    const bool refused = !info || info->identifier != applicationIdentifier ||
                         system.isOnReadOnlyFileSystem(root) || system.runsAsRoot() || isUnderUsr(root) ||
                         !system.isWritableFolder(root.parent_path());
    if (refused) throw NorvoSelfUpdaterFailure(NorvoSelfUpdaterError::readOnlyLocation);
}

} // namespace norvo::updater
