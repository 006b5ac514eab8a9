/*
 * Reads whole UTF-8 text files and writes files in one step, through `QSaveFile`. Every failure
 * becomes a `TextFileError` whose message names the file in quotes.
 */
#include "editor/files/TextFiles.h"

#include "core/values/UnicodeText.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>

namespace norvo::editor {

namespace {

QString quotedName(const QString& path) {
    return QStringLiteral("\u201C") + QFileInfo(path).fileName() + QStringLiteral("\u201D");
}

[[noreturn]] void raise(const QString& description) {
    throw TextFileError(description.toStdString());
}

} // namespace

std::string readUtf8Text(const QString& path) {
    // Checked before opening: opening a pipe would wait for a writer.
    struct stat info {};
    const QByteArray local = QFile::encodeName(path);
    // A path that encodes to nothing is reported as not found, with no call to `stat`.
    if (local.isEmpty() || ::stat(local.constData(), &info) != 0)
        raise(QStringLiteral("The file ") + quotedName(path) + QStringLiteral(" could not be found."));
    if (!S_ISREG(info.st_mode)) raise(quotedName(path) + QStringLiteral(" is not a regular file."));

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        raise(QStringLiteral("The file ") + quotedName(path) + QStringLiteral(" could not be opened: ") +
              file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        raise(QStringLiteral("The file ") + quotedName(path) + QStringLiteral(" could not be read: ") +
              file.errorString());
    std::string text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (!isValidUtf8(text))
        raise(QStringLiteral("The file ") + quotedName(path) + QStringLiteral(" is not UTF-8 text."));
    return text;
}

void writeAtomically(const QString& path, const std::string& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) raise(file.errorString());
    const auto size = static_cast<qint64>(bytes.size());
    // On a short or failed write, the reason is taken first and the save is then cancelled, so
    // `commit` is never reached and any old file stays as it was.
    if (file.write(bytes.data(), size) != size) {
        const QString reason = file.errorString();
        file.cancelWriting();
        raise(reason);
    }
    // Commit failures also leave the old file in place, reported with Qt's reason.
    if (!file.commit()) raise(file.errorString());
}

} // namespace norvo::editor
