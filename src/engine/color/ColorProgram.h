#pragma once

#include "engine/color/ColorStages.h"

#include <array>
#include <vector>

namespace norvo::engine {

// A stage list turned into the tables the pixel pass runs on. Rebuilt only
// when the stages or the picture size change, so a run of frames with the
// same look reuses it.
//
// Per pixel: 8-bit value → linear light → exposure gain → highlight and
// shadow gain (by luminance) → one 3 × 3 matrix (white balance, then
// saturation) → encoded value with contrast (one curve per channel) →
// sharpening of the encoded luminance → vignette multiplier → 8 bits.
struct ColorProgram {
    // Linear values at or above this end of the encoding curve are clipped.
    static constexpr float encodeRange = 8;
    static constexpr int encodeSteps = 4096; // per unit of linear light
    static constexpr int toneSteps = 4096;   // over luminance 0…1
    static constexpr int vignetteSteps = 4096;

    // Updates the tables for `stages` on a width × height picture; does
    // nothing when they are the ones already built.
    void update(const ColorStageList& stages, int width, int height);

    bool empty() const { return stages.empty(); }

    ColorStageList stages;
    int width = -1, height = -1;

    float exposureGain = 1;
    bool hasToneCurve = false;
    std::vector<float> toneGain; // toneSteps + 2 entries
    bool hasMatrix = false;
    std::array<float, 9> matrix{1, 0, 0, 0, 1, 0, 0, 0, 1};
    // encodeRange × encodeSteps + 2 entries, each a pair: the encoded value at
    // the step and the rise to the next one, read together.
    std::vector<float> encode;
    float sharpenAmount = 0;
    bool hasVignette = false;
    std::vector<float> vignette;        // multiplier by squared distance, vignetteSteps + 1 entries
    std::vector<float> vignetteColumns; // squared horizontal distance per column, in table steps
    float vignetteRowScale = 0;         // table steps per squared pixel of vertical distance
    bool hasPointwise = false;          // any stage before sharpening

private:
    void buildToneCurve(const HighlightShadowStage& stage);
    void buildEncode(double contrast);
    void buildVignette(const VignetteStage& stage);
};

} // namespace norvo::engine
