/*
 * Connects the editor's update port to the updater library. check sends an HTTPS request for the
 * feed URL through Updater::check. install builds settings from the running install root, the
 * cache's updates folder and the public key, then starts a swap and keeps it under the mutex. The
 * free functions are start-up housekeeping: finding the updates folder, removing abandoned work in
 * the background and repairing a swap that was cut short.
 */
#include "app/FeedUpdateService.h"

#include "updater/FeedCheck.h"
#include "updater/InstallLocation.h"
#include "updater/InterruptedSwap.h"
#include "updater/SelfUpdater.h"
#include "updater/WorkFolder.h"

#include <QFile>
#include <QStandardPaths>

#include <cstdio>
#include <stdexcept>

namespace norvo::app {

namespace {

std::filesystem::path nativePath(const QString& path) {
    // QFile::encodeName gives the path in the file system's local encoding, so it names the same
    // file Qt would open.
    return QFile::encodeName(path).toStdString();
}

} // namespace

FeedUpdateService::FeedUpdateService(std::string feedURL, std::string publicKey)
    : feedURL_(std::move(feedURL)), publicKey_(std::move(publicKey)) {}

FeedUpdateService::~FeedUpdateService() = default;

UpdateCheckOutcome FeedUpdateService::check(const std::string& currentVersion, std::stop_token stop) {
    updater::HttpsGetRequest request;
    request.url = feedURL_;
    return Updater::check(request, currentVersion, std::move(stop));
}

void FeedUpdateService::install(const UpdateInfo& entry, const std::optional<QString>& reopening,
                                std::stop_token stop) {
    const QString folder = updatesFolder();
    // Without a cache folder there is nowhere to download to, so the install fails before anything
    // starts.
    if (folder.isEmpty()) throw std::runtime_error("there is no cache folder to download the update into");
    updater::InstallSettings settings;
    settings.installRoot = updater::runningInstallRoot();
    settings.privateBase = nativePath(folder);
    settings.publicKey = publicKey_;
    std::optional<std::filesystem::path> project;
    // Converted only when a file to reopen is given.
    if (reopening) project = nativePath(*reopening);
    // The swap starts outside the lock, which guards only storing it; a swap kept from an earlier
    // install is replaced.
    auto started = std::make_unique<updater::StartedSwap>(
        updater::SelfUpdater::install(entry, project, settings, std::move(stop)));
    const std::lock_guard lock(mutex_);
    started_ = std::move(started);
}

QString updatesFolder() {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty()) return {};
    return cache + QStringLiteral("/Norvo Video Frambly/Updates");
}

void removeAbandonedUpdates(editor::Executor& background) {
    const QString folder = updatesFolder();
    if (folder.isEmpty()) return;
    background.post([base = nativePath(folder)] {
        // Only entries named with SelfUpdater::temporaryName followed by a hyphen are considered.
        updater::removeAbandonedInstalls(base, std::string(updater::SelfUpdater::temporaryName) + "-");
    });
}

void restoreInterruptedUpdate() {
    std::filesystem::path root;
    try {
        root = updater::runningInstallRoot();
    } catch (const std::filesystem::filesystem_error&) {
        // Without a running install root there is nothing to restore, and start-up goes on.
        return;
    }
    const updater::SwapSurroundings found = updater::restoreInterruptedSwap(root);
    const auto info = updater::readAppInfo(found.installPath);
    // Entries are reported only when the install path's app info names this application's
    // identifier.
    if (!found.foreign.empty() && info && info->identifier == updater::applicationIdentifier)
        std::fprintf(stderr, "%s\n", found.message().c_str());
}

} // namespace norvo::app
