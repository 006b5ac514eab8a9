/*
 * Fills a canvas with a blurred, dimmed, cover-scaled copy of a source region, working in linear,
 * premultiplied light. prepare must run first. It box-averages the region down (reduce), samples
 * that onto a coarse grid that covers the canvas plus a margin (fillGrid), then blurs the grid
 * with a separable Gaussian and lays the dim layer over it (blurGrid). sampleMappedRow then reads
 * canvas rows from a grid of the same layout by bilinear interpolation, using the per-column cells
 * and weights prepare stored. Each stage runs its rows in parallel through ParallelRows.
 */
#include "engine/color/BlurredBackground.h"

#include "core/values/Clamp.h"
#include "engine/color/PixelVector.h"
#include "engine/color/SrgbTransfer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace norvo::engine {

namespace {

// Linear-light, premultiplied blue, green, red and alpha of one
// premultiplied 32-bit pixel.
inline void linearPixel(std::uint32_t p, const std::array<float, 256>& linear, float* out) {
    // In a 32-bit pixel, alpha is the top byte, followed by red, green and blue.
    const std::uint32_t a = p >> 24;
    const std::uint32_t r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
    // Opaque and fully transparent pixels skip the un-premultiply step.
    if (a == 255) {
        out[0] = linear[b], out[1] = linear[g], out[2] = linear[r], out[3] = 1;
    } else if (a == 0) {
        out[0] = out[1] = out[2] = out[3] = 0;
    } else {
        // The linear table expects unpremultiplied bytes, so each channel is divided by alpha with
        // rounding and capped at 255 to stay inside the table, then multiplied back. With a = 128
        // and c = 64, this gives (16320 + 64) / 128 = 128.
        const auto plain = [a](std::uint32_t c) {
            return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a);
        };
        const float alpha = a / 255.0f;
        out[0] = linear[plain(b)] * alpha, out[1] = linear[plain(g)] * alpha,
        out[2] = linear[plain(r)] * alpha;
        out[3] = alpha;
    }
}

// Bilinear position on a grid of `size` cells: cell index and weight of the
// next cell, kept inside the grid.
inline void gridPosition(double u, int size, int& cell, float& weight) {
    // The cell is capped at size - 2 so that cell + 1 is always inside the grid. With size 5 and u
    // = 4.0, the cell is 3 and the weight is 1.
    u = clamped(u, 0, size - 1);
    cell = std::min(static_cast<int>(u), std::max(size - 2, 0));
    weight = static_cast<float>(u - cell);
    if (size == 1) weight = 0;
}

} // namespace

void BlurredBackground::prepare(const QImage& source, const QRectF& region, int canvasWidth, int canvasHeight,
                                double radius, double dim, ParallelRows& rows) {
    // Source pixels whose centres lie inside the region.
    const int x0 = std::clamp(static_cast<int>(std::ceil(region.left() - 0.5)), 0, source.width() - 1);
    const int y0 = std::clamp(static_cast<int>(std::ceil(region.top() - 0.5)), 0, source.height() - 1);
    // The ends are exclusive and kept at least one pixel past the start, so the range is never
    // empty. A left edge of 10.3 starts at pixel 10 (centre 10.5); a right edge of 20.7 ends after
    // pixel 20.
    const int x1 = std::clamp(static_cast<int>(std::ceil(region.right() - 0.5)), x0 + 1, source.width());
    const int y1 = std::clamp(static_cast<int>(std::ceil(region.bottom() - 0.5)), y0 + 1, source.height());

    // The larger ratio makes the region cover the canvas, and the overflow is cropped evenly by a
    // negative shift. For a 1920×1080 canvas and a 1000×1000 region, the scale is 1.92 and shiftY
    // is -420.
    const double scale = std::max(canvasWidth / region.width(), canvasHeight / region.height());
    const double shiftX = (canvasWidth - region.width() * scale) * 0.5;
    const double shiftY = (canvasHeight - region.height() * scale) * 0.5;
    const double sigma = clamped(radius, 0, 2.0 * std::max(canvasWidth, canvasHeight));

    // Work on a grid about sigma / 2 canvas pixels apart, fed from the source
    // averaged down to about the same spacing. The box averages and the two
    // bilinear samplings blur a little already; the grid's own Gaussian makes
    // up the rest.
    factor_ = std::max(1, static_cast<int>(sigma / 2));
    // factor_ is the grid spacing in canvas pixels, and reduction_ is the number of source pixels
    // per reduced pixel, chosen so that both spacings match. With sigma 40 and scale 2, factor_ is
    // 20, reduction_ is 10 and step is 20.
    reduction_ = std::max(1, static_cast<int>(std::lround(factor_ / scale)));
    const double step = reduction_ * scale; // canvas pixels between reduced pixels
    // Gaussian variances add, so the blur the sampling already gives is subtracted. Bilinear
    // interpolation adds a triangle of variance step²/6, and the box average adds step²/12. For
    // sigma 40, step 20 and factor 20, about 167 is already there, leaving a grid sigma of about
    // 1.89 cells.
    double already = step * step / 6;
    if (reduction_ > 1) already += step * step / 12;
    if (factor_ > 1) already += factor_ * factor_ / 6.0;
    const double gridSigma = std::sqrt(std::max(sigma * sigma - already, 0.0)) / factor_;
    // The margin covers the kernel's reach of 3 grid sigmas plus the interpolation's neighbour
    // cells beyond the canvas edges.
    margin_ = static_cast<int>(std::ceil(3 * gridSigma)) + 2;
    gridWidth_ = (canvasWidth + factor_ - 1) / factor_ + 2 * margin_;
    gridHeight_ = (canvasHeight + factor_ - 1) / factor_ + 2 * margin_;

    reduce(source, x0, y0, x1 - x0, y1 - y0, rows);
    fillGrid(region, x0, y0, scale, shiftX, shiftY, rows);
    blurGrid(gridSigma, dim, rows);

    // Per-column grid cells and weights are computed once here, so sampleMappedRow can reuse them
    // for every row.
    canvasCell_.resize(canvasWidth);
    canvasWeight_.resize(canvasWidth);
    for (int x = 0; x < canvasWidth; ++x)
        gridPosition((x + 0.5) / factor_ + margin_ - 0.5, gridWidth_, canvasCell_[x], canvasWeight_[x]);
}

