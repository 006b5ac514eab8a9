/*
 * Builds the sound-file extension list once, from every MIME type Qt's database knows.
 */
#include "editor/commands/AudioFileTypes.h"

#include <QMimeDatabase>
#include <QMimeType>

#include <algorithm>

namespace norvo::editor {

namespace {

// Whether the type, or one it derives from, names a family ("audio/"…).
bool isOf(const QMimeType& type, QLatin1StringView family) {
    // Checks ancestors as well as the type's own name, so a type that only inherits from an audio/
    // type still counts.
    const QStringList ancestors = type.allAncestors();
    return type.name().startsWith(family) ||
           std::any_of(ancestors.begin(), ancestors.end(),
                       [&](const QString& ancestor) { return ancestor.startsWith(family); });
}

QStringList soundExtensions() {
    QStringList extensions;
    for (const QMimeType& type : QMimeDatabase().allMimeTypes())
        if (isOf(type, QLatin1StringView("audio/")) && !isOf(type, QLatin1StringView("video/")))
            extensions << type.suffixes();
    // Sorting gives the list its order; removeDuplicates then drops extensions that several types
    // share.
    extensions.sort();
    extensions.removeDuplicates();
    return extensions;
}

} // namespace

const QStringList& audioFileExtensions() {
    // The local static is computed on the first call only, and the language makes that first
    // initialisation happen once even across threads.
    static const QStringList extensions = soundExtensions();
    return extensions;
}

} // namespace norvo::editor
