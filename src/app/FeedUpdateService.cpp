#include "app/FeedUpdateService.h"

#include "updater/FeedCheck.h"
#include "updater/SelfUpdater.h"

#include <QFile>
#include <QStandardPaths>

#include <stdexcept>

namespace norvo::app {

UpdateCheckOutcome FeedUpdateService::check(const std::string& currentVersion, std::stop_token stop) {
    updater::HttpsGetRequest request;
    request.url = feedURL_;
    return Updater::check(request, currentVersion, std::move(stop));
}

void FeedUpdateService::install(const UpdateInfo& entry, const std::optional<QString>& reopening) {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty()) throw std::runtime_error("there is no cache folder to download the update into");
    updater::InstallSettings settings;
    settings.installRoot = updater::runningInstallRoot();
    settings.privateBase =
        QFile::encodeName(cache + QStringLiteral("/Norvo Video Frambly/Updates")).toStdString();
    settings.publicKey = publicKey_;
    std::optional<std::filesystem::path> project;
    if (reopening) project = QFile::encodeName(*reopening).toStdString();
    updater::SelfUpdater::install(entry, project, settings);
}

} // namespace norvo::app
