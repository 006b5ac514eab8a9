#pragma once

#include "engine/color/ParallelRows.h"
#include "engine/color/PixelVector.h"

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

    // Every point of the coarse grid through `map`, into `mapped`: `map`
    // takes linear light with straight alpha, alpha 0…255 in the last lane,
    // and gives four floats. Sampling the mapped grid then maps the smooth
    // cover once per grid point rather than once per pixel.
    template <class Map> void mapGrid(std::vector<float>& mapped, const Map& map) const {
        mapped.resize(grid_.size());
        for (std::size_t k = 0; k < grid_.size(); k += 4) {
            Pixel px = loadPixel(&grid_[k]);
            const float a = px[3];
            if (a < 1) px = a > 0 ? px / Pixel{a, a, a, 1} : splat(0);
            px[3] = a * 255;
            storePixel(&mapped[k], map(px));
        }
    }

    // The four floats per pixel of a grid mapped by mapGrid, sampled smoothly
    // along canvas row y from column x0 up to x1 (x0 < x1). `scratch` is the
    // caller's, so that threads can sample at once.
    void sampleMappedRow(const std::vector<float>& mapped, int y, int x0, int x1, float* out,
                         std::vector<float>& scratch) const;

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
