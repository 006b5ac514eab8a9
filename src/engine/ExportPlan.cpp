/*
 * Derives the numbers an export needs from a built video: frame size, frame rate, bit rate, and
 * video and audio frame counts. It also decides whether the export pass draws frames itself, and
 * which audio samples belong to each video frame.
 */
#include "engine/ExportPlan.h"

#include "media/AudioFormat.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace norvo::engine {

namespace {

// The floor returned by exportBitRate for any result at or below it.
constexpr std::int64_t minimumBitRate = 3'000'000;

// ceil(duration × fps), for a duration above zero.
std::int64_t framesBefore(media::MediaTime duration, int framesPerSecond) {
    if (duration.value() <= 0) return 0;
    const std::int64_t ticks = duration.timescale();
    // Splitting into whole seconds and a remainder keeps rest × fps below timescale × fps, instead
    // of multiplying the full value. Example: value 601 at timescale 600 and 30 fps gives 30 + (30
    // + 599) / 600 = 31 frames.
    const std::int64_t whole = duration.value() / ticks, rest = duration.value() % ticks;
    return whole * framesPerSecond + (rest * framesPerSecond + ticks - 1) / ticks;
}

} // namespace

std::int64_t exportBitRate(int width, int height, int framesPerSecond, ExportPreset preset) {
    const double product =
        static_cast<double>(width) * static_cast<double>(height) * framesPerSecond * bitsPerPixel(preset);
    // The negated comparison also sends NaN, and products too large for int64, to the minimum.
    if (!(product < static_cast<double>(std::numeric_limits<std::int64_t>::max()))) return minimumBitRate;
    const auto bitRate = static_cast<std::int64_t>(std::trunc(product));
    // Any result at or below the minimum becomes the minimum.
    return bitRate < minimumBitRate + 1 ? minimumBitRate : bitRate;
}

bool exportDrawsFrames(const BuiltVideo& built) {
    // The export pass draws frames itself for text, blur regions, or any video scene whose
    // adjustments are not neutral.
    if (!built.texts.empty() || !built.blurRegions.empty()) return true;
    return std::ranges::any_of(built.project.scenes, [](const Scene& scene) {
        return scene.kind == MediaKind::video && !scene.adjustments.isNeutral();
    });
}

ExportPlan exportPlan(const BuiltVideo& built) {
    ExportPlan plan;
    plan.width = built.videoComposition.renderSize.width;
    plan.height = built.videoComposition.renderSize.height;
    plan.framesPerSecond = rawValue(built.project.frameRate);
    plan.bitRate = exportBitRate(plan.width, plan.height, plan.framesPerSecond, built.project.exportPreset);
    plan.frameCount = framesBefore(built.duration, plan.framesPerSecond);
    plan.hasAudio = !built.composition.tracks(media::MediaType::audio).empty();
    // Negative audio indexes clamp to zero, and there are no audio frames without an audio track.
    plan.audioFrameCount =
        plan.hasAudio ? std::max<std::int64_t>(media::audioFrameIndex(built.duration), 0) : 0;
    plan.drawsFrames = exportDrawsFrames(built);
    plan.nominalCanvas = QSizeF(width(built.project.canvas), height(built.project.canvas));
    return plan;
}

ExportPlan::AudioSpan ExportPlan::audioSpanOf(std::int64_t frame) const {
    const auto at = [this](std::int64_t k) {
        return std::min(k * media::audioSampleRate / framesPerSecond, audioFrameCount);
    };
    // Frame k starts at k × audioSampleRate / fps, floored and capped at audioFrameCount.
    // Consecutive spans share their boundaries, and the last frame runs to audioFrameCount so no
    // remainder samples are dropped.
    return {at(frame), frame + 1 >= frameCount ? audioFrameCount : at(frame + 1)};
}

} // namespace norvo::engine
