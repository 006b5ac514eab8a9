/*
 * Resolves the cache, data and temporary folders, either from Qt's standard writable locations or,
 * for FixedAppFolders, under one given root with Caches, Data and Temporary subfolders. Only paths
 * are built; no folder is created here.
 */
#include "editor/adapters/StandardAppFolders.h"

#include <QDir>
#include <QStandardPaths>

namespace norvo::editor {

namespace {
const QString applicationFolder = QStringLiteral("Norvo Video Frambly");
}

QString StandardAppFolders::cacheFolder() const {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
        .filePath(applicationFolder);
}

QString StandardAppFolders::dataFolder() const {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(applicationFolder);
}

QString StandardAppFolders::temporaryFolder() const {
    return QDir::tempPath();
}

QString FixedAppFolders::cacheFolder() const {
    return QDir(root_).filePath(QStringLiteral("Caches/") + applicationFolder);
}

QString FixedAppFolders::dataFolder() const {
    return QDir(root_).filePath(QStringLiteral("Data/") + applicationFolder);
}

QString FixedAppFolders::temporaryFolder() const {
    // Unlike the cache and data folders, the temporary folder under a root has no application
    // subfolder.
    return QDir(root_).filePath(QStringLiteral("Temporary"));
}

} // namespace norvo::editor
