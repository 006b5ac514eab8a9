/*
 * Draws and drives the colour swatch. The constructor shows the binding's colour and connects
 * refresh to each of the binding's sources. A click opens a non-native colour dialog, and an
 * accepted colour goes through pick into the binding. paintEvent draws only the cached color_,
 * over a checkerboard when it is translucent, so a repaint never reads the model; refresh is the
 * one place the cache is set from the binding.
 */
#include "ui/inspector/ColorWell.h"

#include "ui/widgets/SystemColors.h"

#include <QColorDialog>
#include <QPainter>
#include <QPainterPath>

namespace norvo::ui {

namespace {

constexpr double wellCornerRadius = 5;
constexpr int checkerSquare = 6;

// The grey and white squares that show through a colour's transparency.
void paintChecker(QPainter& painter, const QRect& area) {
    painter.fillRect(area, Qt::white);
    // Squares step from the area's top-left corner, and a square is grey when its column plus row
    // count is odd: with 6-pixel squares the square at offset (6, 0) is grey and the one at (0, 0)
    // stays white. Squares at the right and bottom edges are clipped to the area.
    for (int y = area.top(); y <= area.bottom(); y += checkerSquare)
        for (int x = area.left(); x <= area.right(); x += checkerSquare)
            if (((x - area.left()) / checkerSquare + (y - area.top()) / checkerSquare) % 2 == 1)
                painter.fillRect(QRect(x, y, checkerSquare, checkerSquare).intersected(area),
                                 QColor(204, 204, 204));
}

} // namespace

ColorWell::ColorWell(const QString& title, Binding<QColor> binding, Opacity opacity, QWidget* parent)
    : QAbstractButton(parent), title_(title), binding_(std::move(binding)), opacity_(opacity) {
    setObjectName(QStringLiteral("colorWell"));
    setAccessibleName(title);
    setToolTip(title);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Run once here so the swatch starts on the stored colour before any source has changed.
    refresh();
    connect(this, &QAbstractButton::clicked, this, &ColorWell::openPicker);
    for (const editor::ChangeSignal* source : binding_.sources())
        connect(source, &editor::ChangeSignal::changed, this, &ColorWell::refresh);
}

void ColorWell::refresh() {
    const QColor stored = binding_.get();
    // An unchanged colour is skipped, so unrelated changes to the sources cause no repaint and no
    // new description.
    if (stored == color_) return;
    color_ = stored;
    // The accessible description spells the colour in hex and includes alpha only when the well
    // offers opacity.
    setAccessibleDescription(color_.name(offersOpacity() ? QColor::HexArgb : QColor::HexRgb));
    update();
}

void ColorWell::openPicker() {
    // One picker per well: a second click brings the open one forward instead of making another.
    // picker_ is a QPointer, so it becomes null once the dialog deletes itself on close.
    if (picker_ != nullptr && picker_->isVisible()) {
        picker_->raise();
        picker_->activateWindow();
        return;
    }
    // The picker is the application's own rather than the desktop's, so it
    // looks and behaves the same everywhere.
    auto* picker = new QColorDialog(binding_.get(), this);
    picker->setObjectName(QStringLiteral("colorPicker"));
    picker->setWindowTitle(title_);
    picker->setOption(QColorDialog::DontUseNativeDialog);
    picker->setOption(QColorDialog::ShowAlphaChannel, offersOpacity());
    picker->setAttribute(Qt::WA_DeleteOnClose);
    // Only colorSelected is connected, so a cancelled dialog writes nothing.
    connect(picker, &QColorDialog::colorSelected, this, &ColorWell::pick);
    picker_ = picker;
    picker->open();
}

void ColorWell::pick(const QColor& color) {
    // A picker can still be accepted after the well has been disabled; such a pick is dropped.
    if (!isEnabled()) return;
    binding_.set(color);
    // Shows what the binding now reads rather than the picked colour, in case the binding changed
    // the value on the way in.
    refresh();
}

void ColorWell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel outline on pixel centres so it draws sharply.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(frame, wellCornerRadius, wellCornerRadius);

    painter.save();
    painter.setClipPath(outline);
    // The checkerboard is only needed when the colour lets it show through.
    if (color_.alpha() < 255) paintChecker(painter, rect());
    painter.fillRect(rect(), color_);
    painter.restore();

    QColor edge = palette().color(QPalette::WindowText);
    edge.setAlphaF(isEnabled() ? 0.35F : 0.15F);
    painter.setPen(QPen(edge, 1));
    painter.drawPath(outline);
    if (hasFocus()) {
        painter.setPen(QPen(accentColor(palette()), 2));
        // The focus ring sits one pixel inside the outline, with its corner radius reduced to
        // match.
        painter.drawRoundedRect(frame.adjusted(1, 1, -1, -1), wellCornerRadius - 1, wellCornerRadius - 1);
    }
    // A disabled well is washed with half the window colour over its whole shape.
    if (!isEnabled()) painter.fillPath(outline, withOpacity(palette().color(QPalette::Window), 0.5));
}

} // namespace norvo::ui
