/*
 * Turns an ordered list of colour stages into the tables and constants ColorPass reads per pixel:
 * an exposure gain, a tone gain curve indexed by linear luminance, one 3×3 matrix folding every
 * white balance and saturation stage, an encoding table of value and rise pairs with contrast
 * built in, and a vignette table indexed by squared distance from the centre. update rebuilds all
 * of these when the stages or the size change and skips the work otherwise. Stages are read in
 * list order, so for exposure, contrast, sharpening, the tone curve and the vignette a later stage
 * replaces an earlier one.
 */
#include "engine/color/ColorProgram.h"

#include "engine/color/SrgbTransfer.h"
#include "engine/color/WhiteBalance.h"

#include <algorithm>
#include <cmath>

namespace norvo::engine {

namespace {

// Merges the lambdas into one visitor, so std::visit picks the overload matching each stage's
// type.
template <class... F> struct Overloaded : F... { using F::operator()...; };
template <class... F> Overloaded(F...) -> Overloaded<F...>;

constexpr Matrix3 identityMatrix{1, 0, 0, 0, 1, 0, 0, 0, 1};

// Row r is (1 − factor) times the luma weights plus factor on the diagonal: factor 1 gives the
// identity, factor 0 sends every channel to the same weighted sum, a grey.
Matrix3 saturationMatrix(double factor) {
    const double w[3] = {lumaRed, lumaGreen, lumaBlue};
    Matrix3 m{};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            m[row * 3 + column] = (1 - factor) * w[column] + (row == column ? factor : 0);
    return m;
}

// Clamped Hermite ease: t = 0.5 gives 0.5, t = 0.25 gives 0.15625.
double smoothstep(double t) {
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

} // namespace

void ColorProgram::update(const ColorStageList& newStages, int newWidth, int newHeight) {
    // An empty encode table means nothing has been built yet, so the first call always builds,
    // even with matching stages and size.
    if (newStages == stages && newWidth == width && newHeight == height && !encode.empty()) return;
    stages = newStages;
    width = newWidth;
    height = newHeight;

    exposureGain = 1;
    hasToneCurve = false;
    hasVignette = false;
    sharpenAmount = 0;
    double contrast = 1;
    Matrix3 combined = identityMatrix;

    for (const ColorStage& stage : stages) {
        std::visit(Overloaded{
                       [&](const ExposureStage& s) { exposureGain = static_cast<float>(std::exp2(s.ev)); },
                       [&](const HighlightShadowStage& s) { buildToneCurve(s); },
                       [&](const WhiteBalanceStage& s) {
                           combined = multiplied(whiteBalanceMatrix(s.neutralTemperature, s.neutralTint,
                                                                    s.targetTemperature, s.targetTint),
                                                 combined);
                       },
                       [&](const ColorControlsStage& s) {
                           combined = multiplied(saturationMatrix(s.saturation), combined);
                           contrast = s.contrast;
                       },
                       [&](const SharpenStage& s) { sharpenAmount = static_cast<float>(s.sharpness); },
                       [&](const VignetteStage& s) { buildVignette(s); },
                   },
                   stage);
    }
    // Lets the shader skip the matrix when the folded stages come back to the identity.
    hasMatrix = combined != identityMatrix;
    for (int i = 0; i < 9; ++i)
        matrix[i] = static_cast<float>(combined[i]);
    buildEncode(contrast);
    // Sharpening and the vignette are not counted here.
    hasPointwise = exposureGain != 1 || hasToneCurve || hasMatrix || contrast != 1;
}

// Gain on linear light by luminance. The curve works on encoded luminance y:
// the shadow amount lifts (or lowers) by y(1 − y)², peaking at a third of the
// range; the highlight amount moves by y²(1 − y), peaking at two thirds. Both
// vanish at black and white, and within the stage's documented ranges the
// curve stays monotonic.
void ColorProgram::buildToneCurve(const HighlightShadowStage& stage) {
    hasToneCurve = true;
    // One entry past toneSteps repeats the last, because lookup clamps to toneSteps and still
    // reads the entry after it.
    toneGain.resize(toneSteps + 2);
    const double shadow = stage.shadowAmount;
    const double highlight = (stage.highlightAmount - 1) * (4.0 / 3.0);
    for (int i = 0; i <= toneSteps; ++i) {
        // The floor keeps entry 0 from dividing by zero.
        const double luminance = std::max(static_cast<double>(i) / toneSteps, 1e-6);
        const double y = linearToSrgb(luminance);
        const double mapped = y + shadow * y * (1 - y) * (1 - y) + highlight * y * y * (1 - y);
        const double gain = srgbToLinear(std::max(mapped, 0.0)) / luminance;
        // A non-finite gain falls back to 1, leaving that luminance unchanged.
        toneGain[i] = std::isfinite(gain) ? static_cast<float>(gain) : 1.0f;
    }
    toneGain[toneSteps + 1] = toneGain[toneSteps];
}

void ColorProgram::buildEncode(double contrast) {
    // Pairs of value and rise, one pair per step, so the shader interpolates as low + rise ×
    // fraction from a single index.
    const std::size_t size = static_cast<std::size_t>(encodeRange * encodeSteps) + 2;
    encode.resize(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        const double encoded = linearToSrgb(static_cast<double>(i) / encodeSteps);
        // Contrast pivots on encoded 0.5: with contrast 2, 0.25 becomes 0 and 0.75 becomes 1;
        // values outside 0…1 are left for packing to clamp.
        encode[i * 2] = static_cast<float>(contrast == 1 ? encoded : (encoded - 0.5) * contrast + 0.5);
    }
    for (std::size_t i = 0; i + 1 < size; ++i)
        encode[i * 2 + 1] = encode[i * 2 + 2] - encode[i * 2];
    // The final entry has no successor, so its rise is 0.
    encode[size * 2 - 1] = 0;
}

// The picture darkens in linear light by up to 2 × intensity stops: nothing
// within `radius` of the centre, a smooth rise to full strength at the
// corners. The table holds the equivalent multiplier of encoded values.
void ColorProgram::buildVignette(const VignetteStage& stage) {
    hasVignette = true;
    const double cornerSquared = (width * width + height * height) / 4.0;
    const double corner = std::sqrt(cornerSquared);
    const double radius = stage.radius;
    vignette.resize(vignetteSteps + 1);
    for (int i = 0; i <= vignetteSteps; ++i) {
        // Entry i stands for a squared distance of i/vignetteSteps of the corner's, so a pixel
        // finds its entry from dx² + dy² without a square root.
        const double distance = std::sqrt(static_cast<double>(i) / vignetteSteps) * corner;
        // With the radius at or past the corner, the weight is 0 everywhere and nothing darkens.
        const double weight = corner > radius ? smoothstep((distance - radius) / (corner - radius)) : 0.0;
        vignette[i] = static_cast<float>(std::exp2(-2 * stage.intensity * weight / 2.2));
    }
    vignetteColumns.resize(width);
    // Column and row terms add up to (dx² + dy²) in table steps, so a corner pixel lands near
    // vignetteSteps; a zero-sized picture gets scale 0.
    const double scale = cornerSquared > 0 ? vignetteSteps / cornerSquared : 0;
    for (int x = 0; x < width; ++x) {
        const double dx = x + 0.5 - width / 2.0;
        vignetteColumns[x] = static_cast<float>(dx * dx * scale);
    }
    vignetteRowScale = static_cast<float>(scale);
}

} // namespace norvo::engine
