#pragma once

#include <QColor>

namespace norvo::editor::test {

// Whether `color` is mostly red, or mostly blue.
inline bool isRed(QColor color) {
    return color.red() > 150 && color.green() < 100 && color.blue() < 100;
}
inline bool isBlue(QColor color) {
    return color.blue() > 150 && color.red() < 100 && color.green() < 100;
}

} // namespace norvo::editor::test
