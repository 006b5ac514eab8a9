#pragma once

#include "media/composition/Schedule.h"

#include <cstdint>
#include <vector>

namespace norvo::media {

// A gain schedule laid onto the 48 kHz frame grid: straight pieces that give
// every frame the schedule's value at that frame's time, so a block is scaled
// frame by frame without resolving commands per frame.
class GainCurve {
public:
    explicit GainCurve(const Schedule<float>& schedule);

    // The gain at a frame.
    double gainAt(std::int64_t frame) const;

    // Adds `frames` interleaved stereo frames of `input`, each scaled by the
    // gain of its frame (the first is frame `firstFrame`), to `output`.
    void mixInto(std::int64_t firstFrame, const float* input, float* output, std::int64_t frames) const;

    // True when every frame of [firstFrame, firstFrame + frames) has gain 0.
    bool silentOver(std::int64_t firstFrame, std::int64_t frames) const;

private:
    // Frames [begin, end) have gain value + slope × (frame − begin).
    struct Piece {
        std::int64_t begin = 0;
        std::int64_t end = 0;
        double value = 0;
        double slope = 0;

        // The gain at `frame`; a flat piece may start at the lowest frame
        // number, so the distance is taken in floating point.
        double valueAt(std::int64_t frame) const {
            return slope == 0 ? value
                              : value + slope * (static_cast<double>(frame) - static_cast<double>(begin));
        }
    };

    std::vector<Piece>::const_iterator pieceAt(std::int64_t frame) const;

    std::vector<Piece> pieces_; // contiguous, in order, covering every frame
};

} // namespace norvo::media
