#include "ui/widgets/ShownText.h"

#include "core/values/UnicodeText.h"

#include <QStringList>

namespace norvo::ui {

namespace {

// An alert breaks its lines between words only: a longer word would be cut
// off at its edge.
QString shownAlertLine(QStringView line) {
    const QString shown = shownText(line, longestAlertLine);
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
    const auto lines = static_cast<std::size_t>(text.count(QLatin1Char('\n'))) + 1;
    const std::size_t shown = lines > mostAlertLines ? mostAlertLines - 1 : lines;
    QStringList kept;
    qsizetype start = 0;
    for (std::size_t i = 0; i < shown; ++i) {
        const qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        const qsizetype length = end < 0 ? text.size() - start : end - start;
        kept << shownAlertLine(QStringView(text).sliced(start, length));
        start += length + 1;
    }
    if (shown < lines) kept << QStringLiteral("(%1 more lines)").arg(lines - shown);
    return kept.join(QLatin1Char('\n'));
}

} // namespace norvo::ui
