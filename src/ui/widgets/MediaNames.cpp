#include "ui/widgets/MediaNames.h"

#include <QFileInfo>

namespace norvo::ui {

QString mediaFileName(const std::string& path) {
    return QFileInfo(QString::fromStdString(path)).fileName();
}

QString mediaBaseName(const std::string& path) {
    return QFileInfo(QString::fromStdString(path)).completeBaseName();
}

} // namespace norvo::ui
