#pragma once

#include <QFont>
#include <QFontDatabase>

#include <algorithm>
#include <cmath>

namespace norvo::ui {

// The small text styles of the interface, derived from the widget's font.

// `font` scaled by `factor`, whether its size is in points or pixels.
inline QFont scaledFont(QFont font, double factor) {
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * factor);
    else if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(font.pixelSize() * factor))));
    return font;
}

// Larger headings, such as the title of an empty state; semibold.
inline QFont title2Font(const QFont& font) {
    QFont title = scaledFont(font, 1.3);
    title.setWeight(QFont::DemiBold);
    return title;
}

// Short notes a little below the body text, such as those under a control.
inline QFont calloutFont(const QFont& font) {
    return scaledFont(font, 0.92);
}

// Captions: track titles, prompts.
inline QFont captionFont(const QFont& font) {
    return scaledFont(font, 0.85);
}

// Section titles of the inspector panels.
inline QFont headlineFont(const QFont& font) {
    QFont bold = font;
    bold.setWeight(QFont::Bold);
    return bold;
}

// Titles of small boxes, such as the selection summary.
inline QFont subheadlineFont(const QFont& font) {
    QFont semibold = scaledFont(font, 0.92);
    semibold.setWeight(QFont::DemiBold);
    return semibold;
}

// `font` with digits of equal width, for readings that change while shown.
inline QFont monospacedDigitsFont(QFont font) {
    font.setFamilies(QFontDatabase::systemFont(QFontDatabase::FixedFont).families());
    font.setStyleHint(QFont::Monospace);
    return font;
}

// The smallest text: readings, ruler labels.
inline QFont caption2Font(const QFont& font) {
    return scaledFont(font, 0.8);
}

} // namespace norvo::ui
