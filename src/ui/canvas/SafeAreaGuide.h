#pragma once

#include "core/project/Presets.h"

#include <QRectF>
#include <QSizeF>
#include <QWidget>

namespace norvo::ui {

// The safe-area guide over the canvas: the part of the picture that no
// platform's buttons and captions cover, as the canvas preset's margins say,
// drawn as a dashed rounded rectangle (white, 1.5 points wide, 7 points drawn
// and 5 skipped, radius 8) over a faint black shadow so that it shows on any
// picture. It covers the canvas, takes no clicks and is hidden from
// assistive technology.
class SafeAreaGuide final : public QWidget {
public:
    static constexpr double cornerRadius = 8;
    static constexpr double lineWidth = 1.5;
    static constexpr double lineOpacity = 0.9;
    static constexpr double dashLength = 7;
    static constexpr double gapLength = 5;
    static constexpr double shadowOpacity = 0.65;
    static constexpr double shadowRadius = 1;

    explicit SafeAreaGuide(QWidget* parent = nullptr);

    CanvasPreset canvas() const { return canvas_; }
    void setCanvas(CanvasPreset canvas);

    // The guide's rectangle in a canvas view of `viewSize`: the canvas
    // rectangle less the preset's margins.
    static QRectF guideRect(QSizeF viewSize, CanvasPreset canvas);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CanvasPreset canvas_ = CanvasPreset::portrait;
};

} // namespace norvo::ui