void BlurredBackground::reduce(const QImage& source, int x0, int y0, int width, int height,
                               ParallelRows& rows) {
    const int n = reduction_;
    // The division rounds up, so the last reduced column may average fewer pixels; the count below
    // divides by the real number. A width of 25 with n = 10 gives 3 columns, and the last one
    // averages 5 pixels.
    reducedWidth_ = (width + n - 1) / n;
    reducedHeight_ = (height + n - 1) / n;
    reduced_.resize(static_cast<std::size_t>(reducedWidth_) * reducedHeight_ * 4);
    const auto& linear = linearFromByte();
    // Each task writes only its own rows of reduced_.
    rows.run(reducedHeight_, rows.chunkFor(reducedHeight_, 4), [&](int begin, int end, unsigned) {
        for (int ry = begin; ry < end; ++ry) {
            float* out = &reduced_[static_cast<std::size_t>(ry) * reducedWidth_ * 4];
            std::fill(out, out + reducedWidth_ * 4, 0.0f);
            const int sy0 = y0 + ry * n, sy1 = std::min(sy0 + n, y0 + height);
            for (int sy = sy0; sy < sy1; ++sy) {
                // The source must be a 32-bit premultiplied image, since each scan line is read as
                // 32-bit pixels from column x0.
                const auto* line = reinterpret_cast<const std::uint32_t*>(source.constScanLine(sy)) + x0;
                for (int rx = 0; rx < reducedWidth_; ++rx) {
                    float* cell = out + rx * 4;
                    const int sx1 = std::min((rx + 1) * n, width);
                    for (int sx = rx * n; sx < sx1; ++sx) {
                        float p[4];
                        linearPixel(line[sx], linear, p);
                        cell[0] += p[0], cell[1] += p[1], cell[2] += p[2], cell[3] += p[3];
                    }
                }
            }
            for (int rx = 0; rx < reducedWidth_; ++rx) {
                const int count = (std::min((rx + 1) * n, width) - rx * n) * (sy1 - sy0);
                const float inverse = 1.0f / static_cast<float>(count);
                for (int c = 0; c < 4; ++c)
                    out[rx * 4 + c] *= inverse;
            }
        }
    });
}

void BlurredBackground::fillGrid(const QRectF& region, int x0, int y0, double scale, double shiftX,
                                 double shiftY, ParallelRows& rows) {
    // Where each grid cell's centre falls in the reduced source.
    const auto sourcePosition = [&](int cell, double regionStart, int pixelStart, double shift, int size,
                                    int& index, float& weight) {
        // A grid cell's centre in canvas pixels is mapped back through the shift and scale to
        // source pixels, then to reduced-pixel coordinates. The -0.5 lines it up with reduced
        // pixel centres.
        const double canvas = (cell - margin_ + 0.5) * factor_;
        const double pixel = regionStart + (canvas - shift) / scale;
        gridPosition((pixel - pixelStart) / reduction_ - 0.5, size, index, weight);
    };
    std::vector<int>& cells = columnCell_;
    std::vector<float>& weights = columnWeight_;
    cells.resize(gridWidth_);
    weights.resize(gridWidth_);
    for (int i = 0; i < gridWidth_; ++i)
        sourcePosition(i, region.left(), x0, shiftX, reducedWidth_, cells[i], weights[i]);

    grid_.resize(static_cast<std::size_t>(gridWidth_) * gridHeight_ * 4);
    rows.run(gridHeight_, rows.chunkFor(gridHeight_, 4), [&](int begin, int end, unsigned) {
        for (int j = begin; j < end; ++j) {
            int row;
            float wy;
            sourcePosition(j, region.top(), y0, shiftY, reducedHeight_, row, wy);
            const float* r0 = &reduced_[static_cast<std::size_t>(row) * reducedWidth_ * 4];
            // A reduced image only one row high uses that row as both neighbours; columns below do
            // the same.
            const float* r1 = reducedHeight_ > 1 ? r0 + reducedWidth_ * 4 : r0;
            float* out = &grid_[static_cast<std::size_t>(j) * gridWidth_ * 4];
            for (int i = 0; i < gridWidth_; ++i) {
                const int k = cells[i] * 4;
                const int k1 = reducedWidth_ > 1 ? k + 4 : k;
                const float wx = weights[i];
                for (int c = 0; c < 4; ++c) {
                    const float top = r0[k + c] + (r0[k1 + c] - r0[k + c]) * wx;
                    const float bottom = r1[k + c] + (r1[k1 + c] - r1[k + c]) * wx;
                    out[i * 4 + c] = top + (bottom - top) * wy;
                }
            }
        }
    });
}

