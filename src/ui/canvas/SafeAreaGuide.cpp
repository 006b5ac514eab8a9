/*
 * Draws the safe-area guide and hides it from assistive technology. guideRect shrinks the canvas
 * rectangle by the preset's fractional margins. paintEvent turns that rectangle into one stroked
 * dash shape, painted twice as a black shadow and once in white. setCanvas repaints only when the
 * preset changes. The first guide built installs an accessibility factory that reports every guide
 * as invisible and unfocusable.
 */
#include "ui/canvas/SafeAreaGuide.h"

#include "ui/widgets/CanvasRect.h"
#include "ui/widgets/SystemColors.h"

#include <QAccessibleWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <cmath>

namespace norvo::ui {

namespace {

// Assistive technology is told the guide is not there to be seen.
class HiddenAccessible final : public QAccessibleWidget {
public:
    explicit HiddenAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::NoRole) {}
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = true;
        state.focusable = false;
        return state;
    }
};

QAccessibleInterface* hiddenGuide(const QString&, QObject* object) {
    // Any other object gets null, which leaves it to Qt's other factories.
    if (auto* guide = dynamic_cast<SafeAreaGuide*>(object)) return new HiddenAccessible(guide);
    return nullptr;
}

} // namespace

SafeAreaGuide::SafeAreaGuide(QWidget* parent) : QWidget(parent) {
    // The static makes the factory install once per process, when the first guide is built; the
    // comma operator yields true to initialise it.
    static const bool installed = (QAccessible::installFactory(&hiddenGuide), true);
    (void)installed;
    setObjectName(QStringLiteral("canvas.safe-area"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void SafeAreaGuide::setCanvas(CanvasPreset canvas) {
    if (canvas == canvas_) return;
    canvas_ = canvas;
    update();
}

QRectF SafeAreaGuide::guideRect(QSizeF viewSize, CanvasPreset canvas) {
    const QRectF picture = canvasRect(viewSize, canvas);
    const SafeArea margins = safeArea(canvas);
    // Margins are fractions of the picture: with left 0.1 and right 0.05 on a 400-point-wide
    // picture, the guide starts 40 points in and is 340 wide.
    return {picture.left() + picture.width() * margins.left, picture.top() + picture.height() * margins.top,
            picture.width() * (1 - margins.left - margins.right),
            picture.height() * (1 - margins.top - margins.bottom)};
}

// The dashes are made once as a shape, so that the shadow spreads around
// exactly the drawn dashes.
void SafeAreaGuide::paintEvent(QPaintEvent*) {
    // Each edge on a pixel's centre, so that the dashes stay crisp whatever
    // the canvas's size.
    const auto centred = [](double v) { return std::floor(v) + 0.5; };
    const QRectF guide = guideRect(size(), canvas_);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(QPointF(centred(guide.left()), centred(guide.top())),
                                  QPointF(centred(guide.right()), centred(guide.bottom()))),
                           cornerRadius, cornerRadius);
    QPainterPathStroker stroker;
    stroker.setWidth(lineWidth);
    stroker.setCapStyle(Qt::FlatCap);
    // Dash lengths count in units of the line width, so 7 and 5 points become about 4.67 and 3.33.
    stroker.setDashPattern({dashLength / lineWidth, gapLength / lineWidth});
    const QPainterPath dashes = stroker.createStroke(outline);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor shadow = withOpacity(Qt::black, shadowOpacity);
    // The wider, fainter stroke goes first and the narrower, darker one over it, so the shadow
    // fades outward; the white fill of the dash shape is last.
    painter.strokePath(dashes, QPen(withOpacity(shadow, 0.35), 4 * shadowRadius));
    painter.strokePath(dashes, QPen(withOpacity(shadow, 0.6), 2 * shadowRadius));
    painter.fillPath(dashes, withOpacity(Qt::white, lineOpacity));
}

} // namespace norvo::ui
