/*
 * Draws the caption editor's preview in two layers. paintEvent draws the player's current frame,
 * fitted to the canvas, inside a rounded black frame. A child PreviewTextLayer draws the texts
 * over it. refreshTexts gives that layer the project's non-caption texts, then the editor state's
 * captions, plus the canvas, playhead and play state. It runs whenever the project, playhead, play
 * state or editor captions change. New player frames only trigger a repaint.
 */
#include "ui/captions/CaptionPreview.h"

#include "editor/AppModel.h"
#include "ui/captions/CaptionEditorState.h"
#include "ui/widgets/CanvasRect.h"
#include "ui/widgets/PictureDrawing.h"
#include "ui/widgets/PreviewTextLayer.h"

#include <QPainter>
#include <QPainterPath>

namespace norvo::ui {

CaptionPreview::CaptionPreview(CaptionEditorState& state, QWidget* parent)
    : QWidget(parent), state_(state), texts_(new PreviewTextLayer(this)) {
    setObjectName(QStringLiteral("captions.preview"));
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    editor::AppModel& model = state_.model();
    // Only a project change also repaints the frame, since the canvas it is fitted to may have
    // changed. The other observers only feed the text layer.
    const auto refresh = [this] {
        refreshTexts();
        update();
    };
    model.document().project.observe(this, refresh);
    model.playback().playhead.observe(this, [this] { refreshTexts(); });
    model.playback().isPlaying.observe(this, [this] { refreshTexts(); });
    state_.captions.observe(this, [this] { refreshTexts(); });
    model.player().observeFrames(this, [this] { update(); });
    refreshTexts();
}

void CaptionPreview::refreshTexts() {
    const editor::AppModel& model = state_.model();
    const FramblyProject& project = model.document().project();
    std::vector<TextOverlay> texts;
    for (const TextOverlay& block : project.texts)
        if (!block.isCaption) texts.push_back(block);
    texts.insert(texts.end(), state_.captions().begin(), state_.captions().end());
    texts_->setInputs({
        .texts = std::move(texts),
        .canvas = project.canvas,
        .playhead = model.playback().playhead(),
        .isPlaying = model.playback().isPlaying(),
    });
}

void CaptionPreview::resizeEvent(QResizeEvent*) {
    // The text layer always spans the whole widget, the same area the picture is fitted into.
    texts_->setGeometry(rect());
}

void CaptionPreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    frame.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(frame, Qt::black);
    // Clipping to the rounded path keeps the picture inside the frame's corners.
    painter.setClipPath(frame);
    const editor::AppModel& model = state_.model();
    drawFitted(painter, canvasRect(size(), model.document().project().canvas), model.player().currentFrame());
}

} // namespace norvo::ui
