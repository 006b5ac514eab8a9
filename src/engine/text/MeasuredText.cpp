/*
 * Lays out styled text into lines once, in the constructor, with QTextLayout on a 72-dpi image so
 * that point sizes equal pixels; draw replays that layout. Lines are stacked with lineSpacing
 * between them, and the height is their total rounded up. Drawing either paints glyph runs
 * directly, or gathers every glyph outline into one path that is filled and then stroked.
 */
#include "engine/text/MeasuredText.h"

#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTextLine>

#include <cmath>

namespace norvo::engine {

namespace {

// Text is measured in points: one point is one canvas pixel. A 72-dpi paint
// device makes the font's point size equal its pixel size.
QPaintDevice* pointDevice() {
    // thread_local gives each thread its own device, so layouts on different threads never share
    // one image.
    thread_local QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        // 2835 dots per metre is 72 dots per inch (72 / 0.0254 ≈ 2834.6).
        image.setDotsPerMeterX(2835);
        image.setDotsPerMeterY(2835);
        return image;
    }();
    return &device;
}

} // namespace

MeasuredText::MeasuredText(const StyledText& styled, double width)
    : styled_(styled), layout_(styled.text, styled.font, pointDevice()), width_(std::max(width, 1.0)) {
    layout_.setTextOption(styled_.option);
    layout_.setCacheEnabled(true);
    layout_.beginLayout();
    double y = 0;
    bool first = true;
    for (QTextLine line = layout_.createLine(); line.isValid(); line = layout_.createLine()) {
        line.setLineWidth(width_);
        // Spacing goes only between lines: two 20-point lines with a spacing of 4 give 44.
        if (!first) y += styled_.lineSpacing;
        line.setPosition(QPointF(0, y));
        y += line.height();
        first = false;
    }
    layout_.endLayout();
    exactHeight_ = std::max(y, 0.0);
    // E.g. an exact height of 43.2 is reported as 44.
    height_ = std::ceil(exactHeight_);
}

void MeasuredText::draw(QPainter& painter, const QRectF& rect) const {
    const double strokeWidth = styled_.strokeWidth();
    QPainterPath outline;
    for (int i = 0; i < layout_.lineCount(); ++i) {
        const QTextLine line = layout_.lineAt(i);
        // The half-point tolerance lets a line that overshoots the rectangle only by rounding
        // still be drawn.
        if (line.position().y() + line.height() > rect.height() + 0.5)
            break; // lines that do not fit are left out
        for (const QGlyphRun& run : line.glyphRuns()) {
            // Stroked text collects its outlines into a single path so that it can be filled and
            // stroked in two passes after the loop.
            if (strokeWidth > 0) {
                const QRawFont font = run.rawFont();
                const QList<quint32> glyphs = run.glyphIndexes();
                const QList<QPointF> positions = run.positions();
                for (qsizetype g = 0; g < glyphs.size(); ++g)
                    outline.addPath(font.pathForGlyph(glyphs[g]).translated(rect.topLeft() + positions[g]));
            } else {
                painter.setPen(styled_.color);
                painter.drawGlyphRun(rect.topLeft(), run);
            }
        }
    }
    if (strokeWidth > 0) {
        // The fill comes first; the round-joined stroke is then drawn over the outline, covering
        // part of the fill.
        painter.fillPath(outline, styled_.color);
        painter.strokePath(
            outline, QPen(styled_.stroke->color, strokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
}

} // namespace norvo::engine
