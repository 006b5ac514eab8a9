#pragma once

#include "engine/build/BuiltVideo.h"
#include "engine/color/VisualRenderer.h"
#include "engine/text/TextRenderer.h"
#include "media/composite/FrameBandCanvas.h"

#include <QImage>
#include <QRect>
#include <QSizeF>

namespace norvo::engine {

// Draws what an export adds to each composited frame: the effects pass
// (blurred background and colour adjustments of the video scene on screen),
// then the text blocks visible at the frame's time, laid out on the nominal
// canvas and scaled to the frame. Keeps its colour buffers and measured text
// from one frame to the next; one frame at a time.
class ExportFrameDrawer {
public:
    // threadCount 0: one thread per usable core.
    ExportFrameDrawer(const BuiltVideo& built, QSizeF nominalCanvas, unsigned threadCount = 0);

    // Draws into `frame` (premultiplied ARGB of the render size) in place.
    // Throws VideoComposerError (export) when no painter can be opened on the
    // frame for its text.
    void draw(QImage& frame, double seconds);

    // What `draw` would do to a frame of this size at `seconds`: nothing,
    // only text (which `drawText` can put on the encoder's frame itself), or
    // an effect, which needs the canvas.
    enum class Drawing { nothing, onlyText, effects };
    Drawing drawingAt(QSize frame, double seconds) const;

    // Draws the text blocks visible at `seconds` on a writable 8-bit 4:2:0
    // BT.709 frame of the render size: they are drawn on a clear layer, and
    // the band of rows they cover is converted to a picture, the layer laid
    // over it and the band converted back; the other rows stay as they are.
    void drawText(AVFrame& frame, QSize size, double seconds);

private:
    bool showsText(double seconds) const;
    void drawTexts(QImage& frame, double seconds);

    const BuiltVideo& built_;
    QSizeF nominalCanvas_;
    VisualRenderer::Context context_;
    TextRenderer::Cache textCache_;
    QImage textLayer_; // clear but for the rows in `textRows_`
    QRect textRows_;   // the rows the last text drawn on the layer covers
    media::FrameBandCanvas band_;
};

} // namespace norvo::engine
