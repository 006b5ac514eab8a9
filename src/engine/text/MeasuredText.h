#pragma once

#include "engine/text/StyledText.h"

#include <QPainterPath>
#include <QRectF>
#include <QTextLayout>

#include <memory>

class QPainter;

namespace norvo::engine {

// Styled text laid out in lines for one width. Built once and drawn many
// times: the layout, the glyph outlines and the height are kept.
class MeasuredText {
public:
    MeasuredText(const StyledText& styled, double width);
    MeasuredText(const MeasuredText&) = delete;
    MeasuredText& operator=(const MeasuredText&) = delete;

    // The height of all lines, rounded up to a whole point.
    double height() const { return height_; }

    // Draws the lines that fit in `rect` (top-aligned), filled and, when the
    // style has one, outlined.
    void draw(QPainter& painter, const QRectF& rect) const;

private:
    StyledText styled_;
    QTextLayout layout_;
    double width_ = 1;
    double height_ = 0;
    double exactHeight_ = 0;
};

} // namespace norvo::engine
