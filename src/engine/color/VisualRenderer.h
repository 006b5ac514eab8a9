#pragma once

#include "core/project/Scene.h"
#include "core/project/VisualAdjustments.h"
#include "engine/color/BlurredBackground.h"
#include "engine/color/ColorPass.h"
#include "engine/color/ColorProgram.h"
#include "engine/color/ColorStages.h"
#include "engine/color/ParallelRows.h"

#include <QImage>
#include <QRectF>

#include <mutex>

namespace norvo::engine::VisualRenderer {

// Images in and out are premultiplied 32-bit ARGB (QImage::Format_ARGB32_Premultiplied);
// other formats are converted on the way in. Geometry is y down.

// What image work runs on: a pool of threads and the tables and buffers kept
// from one picture to the next. Writers make their own, so that a run of
// frames reuses its buffers; everything else may share `context()`. Calls on
// one context from several threads at once are taken one after the other.
class Context {
public:
    // threadCount 0 means one thread per usable core.
    explicit Context(unsigned threadCount = 0);

    unsigned threadCount() const { return rows_.threadCount(); }

    // The colour stages over `source` into `target`: the same size, and it
    // may be the same image.
    void applyStages(const QImage& source, QImage& target, const ColorStageList& stages);

    // `frame` in place: outside `foreground` (frame pixels; more than 1 pixel
    // wide and high) the frame becomes the blurred (`radius`), dimmed cover
    // of its own foreground part; then the stages run over the whole frame.
    void applyOverBlurredBackground(QImage& frame, const QRectF& foreground, double radius, double dim,
                                    const ColorStageList& stages);

    // Fills `canvas` with the blurred (`radius`), dimmed cover of `source`.
    void drawBlurredCover(const QImage& source, QImage& canvas, double radius, double dim);

private:
    std::mutex mutex_;
    ParallelRows rows_;
    ColorProgram program_;
    ColorProgram noStages_;
    ColorPass pass_;
    BlurredBackground background_;
};

// The process's shared context on every usable core, made on first use.
Context& context();

// `image` with the colour adjustments applied. A neutral set (after values
// that are not numbers count as neutral) returns `image` itself.
QImage adjusted(const QImage& image, const VisualAdjustments& adjustments,
                Context& context = VisualRenderer::context());

// A scene's still source: turned clockwise by the scene's rotation, mirrored
// left to right and then top to bottom as the flips say, cropped to the crop
// fractions measured from the top-left corner (cut back to the picture), then
// colour-adjusted. A crop wholly outside the picture gives a null image.
QImage preparedSource(const QImage& image, const Scene& scene, Context& context = VisualRenderer::context());

// Standard deviation in pixels of a blurred background on a canvas of
// width × height for a scene's background blur amount.
double backgroundBlurRadius(double amount, int width, int height);

// A canvas of `size` covered by `source` scaled to fill it and centred,
// blurred by `radius` and darkened by a black layer of alpha `dim` (none
// when dim is not above 0).
QImage blurredCover(const QImage& source, QSize size, double radius, double dim,
                    Context& context = VisualRenderer::context());

} // namespace norvo::engine::VisualRenderer
