#pragma once

#include "core/project/Presets.h"
#include "core/project/TextOverlay.h"

#include <QWidget>

#include <vector>

namespace norvo::ui {

// The project's text blocks drawn over the canvas: every block whose time
// span holds the playhead, in project order, styled, measured and placed in
// canvas pixels by the text renderer exactly as the export burns them in, and
// scaled into the canvas rectangle. Animated while the project plays, at rest
// otherwise. Nothing is kept between paints: the visible blocks are measured
// afresh each time. It is transparent and takes no clicks, so they reach the
// views beneath.
class PreviewTextLayer final : public QWidget {
public:
    struct Inputs {
        std::vector<TextOverlay> texts;
        CanvasPreset canvas = CanvasPreset::portrait;
        double playhead = 0;
        bool isPlaying = false;
    };

    explicit PreviewTextLayer(QWidget* parent = nullptr);

    const Inputs& inputs() const { return inputs_; }
    // Takes new inputs and repaints.
    void setInputs(Inputs inputs);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Inputs inputs_;
};

} // namespace norvo::ui
