#pragma once

#include "core/project/TextOverlay.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QTextOption>

#include <optional>

namespace norvo::engine {

// A text block's text with its whole style: the counterpart of an attributed
// string. The stroke is present only for a positive stroke width; its width is
// a percentage of the font size, and the glyphs are both filled and outlined.
struct StyledText {
    struct Stroke {
        QColor color;
        double widthPercent = 0;
    };

    QString text; // line breaks as U+2028 so the layout breaks there
    QFont font;   // tracking is the font's absolute letter spacing
    QTextOption option;
    QColor color;
    double lineSpacing = 0;
    std::optional<Stroke> stroke;

    // Outline pen width in points.
    double strokeWidth() const { return stroke ? stroke->widthPercent * font.pointSizeF() / 100.0 : 0.0; }
};

QColor toQColor(const RGBAColor& color);

StyledText styledText(const TextOverlay& block);

} // namespace norvo::engine
