/*
 * Reveals a file by opening the folder that holds it, as a local-file URL, with the desktop's
 * default handler.
 */
#include "editor/adapters/DesktopFileRevealer.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace norvo::editor {

void DesktopFileRevealer::reveal(const QString& path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

} // namespace norvo::editor
