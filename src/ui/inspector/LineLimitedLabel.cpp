/*
 * Draws a label's plain text on at most maximumLines_ lines, laid out with QTextLayout, and cuts
 * the last line short with an ellipsis when more text follows. shownLines is the one source for
 * both heightForWidth and paintEvent, so the height the layout reserves always matches the lines
 * that are drawn. The width hint is the whole text on one line, and the minimum is zero width and
 * one line.
 */
#include "ui/inspector/LineLimitedLabel.h"

#include <QPainter>
#include <QStyle>
#include <QTextLayout>

#include <algorithm>

namespace norvo::ui {

LineLimitedLabel::LineLimitedLabel(int maximumLines, QWidget* parent)
    : QLabel(parent), maximumLines_(std::max(maximumLines, 1)) {
    setTextFormat(Qt::PlainText);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Height-for-width makes layouts ask heightForWidth for the wrapped height instead of using
    // sizeHint's single line.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QStringList LineLimitedLabel::shownLines(int width) const {
    const QString content = text();
    QStringList lines;
    // Empty text or a width of zero or less gives no lines, yet heightForWidth still reserves one
    // line.
    if (content.isEmpty() || width <= 0) return lines;
    QTextLayout layout(content, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // With a limit of 2, the first line is taken as it wraps. At the second line the list
        // already holds 1 entry, so everything from that line's start is collapsed to single
        // spaces, shortened to the width, and the loop stops. With a limit of 1, the first line
        // takes the whole text this way.
        if (lines.size() == maximumLines_ - 1) {
            // The last line takes the rest of the text, shortened to fit.
            lines << fontMetrics().elidedText(content.mid(line.textStart()).simplified(), Qt::ElideRight,
                                              width);
            break;
        }
        // Trimming removes the spaces left at the wrap points.
        lines << content.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

int LineLimitedLabel::heightForWidth(int width) const {
    const QMargins margins = contentsMargins();
    const auto count = static_cast<int>(shownLines(width - margins.left() - margins.right()).size());
    // Example: 3 lines, a line spacing of 16 and top and bottom margins of 2 give 3 × 16 + 4 = 52.
    return std::max(count, 1) * fontMetrics().lineSpacing() + margins.top() + margins.bottom();
}

QSize LineLimitedLabel::sizeHint() const {
    const QMargins margins = contentsMargins();
    return QSize(fontMetrics().horizontalAdvance(text()), fontMetrics().lineSpacing()).grownBy(margins);
}

QSize LineLimitedLabel::minimumSizeHint() const {
    return QSize(0, fontMetrics().lineSpacing()).grownBy(contentsMargins());
}

void LineLimitedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = contentsRect();
    // Each line gets a band one line spacing high, centred vertically in it, and the next band
    // sits one spacing lower. Passing isEnabled() makes a disabled label draw in the disabled
    // colours.
    QRect line(area.left(), area.top(), area.width(), fontMetrics().lineSpacing());
    for (const QString& shown : shownLines(area.width())) {
        style()->drawItemText(&painter, line, Qt::AlignLeft | Qt::AlignVCenter, palette(), isEnabled(), shown,
                              foregroundRole());
        line.translate(0, fontMetrics().lineSpacing());
    }
}

} // namespace norvo::ui
