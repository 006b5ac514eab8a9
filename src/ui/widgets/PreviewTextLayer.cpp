#include "ui/widgets/PreviewTextLayer.h"

#include "engine/text/TextRenderer.h"
#include "ui/widgets/CanvasRect.h"

#include <QPainter>

namespace norvo::ui {

PreviewTextLayer::PreviewTextLayer(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("canvas.texts"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void PreviewTextLayer::setInputs(Inputs inputs) {
    inputs_ = std::move(inputs);
    update();
}

// One unit is one canvas pixel from here on; the renderer measures on its own
// device, so lines break as in the export whatever the view's scale.
void PreviewTextLayer::paintEvent(QPaintEvent*) {
    const QSizeF canvas = canvasPixelSize(inputs_.canvas);
    const QRectF r = canvasRect(size(), inputs_.canvas);
    if (r.isEmpty() || inputs_.texts.empty()) return;
    QPainter painter(this);
    painter.translate(r.topLeft());
    painter.scale(r.width() / canvas.width(), r.height() / canvas.height());
    engine::TextRenderer::draw(inputs_.texts, inputs_.playhead, painter, canvas, inputs_.isPlaying);
}

} // namespace norvo::ui
