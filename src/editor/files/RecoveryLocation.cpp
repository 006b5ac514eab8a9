/*
 * Checks the recovery path that a test asks for before the editor uses it. The request must be a
 * clean absolute project-file path below the temporary folder. Every component below that folder
 * is then looked at with `lstat`, and a symbolic link or an entry that cannot be examined rejects
 * it.
 */
#include "editor/files/RecoveryLocation.h"

#include "editor/files/ProjectFile.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <sys/stat.h>

#include <cerrno>

namespace norvo::editor {

namespace {

// Whether a symbolic link, or something that cannot be looked at, is at `path`.
bool isLinkOrUnknown(const QString& path) {
    struct stat info {};
    // A missing entry (ENOENT) is accepted, because the recovery file and its folders may not
    // exist yet; any other failure counts as unknown.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return errno != ENOENT;
    return S_ISLNK(info.st_mode);
}

} // namespace

std::optional<QString> acceptedTestRecoveryFile(const QString& requested, const QString& temporaryFolder) {
    const QString suffix = QStringLiteral(".") + QString::fromLatin1(projectFileExtension);
    // "/tmp/a/../r.norvoframbly" is refused here, because `cleanPath` would change it.
    if (!QDir::isAbsolutePath(requested) || QDir::cleanPath(requested) != requested ||
        !requested.endsWith(suffix))
        return std::nullopt;
    const QString folder = QDir::cleanPath(temporaryFolder);
    if (!QDir::isAbsolutePath(folder)) return std::nullopt;
    // The trailing slash keeps "/tmpx/r.norvoframbly" from passing as inside "/tmp".
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    if (!requested.startsWith(prefix)) return std::nullopt;

    const QStringList below = requested.mid(prefix.size()).split(QLatin1Char('/'));
    QString path = folder;
    for (const QString& part : below) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) return std::nullopt;
        path += QLatin1Char('/') + part;
        // Each growing prefix is checked, so a link at any depth below the temporary folder
        // rejects the whole path.
        if (isLinkOrUnknown(path)) return std::nullopt;
    }
    return requested;
}

} // namespace norvo::editor
