#include "editor/files/ProjectFile.h"

#include "core/editing/SceneConnections.h"
#include "core/files/JsonObjectReader.h"
#include "core/files/JsonText.h"
#include "core/files/ProjectJson.h"
#include "core/project/ProjectError.h"
#include "core/values/ShownLengths.h"
#include "core/values/UnicodeText.h"
#include "editor/files/FileDescriptor.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <system_error>

namespace norvo::editor {

namespace {

// The oldest version this editor reads; versions up to 7 predate the links
// of items to scenes.
constexpr int oldestFormatVersion = 1;
constexpr int lastVersionWithoutLinks = 7;

QString describeProjectFileFailure(ProjectFileFailure failure, const QString& path, const QString& reason) {
    const std::string fileName = QFileInfo(path).fileName().toStdString();
    const QString name = QStringLiteral("\u201C%1\u201D")
                             .arg(QString::fromStdString(elidedInMiddle(fileName, longestNameInAlert)));
    switch (failure) {
    case ProjectFileFailure::notAFile:
        return name + QStringLiteral(" is not a file.");
    case ProjectFileFailure::tooLarge:
        return name + QStringLiteral(" is too large for a project file.");
    case ProjectFileFailure::unreadable:
        return name + QStringLiteral(" could not be read (%1).").arg(reason);
    case ProjectFileFailure::unwritable:
        return name + QStringLiteral(" could not be written (%1).").arg(reason);
    }
    return name;
}

QString systemReason(int error) {
    return QString::fromStdString(std::error_code(error, std::generic_category()).message());
}

void checkReadable(const struct stat& info, const QString& path) {
    if (!S_ISREG(info.st_mode)) throw ProjectFileError(ProjectFileFailure::notAFile, path);
    if (info.st_size > largestProjectFile) throw ProjectFileError(ProjectFileFailure::tooLarge, path);
}

// The whole content of a regular file within the size limit. Nothing else is
// opened for reading: a pipe would block until a writer came, a device might
// never end. The file is looked at again once open, in case it was swapped
// for something else in between.
std::string readRegularFile(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    const auto unreadable = [&](int error) {
        return ProjectFileError(ProjectFileFailure::unreadable, path, systemReason(error));
    };
    struct stat info {};
    if (::stat(native.constData(), &info) != 0) throw unreadable(errno);
    checkReadable(info, path);
    const FileDescriptor file(::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) throw unreadable(errno);
    if (::fstat(file.get(), &info) != 0) throw unreadable(errno);
    checkReadable(info, path);

    std::string text(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t filled = 0;
    while (filled < text.size()) {
        const ssize_t count = ::read(file.get(), text.data() + filled, text.size() - filled);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) throw unreadable(errno);
        if (count == 0) break; // the file shrank meanwhile
        filled += static_cast<std::size_t>(count);
    }
    text.resize(filled);
    return text;
}

// The version is looked at before the rest, so that a file of a newer
// version is reported as such even when its other members no longer read.
void checkVersion(const nlohmann::json& document) {
    const JsonObjectReader reader(document, {});
    const long long version = reader.integer("formatVersion", LLONG_MIN, LLONG_MAX);
    if (version < oldestFormatVersion || version > FramblyProject::currentFormatVersion)
        throw ProjectException(ProjectError::unsupportedVersion);
}

} // namespace

ProjectFileError::ProjectFileError(ProjectFileFailure failure, const QString& path, const QString& reason)
    : std::runtime_error(describeProjectFileFailure(failure, path, reason).toStdString()), failure_(failure) {
}

FramblyProject readProjectFile(const QString& path) {
    const nlohmann::json document = parseJson(readRegularFile(path));
    checkVersion(document);
    FramblyProject project = readProject(JsonObjectReader(document, {}));
    if (project.formatVersion <= lastVersionWithoutLinks) SceneConnections::linkAll(project);
    project.formatVersion = FramblyProject::currentFormatVersion;
    return project;
}

// Unbuffered: through a buffer, a write that the system cuts short (a full
// disk, a size limit) is not reported, and the shortened file would be
// committed. Written directly, a short write is followed by one more that
// fails with the system's reason.
void writeProjectText(const std::string& text, const QString& path) {
    QSaveFile file(path);
    const auto unwritable = [&] {
        return ProjectFileError(ProjectFileFailure::unwritable, path, file.errorString());
    };
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) throw unwritable();
    const auto size = static_cast<qint64>(text.size());
    for (qint64 written = 0; written < size;) {
        const qint64 count = file.write(text.data() + written, size - written);
        if (count <= 0) throw unwritable();
        written += count;
    }
    if (!file.commit()) throw unwritable();
}

void writeProjectFile(const FramblyProject& project, const QString& path) {
    writeProjectText(projectFileText(project), path);
}

void writeRecoveryFile(const FramblyProject& project, const QString& path) {
    writeProjectText(recoveryFileText(project), path);
}

QString suggestedFileName(const std::string& name, const char* extension) {
    return QString::fromStdString(elidedInMiddle(name, longestSuggestedFileName)) + QLatin1Char('.') +
           QString::fromLatin1(extension);
}

std::string projectNameForFile(const QString& path) {
    const QFileInfo file(path);
    const QString name = file.completeBaseName();
    return (name.isEmpty() ? file.fileName() : name).toStdString();
}

} // namespace norvo::editor
