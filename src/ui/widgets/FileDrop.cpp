/*
 * Filters the URLs a drag carries down to local files, keeping their order.
 */
#include "ui/widgets/FileDrop.h"

#include <QMimeData>

namespace norvo::ui {

namespace {
bool isLocalFile(const QUrl& url) {
    // A file URL naming a host other than localhost is refused even though isLocalFile holds.
    return url.isValid() && url.isLocalFile() &&
           (url.host().isEmpty() || url.host() == QLatin1String("localhost"));
}
} // namespace

std::vector<QUrl> localFileUrls(const QMimeData& data) {
    std::vector<QUrl> files;
    if (!data.hasUrls()) return files;
    for (const QUrl& url : data.urls())
        if (isLocalFile(url)) files.push_back(url);
    return files;
}

} // namespace norvo::ui
