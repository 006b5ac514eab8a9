#pragma once

#include <QImage>
#include <QString>

namespace norvo::editor {

// The pictures the editor makes for the user (title cards, freeze frames):
// each a new PNG file in a folder of its kind. Usable on any thread.

// Makes `folder` with any missing parents. Throws std::runtime_error
// ("The folder “Title Cards” could not be created: <reason>.") when the file
// system refuses.
void createPictureFolder(const QString& folder);

// A path in `folder` that no picture has had: `prefix`, a new identifier in
// upper case, ".png".
QString newPicturePath(const QString& folder, const QString& prefix);

enum class PngWrite {
    written,
    notCreated, // the file could not be opened for writing
    notSaved,   // encoding, writing or putting the file in place failed
};

// Writes `image` as a PNG file at `path`, whole or not at all: it is written
// beside `path` and renamed into place once complete.
PngWrite writePng(const QImage& image, const QString& path);

} // namespace norvo::editor
