#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace norvo::updater {

// The identifier every copy of this application names in its "app-info.json".
inline constexpr const char* applicationIdentifier = "com.norvo.video-frambly";

// What an installed copy says of itself: the "identifier" and "version" of
// the "app-info.json" at its root, beside "bin".
struct AppInfo {
    std::string identifier;
    std::string version;

    friend bool operator==(const AppInfo&, const AppInfo&) = default;
};

inline constexpr const char* appInfoFileName = "app-info.json";

// Reads the app-info of the copy rooted at `root`; none when the file is
// missing, longer than a few KiB, not JSON or lacks either text.
std::optional<AppInfo> readAppInfo(const std::filesystem::path& root);

// The questions the location check asks of the system; the real answers by
// default, other ones in tests.
struct InstallSystem {
    std::function<std::optional<AppInfo>(const std::filesystem::path& root)> appInfo = readAppInfo;
    std::function<bool(const std::filesystem::path&)> isOnReadOnlyFileSystem;
    std::function<bool()> runsAsRoot;
    std::function<bool(const std::filesystem::path& folder)> isWritableFolder;

    static InstallSystem real();
};

// The root of the copy that runs: the folder above the executable's folder.
std::filesystem::path runningInstallRoot();

// Throws readOnlyLocation unless the copy at `root` can replace itself: its
// app-info names this application, its file system is writable, the process
// is not root's, the copy is not under "/usr" (the package manager's) and
// the folder holding it is writable.
void checkInstallLocation(const std::filesystem::path& root, const InstallSystem& system);

} // namespace norvo::updater
