/*
 * Sorts files into movies, pictures and sound by their MIME type as Qt's MIME database detects it.
 * It also lists the file extensions of every known type in each group. A type belongs to a group
 * when its name, or any ancestor's name, starts with the group's prefix. Audio-only means under
 * audio/ and not also under video/. Each extension list is built once, on first use.
 */
#include "editor/commands/rules/MediaFileTypes.h"

#include <QMimeDatabase>
#include <QMimeType>

#include <algorithm>

namespace norvo::editor {

namespace {

// Whether `type`, or a type it derives from, lies under `family` ("video/"…).
bool isOf(const QMimeType& type, QLatin1StringView family) {
    if (type.name().startsWith(family)) return true;
    // Ancestors catch types whose own name lies outside the family but which derive from a type in
    // it.
    const QStringList ancestors = type.allAncestors();
    return std::any_of(ancestors.begin(), ancestors.end(),
                       [&](const QString& ancestor) { return ancestor.startsWith(family); });
}

constexpr QLatin1StringView movies("video/");
constexpr QLatin1StringView pictures("image/");
constexpr QLatin1StringView sound("audio/");

bool isMovieType(const QMimeType& type) {
    return isOf(type, movies);
}

bool isImageType(const QMimeType& type) {
    return isOf(type, pictures);
}

bool isMovieOrImageType(const QMimeType& type) {
    return isMovieType(type) || isImageType(type);
}

bool isAudioOnlyType(const QMimeType& type) {
    // A type that also derives from a video/ type counts as a movie, not as sound alone.
    return isOf(type, sound) && !isOf(type, movies);
}

// The extensions of every known type that `accepts` takes.
template <class Accepts> QStringList extensionsOf(Accepts accepts) {
    QStringList extensions;
    for (const QMimeType& type : QMimeDatabase().allMimeTypes())
        if (accepts(type)) extensions << type.suffixes();
    // Several types share suffixes, so the list is sorted and duplicates are removed.
    extensions.sort();
    extensions.removeDuplicates();
    return extensions;
}

} // namespace

bool MediaFileTypes::isMovieOrImage(const QString& path) {
    return isMovieOrImageType(QMimeDatabase().mimeTypeForFile(path));
}

bool MediaFileTypes::isAudioOnly(const QString& path) {
    return isAudioOnlyType(QMimeDatabase().mimeTypeForFile(path));
}

const QStringList& MediaFileTypes::movieAndImageExtensions() {
    // A function-local static is built on the first call, and the language makes that
    // initialisation happen once even across threads.
    static const QStringList extensions = extensionsOf(isMovieOrImageType);
    return extensions;
}

const QStringList& MediaFileTypes::movieExtensions() {
    static const QStringList extensions = extensionsOf(isMovieType);
    return extensions;
}

const QStringList& MediaFileTypes::imageExtensions() {
    static const QStringList extensions = extensionsOf(isImageType);
    return extensions;
}

const QStringList& MediaFileTypes::audioExtensions() {
    static const QStringList extensions = extensionsOf(isAudioOnlyType);
    return extensions;
}

} // namespace norvo::editor
