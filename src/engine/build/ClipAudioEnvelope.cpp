/*
 * Turns a scene's fades and transition overlaps into volume commands. The gain at any point is the
 * smallest of up to four linear ramps, clamped to 0..1 and scaled by the scene volume, so it is
 * linear between the sorted break points and one set or ramp per gap reproduces it exactly.
 */
#include "engine/build/ClipAudioEnvelope.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace norvo::engine {

using media::MediaTime;

void applyClipAudioEnvelope(media::AudioMixInputParameters& parameters, const Scene& scene,
                            const ScenePlacement& placement, double outgoingOverlap) {
    const double length = placement.duration;
    // The negated comparison also rejects NaN lengths.
    if (!(length > 0) || !std::isfinite(length) || !std::isfinite(placement.start)) return;
    const double half = length * 0.5;
    // Capping each length at half the placement keeps start-side ramps and end-side ramps from
    // passing the middle.
    const auto limited = [half](double seconds) { return std::min(std::max(seconds, 0.0), half); };
    const double fadeIn = limited(scene.audioFadeIn);
    const double fadeOut = limited(scene.audioFadeOut);
    const double incoming = limited(placement.overlap);
    const double outgoing = limited(outgoingOverlap);

    // Example: length 4, fadeIn 1 and no other fades or overlaps give 0,4,1,4,0,4. Sorted and
    // deduplicated this is 0,1,4, so there is a ramp from 0 to volume over 1 s and then a
    // constant.
    std::vector<double> breaks{0, length, fadeIn, length - fadeOut, incoming, length - outgoing};
    for (double& point : breaks)
        point = std::clamp(point, 0.0, length);
    std::sort(breaks.begin(), breaks.end());
    breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());

    const auto factor = [&](double x) {
        double value = 1;
        if (fadeIn > 0) value = std::min(value, x / fadeIn);
        if (fadeOut > 0) value = std::min(value, (length - x) / fadeOut);
        if (incoming > 0) value = std::min(value, x / incoming);
        if (outgoing > 0) value = std::min(value, (length - x) / outgoing);
        return std::clamp(value, 0.0, 1.0);
    };
    const auto volume = static_cast<float>(scene.volume);
    for (std::size_t i = 0; i + 1 < breaks.size(); ++i) {
        const double a = breaks[i];
        const double b = breaks[i + 1];
        // Points closer than a microsecond would give a ramp of no length, so they are skipped.
        if (b - a <= 1e-6) continue;
        const float from = static_cast<float>(factor(a)) * volume;
        const float to = static_cast<float>(factor(b)) * volume;
        const MediaTime start = MediaTime::seconds(placement.start + a);
        if (std::abs(static_cast<double>(from) - to) < 1e-6) {
            parameters.volume.set(from, start);
        } else {
            parameters.volume.ramp(from, to, {start, MediaTime::seconds(b - a)});
        }
    }
}

} // namespace norvo::engine
