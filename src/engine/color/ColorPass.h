#pragma once

#include "engine/color/BlurredBackground.h"
#include "engine/color/ColorProgram.h"
#include "engine/color/ParallelRows.h"

#include <QImage>
#include <QRect>

#include <cstdint>
#include <vector>

namespace norvo::engine {

// Runs a colour program over a premultiplied 32-bit ARGB picture, in bands of
// rows on every thread of the pool. Working rows stay in float, so nothing
// is rounded to 8 bits before the end. Buffers are kept for the next picture.
class ColorPass {
public:
    // Writes the result for `source` into `target`, which has the same size
    // and may be the same image. With a background, the pixels outside
    // `foreground` are taken from it instead of from the source. With an
    // empty program only those background pixels are written.
    void run(const ColorProgram& program, const QImage& source, QImage& target,
             const BlurredBackground* background, const QRect& foreground, ParallelRows& rows);

private:
    struct Scratch {
        std::vector<float> encoded; // 5 rows × width × 4 (the sharpening window) or 1 row
        std::vector<float> luma;    // 5 rows × width
        std::vector<float> blurred; // 2 × width: luma blurred down the window, then luma detail
        std::vector<float> backgroundRow;
    };
    struct Job;

    void band(const Job& job, int begin, int end, Scratch& scratch) const;

    std::vector<Scratch> scratch_;
    std::vector<std::uint32_t> halo_;     // rows beside band edges, copied before an in-place run
    std::vector<float> gradedBackground_; // the background's grid through the linear stages
};

} // namespace norvo::engine
