/*
 * Paints one scene row and answers its tooltip from the roles that SceneListModel supplies. The
 * three static rectangle functions place the thumbnail at the leading edge and the check and
 * missing marks at the trailing edge. Both paint and helpEvent call them, so a drawn mark and its
 * tooltip area always lie in the same place. paint works leftward from the trailing edge: each
 * mark it draws pulls the text's right limit further left, and the name and detail lines are
 * elided to the width that remains. sizeHint makes a row tall enough for the thumbnail or the two
 * text lines, whichever is taller.
 */
#include "ui/sidebar/SceneRowDelegate.h"

#include "ui/sidebar/SceneListModel.h"
#include "ui/widgets/Icons.h"
#include "ui/widgets/PictureDrawing.h"
#include "ui/widgets/SystemColors.h"
#include "ui/widgets/SystemFonts.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>

namespace norvo::ui {

namespace {

constexpr double rowCornerRadius = 8;
constexpr double thumbnailCornerRadius = 5;
constexpr double selectedFillOpacity = 0.14;
constexpr double outlineWidth = 2;
constexpr int placeholderInset = 10;
constexpr int textSpacing = 3;
constexpr int minimumGap = 4;

// The path uses equal x and y corner radii; the same path serves both to fill and to clip.
QPainterPath roundedRect(const QRectF& rect, double radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// Centres a square whose side is the target's shorter side, so the icon keeps its aspect ratio.
// Example: the placeholder target, 54×38 minus 10 on each side, is 34×18, so the icon is an 18×18
// square centred in it. The pixmap is requested at the device's pixel ratio.
void drawIcon(QPainter& painter, const QString& name, const QRect& target, const QColor& color) {
    const int side = std::min(target.width(), target.height());
    const QRect square(target.center().x() - side / 2, target.center().y() - side / 2, side, side);
    painter.drawPixmap(square,
                       Icons::pixmap(name, square.size(), color, painter.device()->devicePixelRatioF()));
}

} // namespace

// The thumbnail sits padding points in from the row's left and is centred vertically: its top is
// the row's centre y minus 19.
QRect SceneRowDelegate::thumbnailRect(const QRect& row) {
    return {QPoint(row.left() + padding, row.center().y() - thumbnailSize.height() / 2), thumbnailSize};
}

// The +1 is needed because QRect::right() is left + width - 1. Example: a row whose right() is 299
// gives left 299 - 7 - 16 + 1 = 277, so the square's right() is 292, padding points inside the
// row.
QRect SceneRowDelegate::checkRect(const QRect& row) {
    return {row.right() - padding - markSize + 1, row.center().y() - markSize / 2, markSize, markSize};
}

// When a check is drawn, the missing mark moves one mark and one spacing (26 points) further left
// so the two marks never overlap. When there is no check, it takes the check's place.
QRect SceneRowDelegate::missingMarkRect(const QRect& row, bool selected) {
    const QRect trailing = checkRect(row);
    return selected ? trailing.translated(-(markSize + spacing), 0) : trailing;
}

// Example: a 16-point name line, 3 points of spacing and a 13-point caption make 32, which is less
// than 38, so the row is 38 + 14 = 52 high. The width covers only the thumbnail and its padding.
QSize SceneRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    const QFontMetrics name(option.font);
    const QFontMetrics detail(captionFont(option.font));
    const int text = name.height() + textSpacing + detail.height();
    return {thumbnailSize.width() + 2 * padding, std::max(thumbnailSize.height(), text) + 2 * padding};
}

void SceneRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    const QRect row = option.rect;
    const QPalette& palette = option.palette;
    const QColor accent = accentColor(palette);
    const bool selected = index.data(SceneListModel::isSelectedRole).toBool();
    const bool missing = index.data(SceneListModel::isMissingRole).toBool();

