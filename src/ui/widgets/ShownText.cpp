#include "ui/widgets/ShownText.h"

#include "core/values/UnicodeText.h"

#include <QStringList>

#include <algorithm>

namespace norvo::ui {

namespace {

// An alert breaks its lines between words only: a longer word would be cut
// off at its edge.
QString shownAlertLine(QStringView line, std::size_t longest) {
    const QString shown = shownText(line, longest);
    QStringList words;
    for (const QStringView word : QStringView(shown).split(u' '))
        words << shownText(word, longestAlertWord);
    return words.join(u' ');
}

} // namespace

QString shownText(std::string_view utf8, std::size_t longest) {
    return QString::fromStdString(elidedInMiddle(utf8, longest));
}

QString shownText(QStringView text, std::size_t longest) {
    const std::u16string_view units(text.utf16(), static_cast<std::size_t>(text.size()));
    return QString::fromStdU16String(elidedInMiddle(units, longest));
}

QString shownAlertText(const QString& text) {
    const auto lines = static_cast<std::size_t>(text.count(u'\n')) + 1;
    QStringList kept;
    std::size_t shown = 0;
    std::size_t room = longestAlertText;
    qsizetype start = 0;
    // The last line shown says how many more there are, when there are more.
    while (shown < lines && room > 0 && (shown + 1 < mostAlertLines || shown + 1 == lines)) {
        const qsizetype end = text.indexOf(u'\n', start);
        const qsizetype length = end < 0 ? text.size() - start : end - start;
        const QString line =
            shownAlertLine(QStringView(text).sliced(start, length), std::min(longestAlertLine, room));
        room -= std::min(static_cast<std::size_t>(line.size()), room);
        kept << line;
        start += length + 1;
        ++shown;
    }
    if (const std::size_t more = lines - shown; more > 0)
        kept << (more == 1 ? QStringLiteral("(1 more line)") : QStringLiteral("(%1 more lines)").arg(more));
    return kept.join(u'\n');
}

} // namespace norvo::ui
