#pragma once

#include <QImage>

namespace norvo::engine {

// A soft black shadow of whatever `mask` draws: its alpha blurred with a
// Gaussian of `sigma` pixels and scaled by `strength`. The result has the
// mask's size plus `margin` pixels on every side.
QImage blurredShadow(const QImage& mask, double sigma, int margin, double strength);

} // namespace norvo::engine
