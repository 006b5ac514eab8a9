#pragma once

#include <QColor>
#include <QPalette>

namespace norvo::ui {

// The named colours of the interface. The plain hues are fixed; the label
// shades and the accent follow the palette.

inline QColor systemGreen() {
    return {52, 199, 89};
}
inline QColor systemOrange() {
    return {255, 149, 0};
}
inline QColor systemRed() {
    return {255, 59, 48};
}
inline QColor systemPurple() {
    return {175, 82, 222};
}
inline QColor systemTeal() {
    return {48, 176, 199};
}

// `color` with its opacity multiplied by `opacity`.
inline QColor withOpacity(QColor color, double opacity) {
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}

// Text of lesser weight: labels, readings.
inline QColor secondaryColor(const QPalette& palette) {
    return withOpacity(palette.color(QPalette::WindowText), 0.5);
}
// Hints, such as the prompts of empty tracks.
inline QColor tertiaryColor(const QPalette& palette) {
    return withOpacity(palette.color(QPalette::WindowText), 0.3);
}
inline QColor accentColor(const QPalette& palette) {
    return palette.color(QPalette::Highlight);
}

} // namespace norvo::ui
