/*
 * Turns a float schedule into a piecewise-linear gain over audio frames. The constructor collects
 * the schedule's command boundaries and samples the schedule at frames around and between them. It
 * stores pieces sorted by begin, the first starting at the lowest int64 frame and the last ending
 * at the highest. pieceAt finds a frame's piece by binary search. gainAt, mixInto and silentOver
 * start there and then walk forward piece by piece.
 */
#include "media/audio/GainCurve.h"

#include "media/audio/AudioFormat.h"
#include "media/composition/WideInteger.h"

#include <algorithm>
#include <limits>

namespace norvo::media {

namespace {

// Because the outer pieces reach these ends, pieceAt's std::prev never steps before the first
// piece.
constexpr std::int64_t before = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t after = std::numeric_limits<std::int64_t>::max();

// The last frame whose time is at or before `t`.
std::int64_t frameAtOrBefore(MediaTime t) {
    const Wide scaled = static_cast<Wide>(t.value()) * audioSampleRate;
    Wide quotient = scaled / t.timescale();
    // Rounds toward minus infinity for negative times: t = -1/96000 gives -48000 / 96000, which
    // truncates to 0 and is corrected to frame -1.
    if (scaled % t.timescale() != 0 && scaled < 0) --quotient;
    return static_cast<std::int64_t>(quotient);
}

// True when t falls exactly on a frame time: 1/2 at timescale 2 gives 24000, which divides evenly.
bool onFrame(MediaTime t) {
    return static_cast<Wide>(t.value()) * audioSampleRate % t.timescale() == 0;
}

} // namespace

GainCurve::GainCurve(const Schedule<float>& schedule) {
    std::vector<MediaTime> breaks;
    for (const auto& command : schedule.commands()) {
        breaks.push_back(command.range.start);
        breaks.push_back(command.range.end());
    }
    std::sort(breaks.begin(), breaks.end());
    // Commands that share a boundary give one break.
    breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());

    const auto valueAt = [&](std::int64_t frame) {
        return static_cast<double>(schedule.valueAt(MediaTime(frame, audioSampleRate)));
    };
    const auto constant = [&](std::int64_t begin, std::int64_t end, std::int64_t sample) {
        pieces_.push_back({begin, end, valueAt(sample), 0});
    };
    if (breaks.empty()) {
        pieces_.push_back({before, after, static_cast<double>(schedule.defaultValue()), 0});
        return;
    }
    // Between two break points one command decides, so the value is a straight
    // line there; at a break point that falls on a frame it may jump.
    std::int64_t next = frameAtOrBefore(breaks.front()) + (onFrame(breaks.front()) ? 0 : 1);
    constant(before, next, next - 1);
    for (std::size_t i = 0; i < breaks.size(); ++i) {
        const std::int64_t last = frameAtOrBefore(breaks[i]);
        if (onFrame(breaks[i])) {
            // The value may jump at a break that falls on a frame, so that frame gets its own flat
            // piece and no line is fitted across it.
            constant(last, last + 1, last);
            next = last + 1;
        }
        if (i + 1 == breaks.size()) break;
        const std::int64_t nextBreak = frameAtOrBefore(breaks[i + 1]);
        const std::int64_t end = onFrame(breaks[i + 1]) ? nextBreak : nextBreak + 1;
        // Two breaks inside the same frame gap leave no frame between them.
        if (end <= next) continue;
        const double first = valueAt(next);
        // With samples 0 at frame 100 and 0.99 at frame 199 over [100, 200), the slope is 0.01 per
        // frame; a one-frame piece is flat.
        const double slope =
            end - next > 1 ? (valueAt(end - 1) - first) / static_cast<double>(end - 1 - next) : 0;
        pieces_.push_back({next, end, first, slope});
        next = end;
    }
    constant(next, after, next);
}

std::vector<GainCurve::Piece>::const_iterator GainCurve::pieceAt(std::int64_t frame) const {
    return std::prev(std::upper_bound(pieces_.begin(), pieces_.end(), frame,
                                      [](std::int64_t f, const Piece& piece) { return f < piece.begin; }));
}

double GainCurve::gainAt(std::int64_t frame) const {
    const Piece& piece = *pieceAt(frame);
    return piece.slope == 0 ? piece.value
                            : piece.value + piece.slope * static_cast<double>(frame - piece.begin);
}

void GainCurve::mixInto(std::int64_t firstFrame, const float* input, float* output,
                        std::int64_t frames) const {
    std::int64_t frame = firstFrame;
    const std::int64_t end = firstFrame + frames;
    for (auto piece = pieceAt(firstFrame); frame < end; ++piece) {
        const std::int64_t stop = std::min(end, piece->end);
        const std::int64_t offset = frame - firstFrame;
        // The factor 2 is the interleaved stereo pair per frame.
        const float* in = input + offset * 2;
        float* out = output + offset * 2;
        const std::int64_t count = stop - frame;
        if (piece->slope == 0) {
            const auto gain = static_cast<float>(piece->value);
            // A zero gain skips the piece and leaves the output as it was.
            if (gain != 0.0f)
                for (std::int64_t i = 0; i < count * 2; ++i)
                    out[i] += in[i] * gain;
        } else {
            const double base = piece->valueAt(frame);
            for (std::int64_t i = 0; i < count; ++i) {
                const auto gain = static_cast<float>(base + piece->slope * static_cast<double>(i));
                out[2 * i] += in[2 * i] * gain;
                out[2 * i + 1] += in[2 * i + 1] * gain;
            }
        }
        frame = stop;
    }
}

bool GainCurve::silentOver(std::int64_t firstFrame, std::int64_t frames) const {
    const std::int64_t end = firstFrame + frames;
    for (auto piece = pieceAt(firstFrame); piece != pieces_.end() && piece->begin < end; ++piece) {
        const std::int64_t from = std::max(firstFrame, piece->begin);
        // `to` is the last frame included. A piece is linear, so zero at both ends means zero over
        // the whole piece.
        const std::int64_t to = std::min(end, piece->end) - 1;
        const double first = piece->valueAt(from);
        const double last = piece->valueAt(to);
        if (first != 0 || last != 0) return false;
    }
    return true;
}

} // namespace norvo::media
