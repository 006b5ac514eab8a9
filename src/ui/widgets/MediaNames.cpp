#include "ui/widgets/MediaNames.h"

#include "media/files/StoredPaths.h"

namespace norvo::ui {

// Only the name is converted, however long the folders before it are, and a
// name no file can have is shown shortened.
QString mediaFileName(const std::string& path) {
    return QString::fromStdString(media::shownFileName(path));
}

QString mediaBaseName(const std::string& path) {
    const QString name = mediaFileName(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

} // namespace norvo::ui
