/*
 * Derives an export's fixed parameters from a built video: size, frame grid, rounded frame rate,
 * bit rate, and the audio sample frames that go with each video frame.
 */
#include "engine/export/ExportPlan.h"

#include "media/audio/AudioFormat.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace norvo::engine {

namespace {

constexpr std::int64_t minimumBitRate = 3'000'000;

} // namespace

std::int64_t exportBitRate(int width, int height, int framesPerSecond, ExportPreset preset) {
    const double product =
        static_cast<double>(width) * static_cast<double>(height) * framesPerSecond * bitsPerPixel(preset);
    // The negated comparison sends NaN, as well as products too large for int64, to the minimum.
    if (!(product < static_cast<double>(std::numeric_limits<std::int64_t>::max()))) return minimumBitRate;
    const auto bitRate = static_cast<std::int64_t>(std::trunc(product));
    return bitRate < minimumBitRate + 1 ? minimumBitRate : bitRate;
}

bool exportDrawsFrames(const BuiltVideo& built) {
    if (!built.texts.empty() || !built.blurRegions.empty()) return true;
    return std::ranges::any_of(built.sceneLooks, [](const SceneLook& scene) {
        return scene.kind == MediaKind::video && !scene.adjustments.isNeutral();
    });
}

ExportPlan exportPlan(const BuiltVideo& built) {
    ExportPlan plan;
    plan.width = built.videoComposition.renderSize.width;
    plan.height = built.videoComposition.renderSize.height;
    plan.frames = media::FrameGrid(built.videoComposition.frameDuration, built.duration);
    // Rounded to the nearest whole rate, e.g. a frame duration of 1/29.97 s gives 30.
    plan.framesPerSecond = static_cast<int>(std::lround(1 / plan.frames.frameDuration().seconds()));
    plan.bitRate = exportBitRate(plan.width, plan.height, plan.framesPerSecond, built.exportPreset);
    plan.frameCount = plan.frames.frameCount();
    plan.hasAudio = !built.composition.tracks(media::MediaType::audio).empty();
    plan.audioFrameCount =
        plan.hasAudio ? std::max<std::int64_t>(media::audioFrameIndex(built.duration), 0) : 0;
    plan.drawsFrames = exportDrawsFrames(built);
    plan.nominalCanvas = QSizeF(width(built.canvas), height(built.canvas));
    return plan;
}

ExportPlan::AudioSpan ExportPlan::audioSpanOf(std::int64_t frame) const {
    const auto at = [this](std::int64_t k) {
        // Integer division floors each boundary, capped at the total; e.g. at 30 fps frame 1
        // starts at sample 1600, and the last frame's span ends at audioFrameCount so every sample
        // is written.
        return std::min(k * media::audioSampleRate / framesPerSecond, audioFrameCount);
    };
    return {at(frame), frame + 1 >= frameCount ? audioFrameCount : at(frame + 1)};
}

} // namespace norvo::engine
