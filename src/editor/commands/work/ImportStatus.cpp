// The status lines that report what an import added and what it could not.

#include "editor/commands/work/AudioImport.h"
#include "editor/commands/work/MediaImport.h"

#include <QStringList>

namespace norvo::editor {

namespace {

// "a, b, c" for the first `shown` names, then " and N more" for the rest.
QString namesOf(const std::vector<QString>& names, std::size_t shown) {
    QStringList first;
    // Stops at `shown` or at the end of the list. Names a, b, c, d, e with shown 3 give "a, b, c
    // and 2 more", and two names with shown 3 give "a, b".
    for (std::size_t i = 0; i < names.size() && i < shown; ++i)
        first << names[i];
    QString text = first.join(QStringLiteral(", "));
    if (names.size() > shown) text += QStringLiteral(" and %1 more").arg(names.size() - shown);
    return text;
}

// "1 media item", "2 media items".
QString countedNoun(int count, const QString& noun) {
    // Only a count of exactly 1 drops the "s": 0 gives "0 media items" and 1 gives "1 media item".
    return QStringLiteral("%1 %2%3").arg(count).arg(noun, count == 1 ? QString() : QStringLiteral("s"));
}

} // namespace

std::optional<QString> MediaImport::mediaImportStatus(int addedCount, const std::vector<QString>& skipped,
                                                      bool includesHDR) {
    QStringList sentences;
    // The count sentence appears only when some files were also skipped. Four added, none skipped
    // and no HDR give nullopt.
    if (addedCount > 0 && !skipped.empty())
        sentences << QStringLiteral("Added %1.").arg(countedNoun(addedCount, QStringLiteral("media item")));
    if (!skipped.empty()) {
        QString sentence = QStringLiteral("Could not add %1.").arg(namesOf(skipped, 3));
        // The hint is added only when nothing at all was added.
        if (addedCount == 0) sentence += QStringLiteral(" Try videos or images that the system can read.");
        sentences << sentence;
    }
    if (includesHDR)
        sentences << QStringLiteral(
            "HDR clips are converted to standard dynamic range for reliable social playback.");
    if (sentences.isEmpty()) return std::nullopt;
    return sentences.join(QLatin1Char(' '));
}

std::optional<QString> AudioImport::audioImportStatus(int addedCount, const std::vector<QString>& skipped) {
    // Nothing added and nothing skipped gives nullopt, so no status line is set.
    if (addedCount < 1 && skipped.empty()) return std::nullopt;
    const QString added = countedNoun(addedCount, QStringLiteral("audio clip"));
    if (skipped.empty()) return QStringLiteral("Added %1.").arg(added);
    const QString names = namesOf(skipped, 2);
    // For example, "Added 1 audio clip. Could not add a, b and 1 more."
    if (addedCount != 0) return QStringLiteral("Added %1. Could not add %2.").arg(added, names);
    return QStringLiteral("Could not add %1. Try another system-readable audio file.").arg(names);
}

} // namespace norvo::editor
