#include "core/project/MusicVolumeEnvelope.h"

#include "core/values/Clamp.h"

#include <algorithm>
#include <cmath>

namespace norvo {

namespace {

constexpr double leadIn = 0.18;   // the lowering starts this long before a range
constexpr double recovery = 0.25; // and is undone this long after it
constexpr double pieceLength = 0.02;
constexpr double sameGain = 1e-6;
// Where both the fade and the ducking change, a stretch is at most a lead-in
// or a recovery long, so 13 pieces at the most. Only rounding at enormous
// times makes longer ones; they are cut into no more than this many pieces.
constexpr double maximumPieces = 64;

bool isUsable(const DuckingRange& r, double start, double end) {
    return std::isfinite(r.lower) && std::isfinite(r.upper) && r.upper > r.lower &&
           r.upper + recovery > start && r.lower + -leadIn < end;
}

// The usable ranges sorted by their lower bounds, with ranges less than a
// lead-in plus a recovery apart joined into one.
std::vector<DuckingRange> mergedRanges(const std::vector<DuckingRange>& ranges, double start, double end) {
    std::vector<DuckingRange> usable;
    std::copy_if(ranges.begin(), ranges.end(), std::back_inserter(usable),
                 [&](const DuckingRange& r) { return isUsable(r, start, end); });
    std::stable_sort(usable.begin(), usable.end(),
                     [](const DuckingRange& a, const DuckingRange& b) { return a.lower < b.lower; });
    std::vector<DuckingRange> merged;
    for (const DuckingRange& r : usable) {
        if (!merged.empty() && merged.back().upper + leadIn + recovery >= r.lower)
            merged.back().upper = std::max(merged.back().upper, r.upper);
        else
            merged.push_back(r);
    }
    return merged;
}

class Envelope {
public:
    Envelope(double start, double end, double volume, double fadeIn, double fadeOut, double level,
             std::vector<DuckingRange> merged)
        : start_(start), end_(end), volume_(volume), level_(level), merged_(std::move(merged)) {
        const double half = (end - start) * 0.5;
        fadeIn_ = std::min(half, fadeIn);
        fadeOut_ = std::min(half, fadeOut);
    }

    // Every time at which the fade or the ducking starts or stops changing,
    // within the span, ascending and distinct.
    std::vector<double> breakPoints() const {
        std::vector<double> points{start_, end_, start_ + fadeIn_, end_ - fadeOut_};
        for (const DuckingRange& r : merged_) {
            points.insert(points.end(), {r.lower + -leadIn, r.lower, r.upper, r.upper + recovery});
        }
        for (double& p : points)
            p = std::min(std::max(p, start_), end_);
        std::sort(points.begin(), points.end());
        points.erase(std::unique(points.begin(), points.end()), points.end());
        return points;
    }

    double fade(double t) const {
        const double in = fadeIn_ > 0 ? clamped((t - start_) / fadeIn_, 0, 1) : 1;
        const double out = fadeOut_ > 0 ? clamped((end_ - t) / fadeOut_, 0, 1) : 1;
        return std::min(in, out);
    }

    double duck(double t) const {
        // Merged ranges ascend in both bounds: those whose recovery ends
        // before t form a prefix, and if the next one's lead-in has not begun
        // at t, no later one's has. So the first range around t is found by
        // bisection.
        const auto range = std::partition_point(
            merged_.begin(), merged_.end(), [t](const DuckingRange& r) { return r.upper + recovery < t; });
        if (range == merged_.end() || range->lower + -leadIn > t) return 1;
        if (range->lower <= t && t <= range->upper) return level_;
        const double d = t < range->lower ? 1 - ((t - range->lower) + leadIn) * (1 - level_) / leadIn
                                          : (t - range->upper) * (1 - level_) * 4 + level_;
        return std::min(std::max(d, level_), 1.0);
    }

    double gain(double t) const { return (fade(t) * volume_) * duck(t); }

    // How many linear pieces the stretch [a, b] needs: one, unless the fade
    // and the ducking both change across it, making the gain curved.
    double pieces(double a, double b) const {
        const bool bothChange =
            std::abs(fade(a) - fade(b)) > sameGain && std::abs(duck(a) - duck(b)) > sameGain;
        if (!bothChange) return 1;
        return std::clamp(std::ceil((b - a) / pieceLength), 1.0, maximumPieces);
    }

private:
    double start_;
    double end_;
    double volume_;
    double level_;
    double fadeIn_ = 0;
    double fadeOut_ = 0;
    std::vector<DuckingRange> merged_;
};

} // namespace

std::vector<MusicVolumeRamp> MusicVolumeEnvelope::ramps(double start, double end, double volume,
                                                        double fadeIn, double fadeOut,
                                                        const std::vector<DuckingRange>& duckingRanges,
                                                        double duckingLevel) {
    for (double value : {start, end, volume, fadeIn, fadeOut, duckingLevel})
        if (!std::isfinite(value)) return {};
    if (!(end > start) || !std::isfinite(end - start)) return {};

    const Envelope envelope(start, end, clamped(volume, 0, 1), atLeast(fadeIn, 0), atLeast(fadeOut, 0),
                            clamped(duckingLevel, 0, 1), mergedRanges(duckingRanges, start, end));
    const std::vector<double> points = envelope.breakPoints();
    std::vector<MusicVolumeRamp> result;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const double a = points[i];
        const double b = points[i + 1];
        const double n = envelope.pieces(a, b);
        // The piece boundaries never pass b, and the last one is b itself, so
        // the next stretch begins exactly where this one ends.
        const auto boundary = [&](double k) { return k < n ? std::min(k * (b - a) / n + a, b) : b; };
        for (double k = 0; k < n; ++k) {
            const double t0 = boundary(k);
            const double t1 = boundary(k + 1);
            if (t1 > t0) result.push_back({t0, t1, envelope.gain(t0), envelope.gain(t1)});
        }
    }
    return result;
}

} // namespace norvo
