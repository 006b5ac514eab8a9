/*
 * Paints a track's icon and elided title in a fixed-width strip, with a flat "+" button to its
 * right. The constructor sets up the button, tints its icon and sizes the widget. `resizeEvent`
 * keeps the button vertically centred just past the title strip. A palette change re-tints the
 * plus glyph so it follows the current button text colour.
 */
#include "ui/timeline/TrackHeader.h"

#include "ui/widgets/Icons.h"
#include "ui/widgets/SystemColors.h"
#include "ui/widgets/SystemFonts.h"

#include <QEvent>
#include <QPainter>
#include <QToolButton>

#include <algorithm>

namespace norvo::ui {

namespace {

constexpr int iconSpacing = 4;
// One size serves as both the button's icon size and the size asked of `Icons::icon`, so the glyph
// is never scaled.
constexpr QSize plusSize(12, 12);

} // namespace

TrackHeader::TrackHeader(const QString& title, const QString& icon, const QString& help,
                         std::function<void()> add, QWidget* parent)
    : QWidget(parent), title_(title), icon_(icon), addButton_(new QToolButton(this)) {
    setAccessibleName(title);
    addButton_->setAutoRaise(true);
    addButton_->setFocusPolicy(Qt::TabFocus);
    addButton_->setCursor(Qt::ArrowCursor);
    addButton_->setToolTip(help);
    addButton_->setAccessibleName(help);
    addButton_->setIconSize(plusSize);
    addButton_->setFixedSize(buttonWidth, buttonHeight);
    // The callback is moved into the lambda and may be empty, in which case a click does nothing.
    // The button is the connection's context object.
    QObject::connect(addButton_, &QToolButton::clicked, addButton_, [add = std::move(add)] {
        if (add) add();
    });
    tintIcons();
    // Starts at the natural size so a header used outside a layout still gets a `resizeEvent` that
    // places the button.
    resize(sizeHint());
}

QFont TrackHeader::titleFont() const {
    QFont font = captionFont(this->font());
    font.setWeight(QFont::DemiBold);
    return font;
}

QSize TrackHeader::sizeHint() const {
    // The header is as tall as the taller of the button (18) and one line of the semibold caption
    // font.
    const int height = std::max(buttonHeight, QFontMetrics(titleFont()).height());
    // Always 88 + 7 + 22 = 117 wide.
    return {titleWidth + spacing + buttonWidth, height};
}

void TrackHeader::tintIcons() {
    addButton_->setIcon(Icons::icon(QStringLiteral("plus"), plusSize, palette().color(QPalette::ButtonText)));
    update();
}

void TrackHeader::resizeEvent(QResizeEvent*) {
    // For example, at height 24 the button lands at (95, 3): x = 88 + 7, y = (24 − 18) / 2.
    addButton_->move(titleWidth + spacing, (height() - buttonHeight) / 2);
}

void TrackHeader::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) tintIcons();
    QWidget::changeEvent(event);
}

void TrackHeader::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFont font = titleFont();
    const QFontMetrics metrics(font);
    const QColor color = secondaryColor(palette());
    // The icon is a square as tall as the font's ascent, so it scales with the title text.
    const int iconSide = metrics.ascent();
    // Rendered at the widget's device pixel ratio so the icon stays sharp on high-density screens.
    const QPixmap icon = Icons::pixmap(icon_, QSize(iconSide, iconSide), color, devicePixelRatioF());
    painter.drawPixmap(QPoint(0, (height() - iconSide) / 2), icon);
    const int textLeft = iconSide + iconSpacing;
    painter.setFont(font);
    painter.setPen(color);
    // The text runs from just after the icon to the end of the title strip. For example, with an
    // ascent of 12 it starts at 16 and is 72 wide, and longer titles end in an ellipsis.
    const QRect textArea(textLeft, 0, titleWidth - textLeft, height());
    painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(title_, Qt::ElideRight, textArea.width()));
}

} // namespace norvo::ui