    // This outer save is undone at the end of paint, so the antialiasing, pen and font set here do
    // not carry over into the painting of other rows.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (selected) {
        // The outline is inset by half the pen width so that the stroke, which is centred on the
        // path, stays inside the row. Its corner radius shrinks by the same amount so it stays
        // concentric with the fill.
        const QRectF outline =
            QRectF(row).adjusted(outlineWidth / 2, outlineWidth / 2, -outlineWidth / 2, -outlineWidth / 2);
        painter->fillPath(roundedRect(row, rowCornerRadius), withOpacity(accent, selectedFillOpacity));
        painter->setPen(QPen(accent, outlineWidth));
        painter->drawPath(roundedRect(outline, rowCornerRadius - outlineWidth / 2));
    }

    // The thumbnail, or the placeholder of the scene's kind.
    const QRect thumbnail = thumbnailRect(row);
    // The nested save lets the thumbnail's clip path be dropped before the marks and text are
    // drawn.
    painter->save();
    const QPainterPath frame = roundedRect(thumbnail, thumbnailCornerRadius);
    painter->setClipPath(frame);
    painter->fillPath(frame, withOpacity(palette.color(QPalette::WindowText), 0.1));
    const QImage image = index.data(SceneListModel::thumbnailRole).value<QImage>();
    if (!image.isNull())
        drawCovering(*painter, QRectF(thumbnail), image);
    else
        drawIcon(*painter,
                 index.data(SceneListModel::isPhotoRole).toBool() ? QStringLiteral("photo")
                                                                  : QStringLiteral("film"),
                 thumbnail.adjusted(placeholderInset, placeholderInset, -placeholderInset, -placeholderInset),
                 secondaryColor(palette));
    painter->restore();

    // The marks at the trailing edge.
    int trailing = row.right() - padding;
    // trailing begins at the row's inner right edge. Each drawn mark moves it to that mark's left
    // minus spacing, so the text stops before the leftmost mark.
    if (selected) {
        drawIcon(*painter, QStringLiteral("checkmark.circle.fill"), checkRect(row), accent);
        trailing = checkRect(row).left() - spacing;
    }
    if (missing) {
        const QRect mark = missingMarkRect(row, selected);
        drawIcon(*painter, QStringLiteral("exclamationmark.triangle.fill"), mark, systemOrange());
        trailing = mark.left() - spacing;
    }

    // The file name over the detail line, each on one line.
    const int left = thumbnail.right() + 1 + spacing;
    // The width is clamped at 0, so a narrow row gets empty text rather than a negative width.
    // Example: in a row from x 0 to 299 that is selected and missing, trailing is 251 - 10 = 241
    // and left is 60 + 1 + 10 = 71, giving 241 - 4 - 71 = 166.
    const int width = std::max(0, trailing - minimumGap - left);
    const QFont detailFont = captionFont(option.font);
    const QFontMetrics nameMetrics(option.font);
    const QFontMetrics detailMetrics(detailFont);
    // Centres the two-line block vertically using the same height sum that sizeHint uses.
    const int top = row.center().y() - (nameMetrics.height() + textSpacing + detailMetrics.height()) / 2;
    painter->setFont(option.font);
    painter->setPen(palette.color(QPalette::WindowText));
    // The name is elided in the middle, so both its start and its extension stay visible; the
    // detail line loses its end instead.
    painter->drawText(QRect(left, top, width, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      nameMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideMiddle, width));
    painter->setFont(detailFont);
    painter->setPen(secondaryColor(palette));
    painter->drawText(
        QRect(left, top + nameMetrics.height() + textSpacing, width, detailMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter,
        detailMetrics.elidedText(index.data(SceneListModel::detailRole).toString(), Qt::ElideRight, width));
    painter->restore();
}

// Only the missing mark has help.
bool SceneRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                 const QStyleOptionViewItem& option, const QModelIndex& index) {
    // Help events other than tooltips go to the base class unchanged.
    if (event->type() != QEvent::ToolTip) return QStyledItemDelegate::helpEvent(event, view, option, index);
    const bool missing = index.data(SceneListModel::isMissingRole).toBool();
    const bool selected = index.data(SceneListModel::isSelectedRole).toBool();
    // Uses the same missingMarkRect as paint, with the row's selection state, so the tooltip area
    // follows the mark when the check pushes it left.
    if (missing && missingMarkRect(option.rect, selected).contains(event->pos())) {
        QToolTip::showText(event->globalPos(), index.data(Qt::ToolTipRole).toString(), view);
        return true;
    }
    // Anywhere else on the row, a shown tooltip is hidden and the event is ignored. Returning true
    // still keeps the base class from showing a tooltip of its own.
    QToolTip::hideText();
    event->ignore();
    return true;
}

} // namespace norvo::ui
