#pragma once

#include <QRectF>

namespace norvo::engine {

// A time span during which the export pass draws a blurred copy of the picture
// behind a video scene fitted over a blurred background.
struct BlurRegion {
    double start = 0;  // the scene placement's start, timeline seconds
    double end = 0;    // start + the placement's duration
    QRectF foreground; // the part of the render canvas the fitted picture covers, y down
    double amount = 0; // the scene's background blur
    double dim = 0;    // the scene's background dim

    friend bool operator==(const BlurRegion&, const BlurRegion&) = default;
};

} // namespace norvo::engine