void BlurredBackground::blurGrid(double sigma, double dim, ParallelRows& rows) {
    // The kernel reaches 3 sigma. With sigma 0, the single tap computes exp(-0/0), which is NaN,
    // so it is set to 1 below.
    const int reach = sigma > 0 ? static_cast<int>(std::ceil(3 * sigma)) : 0;
    kernel_.resize(2 * reach + 1);
    double total = 0;
    for (int k = -reach; k <= reach; ++k)
        total += kernel_[k + reach] = static_cast<float>(std::exp(-k * k / (2 * sigma * sigma)));
    if (reach == 0) kernel_[0] = 1, total = 1;
    // The weights are normalised to sum to 1 so that a flat area keeps its value.
    for (float& w : kernel_)
        w = static_cast<float>(w / total);

    const int width = gridWidth_, height = gridHeight_;
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    pass_.resize(grid_.size());
    // Horizontal pass from grid_ into pass_. Taps beyond the edges repeat the edge cell.
    rows.run(height, rows.chunkFor(height, 4), [&](int begin, int end, unsigned) {
        for (int j = begin; j < end; ++j) {
            const float* in = &grid_[j * stride];
            float* out = &pass_[j * stride];
            for (int i = 0; i < width; ++i) {
                float sum[4] = {0, 0, 0, 0};
                for (int k = -reach; k <= reach; ++k) {
                    const float* p = in + std::clamp(i + k, 0, width - 1) * 4;
                    const float w = kernel_[k + reach];
                    for (int c = 0; c < 4; ++c)
                        sum[c] += w * p[c];
                }
                for (int c = 0; c < 4; ++c)
                    out[i * 4 + c] = sum[c];
            }
        }
    });
    // Vertical pass back into the grid, with the black layer laid over.
    const float keep = dim > 0 ? static_cast<float>(1 - std::min(dim, 1.0)) : 1.0f;
    const float cover = 1 - keep;
    rows.run(height, rows.chunkFor(height, 4), [&](int begin, int end, unsigned) {
        for (int j = begin; j < end; ++j) {
            float* out = &grid_[j * stride];
            std::fill(out, out + stride, 0.0f);
            for (int k = -reach; k <= reach; ++k) {
                const float* in = &pass_[std::clamp(j + k, 0, height - 1) * stride];
                const float w = kernel_[k + reach];
                for (std::size_t n = 0; n < stride; ++n)
                    out[n] += w * in[n];
            }
            for (int i = 0; i < width; ++i) {
                float* p = out + i * 4;
                p[0] *= keep, p[1] *= keep, p[2] *= keep;
                p[3] = cover + p[3] * keep;
            }
        }
    });
}

void BlurredBackground::sampleMappedRow(const std::vector<float>& mapped, int y, int x0, int x1, float* out,
                                        std::vector<float>& scratch) const {
    // Blend the two grid rows around y once, then interpolate along it.
    int row;
    float wy;
    gridPosition((y + 0.5) / factor_ + margin_ - 0.5, gridHeight_, row, wy);
    const float* r0 = &mapped[static_cast<std::size_t>(row) * gridWidth_ * 4];
    // gridPosition caps the row at gridHeight_ - 2, so the next row always exists.
    const float* r1 = r0 + gridWidth_ * 4;
    // The count runs from the first column's cell to one past the last column's cell, so the right
    // neighbour of every pixel in [x0, x1) is included. x0 < x1 is required.
    const int cells = canvasCell_[x1 - 1] + 2 - canvasCell_[x0];
    scratch.resize(static_cast<std::size_t>(cells) * 4);
    const int first = canvasCell_[x0];
    for (int k = 0; k < cells * 4; ++k) {
        const float top = r0[first * 4 + k];
        scratch[k] = top + (r1[first * 4 + k] - top) * wy;
    }
    for (int x = x0; x < x1; ++x) {
        const float* cell = scratch.data() + (canvasCell_[x] - first) * 4;
        const Pixel left = loadPixel(cell);
        const Pixel right = loadPixel(cell + 4);
        // Pixels are interpolated in the grid's linear, premultiplied values and written from x0
        // onward, starting at the front of `out`.
        storePixel(out + (x - x0) * 4, left + (right - left) * canvasWeight_[x]);
    }
}

} // namespace norvo::engine
