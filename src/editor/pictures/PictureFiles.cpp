/*
 * Helpers for new picture files. They make the folder, choose a fresh name from a random
 * identifier, and write the PNG through QSaveFile so a partial file never sits at the path.
 */
#include "editor/pictures/PictureFiles.h"

#include "core/values/Uuid.h"

#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace norvo::editor {

void createPictureFolder(const QString& folder) {
    std::error_code failure;
    // The error_code overload reports failure instead of throwing, and a folder that already
    // exists is not a failure.
    std::filesystem::create_directories(std::filesystem::path(folder.toStdString()), failure);
    if (!failure) return;
    throw std::runtime_error("The folder \u201C" + QFileInfo(folder).fileName().toStdString() +
                             "\u201D could not be created: " + failure.message() + ".");
}

QString newPicturePath(const QString& folder, const QString& prefix) {
    return QDir(folder).filePath(prefix + QString::fromStdString(Uuid::random().toString()) +
                                 QStringLiteral(".png"));
}

PngWrite writePng(const QImage& image, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return PngWrite::notCreated;
    QImageWriter writer(&file, "png");
    // A null image counts as an encoding failure, and cancelWriting discards the temporary file so
    // nothing appears at the path.
    if (image.isNull() || !writer.write(image)) {
        file.cancelWriting();
        return PngWrite::notSaved;
    }
    // commit renames the finished temporary file into place, and a failed rename also counts as
    // notSaved.
    return file.commit() ? PngWrite::written : PngWrite::notSaved;
}

} // namespace norvo::editor
