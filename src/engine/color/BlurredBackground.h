#pragma once

#include "engine/color/ParallelRows.h"

#include <QImage>
#include <QRectF>

#include <vector>

namespace norvo::engine {

// The blurred cover of part of a picture, drawn behind a fitted picture: the
// part is scaled to cover the whole canvas and centred on it, its edge pixels
// repeated outwards, blurred with a Gaussian of the given standard deviation
// and darkened by a black layer of alpha `dim`. It is worked out once on a
// coarse grid in linear light (a wide blur needs no more detail than that)
// and sampled smoothly for each canvas pixel. Buffers are kept for the next
// picture.
class BlurredBackground {
public:
    // `source` is premultiplied 32-bit ARGB; `region` is in its pixels, y
    // down, and must be more than 1 pixel wide and high.
    void prepare(const QImage& source, const QRectF& region, int canvasWidth, int canvasHeight, double radius,
                 double dim, ParallelRows& rows);

    // Linear-light, premultiplied blue, green, red and alpha (0…1), four
    // floats per pixel, of canvas row y from column x0 up to x1 (x0 < x1).
    // `scratch` is the caller's, so that threads can sample at once.
    void sampleRow(int y, int x0, int x1, float* out, std::vector<float>& scratch) const;

private:
    void reduce(const QImage& source, int x0, int y0, int width, int height, ParallelRows& rows);
    void fillGrid(const QRectF& region, int x0, int y0, double scale, double shiftX, double shiftY,
                  ParallelRows& rows);
    void blurGrid(double sigma, double dim, ParallelRows& rows);

    int factor_ = 1;    // canvas pixels per grid cell
    int margin_ = 0;    // grid cells outside the canvas on each side
    int reduction_ = 1; // source pixels per reduced pixel
    int reducedWidth_ = 0, reducedHeight_ = 0;
    int gridWidth_ = 0, gridHeight_ = 0;
    std::vector<float> reduced_, grid_, pass_, kernel_;
    std::vector<int> columnCell_,
        canvasCell_; // grid columns to reduced columns; canvas columns to grid columns
    std::vector<float> columnWeight_, canvasWeight_;
};

} // namespace norvo::engine
