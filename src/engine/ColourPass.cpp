/*
 * Applies a colour program to a QImage in bands of rows run in parallel, optionally filling the
 * area outside a foreground rectangle from a blurred background. run() fills one Job that every
 * band only reads. When sharpening in place, it first copies halo rows, sizes one Scratch per
 * worker, and then hands the bands to ParallelRows. Each band shades its rows into float buffers:
 * un-premultiply, linear light, exposure, tone curve, matrix, encode. It then finishes them with
 * sharpening, vignette and premultiplied packing into the target. halo_ and scratch_ are members
 * resized by every run.
 */
#include "engine/ColourPass.h"

#include "engine/SrgbTransfer.h"

#include <algorithm>
#include <cstring>

namespace norvo::engine {

namespace {

// Five rows, because the 1-4-6-4-1 sharpening blur reaches two rows above and two rows below.
constexpr int window = 5; // rows of the sharpening blur

// Table index of a value already scaled to table steps; values that are not
// numbers or below 0 give 0, values past the end give `last`.
inline int tableIndex(float scaled, int last, float& fraction) {
    // The negated test also catches NaN, which compares false with everything, so NaN lands on
    // index 0.
    if (!(scaled > 0)) {
        fraction = 0;
        return 0;
    }
    // Inputs at or past the end clamp to the last entry, with no fraction.
    if (scaled >= static_cast<float>(last)) {
        fraction = 0;
        return last;
    }
    // Example: scaled 3.25 with last 10 gives index 3 and fraction 0.25.
    const int i = static_cast<int>(scaled);
    fraction = scaled - static_cast<float>(i);
    return i;
}

inline float lookup(const float* table, float scaled, int last) {
    float fraction;
    const int i = tableIndex(scaled, last, fraction);
    // Linear interpolation between neighbouring entries: index 3 with fraction 0.25 gives t[3]
    // plus a quarter of t[4] − t[3].
    return table[i] + (table[i + 1] - table[i]) * fraction;
}

// Packs straight channels in 0…1 and alpha in 0…255 into one premultiplied ARGB word. Each channel
// is clamped, multiplied by alpha and rounded, so 0.5 at alpha 255 gives 128, and any channel at
// alpha 0 gives 0.
inline std::uint32_t packed(const float* e, float alpha) {
    const auto channel = [alpha](float v) {
        v = v > 0 ? (v < 1 ? v : 1) : 0;
        return static_cast<std::uint32_t>(v * alpha + 0.5f);
    };
    return static_cast<std::uint32_t>(alpha + 0.5f) << 24 | channel(e[0]) << 16 | channel(e[1]) << 8 | channel(e[2]);
}

// A half-open run [begin, end) of one row, read from the blurred background when `background` is
// set and from the source otherwise.
struct Segment {
    int begin = 0, end = 0;
    bool background = false;
};

} // namespace

// Everything a band needs, filled once by run() and then only read by the workers.
struct ColourPass::Job {
    const ColourProgram* program = nullptr;
    const uchar* sourceBits = nullptr;
    qsizetype sourceStride = 0;
    uchar* targetBits = nullptr;
    qsizetype targetStride = 0;
    int width = 0, height = 0;
    const BlurredBackground* background = nullptr;
    QRect foreground;
    const std::uint32_t* halo = nullptr; // set for an in-place run that sharpens
    // Rows per band; the halo indexing in sourceRow takes band edges to lie at multiples of it.
    int chunk = 0;
    bool sharpen = false;

    // The row's runs of source and background pixels, left to right.
    int segments(int y, Segment* out) const {
        // Without a background, every row is a single source run over the full width.
        if (!background) {
            out[0] = {0, width, false};
            return 1;
        }
        // Rows above or below the clipped foreground, and every row when the foreground is empty,
        // are background only.
        if (y < foreground.top() || y > foreground.bottom() || foreground.isEmpty()) {
            out[0] = {0, width, true};
            return 1;
        }
        int n = 0;
        // QRect::right() is inclusive, hence the +1. Width 100 with foreground columns 10…89 gives
        // [0,10) background, [10,90) source and [90,100) background. Side runs of zero width are
        // left out, so there are at most three runs.
        if (foreground.left() > 0) out[n++] = {0, foreground.left(), true};
        out[n++] = {foreground.left(), foreground.right() + 1, false};
        if (foreground.right() + 1 < width) out[n++] = {foreground.right() + 1, width, true};
        return n;
    }

    // Source row y as a band [begin, end) may read it: rows beside the band
    // come from the halo copy when the target is overwritten in place.
    const std::uint32_t* sourceRow(int y, int begin, int end) const {
        // The halo holds four rows per inner band edge, rows edge−2 to edge+1. With chunk 8 and
        // band [8,16), row 6 maps to edge 8, slot 0, block 0, and row 17 maps to edge 16, slot 3,
        // block 1. Rows inside the band come from the live buffer, since this band shades each of
        // them before writing it.
        if (halo && (y < begin || y >= end)) {
            const int edge = y < begin ? begin : end;
            const int slot = y - edge + 2;
            const int index = edge / chunk - 1;
            return halo + (static_cast<std::size_t>(index) * 4 + slot) * width;
        }
        return reinterpret_cast<const std::uint32_t*>(sourceBits + y * sourceStride);
    }
};

void ColourPass::run(const ColourProgram& program, const QImage& source, QImage& target,
                     const BlurredBackground* background, const QRect& foreground, ParallelRows& rows) {
    // An empty program with no background would leave every pixel unchanged.
    if (program.empty() && !background) return;
    Job job;
    job.program = &program;
    job.width = source.width();
    job.height = source.height();
    job.background = background;
    // The foreground is clipped to the image so that segments() never yields runs past the row.
    job.foreground = background ? foreground.intersected(QRect(0, 0, job.width, job.height)) : QRect();
    job.sharpen = program.sharpenAmount != 0;
    // Tested before bits(): detaching a target that shares data with source gives it new bits and
    // would hide the sharing. The detached copy holds the same pixels, so reading from the
    // target's bits is then equivalent.
    const bool inPlace = &source == &target || source.constBits() == target.constBits();
    job.targetBits = target.bits(); // detaches a shared target first
    job.targetStride = target.bytesPerLine();
    job.sourceBits = inPlace ? job.targetBits : source.constBits();
    job.sourceStride = source.bytesPerLine();
    job.chunk = rows.chunkFor(job.height, job.sharpen ? 8 : 4);

    // In place, a neighbouring band may already have overwritten the two rows on either side of an
    // edge before this band reads them, so those rows are copied first. Only sharpening reads
    // other rows. Height 20 with chunk 8 gives inner edges 8 and 16; height 16 gives only 8.
    if (inPlace && job.sharpen) {
        const int edges = (job.height - 1) / job.chunk;
        halo_.resize(static_cast<std::size_t>(edges) * 4 * job.width);
        for (int k = 0; k < edges; ++k) {
            const int edge = (k + 1) * job.chunk;
            for (int slot = 0; slot < 4; ++slot) {
                // Slots past the last row repeat it: edge 16 in a 17-row image copies rows 14, 15,
                // 16, 16.
                const int y = std::min(edge - 2 + slot, job.height - 1);
                std::memcpy(&halo_[(static_cast<std::size_t>(k) * 4 + slot) * job.width],
                            job.sourceBits + y * job.sourceStride, job.width * sizeof(std::uint32_t));
            }
        }
        job.halo = halo_.data();
    }

    // There is one scratch set per worker index, so bands on different threads never share
    // buffers. encoded holds five rows while sharpening and one row otherwise.
    scratch_.resize(rows.threadCount());
    const std::size_t rowFloats = static_cast<std::size_t>(job.width) * 4;
    for (Scratch& s : scratch_) {
        s.encoded.resize(rowFloats * (job.sharpen ? window : 1));
        if (job.sharpen) {
            s.luma.resize(static_cast<std::size_t>(job.width) * window);
            s.blurred.resize(job.width);
        }
    }
    rows.run(job.height, job.chunk,
             [&](int begin, int end, unsigned worker) { band(job, begin, end, scratch_[worker]); });
}

void ColourPass::band(const Job& job, int begin, int end, Scratch& scratch) const {
    const ColourProgram& p = *job.program;
    const int width = job.width;
    const auto& linear = linearFromByte();
    // With an empty program only background runs are shaded and written; the target's pixels in
    // source runs are left as they are.
    const bool everyPixel = !p.empty();
    // This is the last index of the encode table; linear values beyond encodeRange clamp to it.
    const int encodeLast = static_cast<int>(ColourProgram::encodeRange * ColourProgram::encodeSteps);
    const float encodeScale = ColourProgram::encodeSteps;
    const float* encodeTable = p.encode.data();
    const float* toneTable = p.toneGain.data();
    const float* m = p.matrix.data();

    // Source row y in linear light, then through the stages before
    // sharpening, into `out` as encoded values with straight alpha (0…255).
    const auto shadeRow = [&](int y, float* out, float* luma) {
        Segment segments[3];
        const int count = job.segments(y, segments);
        const std::uint32_t* line = nullptr;
        for (int s = 0; s < count; ++s) {
            const Segment& seg = segments[s];
            if (!everyPixel && !seg.background) continue;
            if (seg.background) {
                // Background samples carry alpha in 0…1. Dividing out partial alpha and scaling it
                // to 0…255 puts them in the same form as decoded source pixels.
                job.background->sampleRow(y, seg.begin, seg.end, out + seg.begin * 4);
                for (int x = seg.begin; x < seg.end; ++x) {
                    float* px = out + x * 4;
                    const float a = px[3];
                    if (a > 0 && a < 1) px[0] /= a, px[1] /= a, px[2] /= a;
                    px[3] = a * 255;
                }
            } else {
                // The row is fetched only if it has a source run, and through sourceRow so that
                // in-place bands read halo copies.
                if (!line) line = job.sourceRow(y, begin, end);
                for (int x = seg.begin; x < seg.end; ++x) {
                    const std::uint32_t v = line[x];
                    const std::uint32_t a = v >> 24;
                    std::uint32_t r = (v >> 16) & 0xff, g = (v >> 8) & 0xff, b = v & 0xff;
                    // Source pixels are premultiplied, so this undoes it with rounding before the
                    // linear lookup. For example, r 100 at alpha 128 gives (25500 + 64) / 128 =
                    // 199. Alpha 0 and 255 need no division.
                    if (a != 255 && a != 0) {
                        r = std::min<std::uint32_t>(255, (r * 255 + a / 2) / a);
                        g = std::min<std::uint32_t>(255, (g * 255 + a / 2) / a);
                        b = std::min<std::uint32_t>(255, (b * 255 + a / 2) / a);
                    }
                    float* px = out + x * 4;
                    px[0] = linear[r], px[1] = linear[g], px[2] = linear[b], px[3] = static_cast<float>(a);
                }
            }
            for (int x = seg.begin; x < seg.end; ++x) {
                float* px = out + x * 4;
                // Exposure scales linear light first; the tone curve and matrix then act on the
                // exposed values.
                float r = px[0] * p.exposureGain, g = px[1] * p.exposureGain, b = px[2] * p.exposureGain;
                if (p.hasToneCurve) {
                    const float y = lumaRed * r + lumaGreen * g + lumaBlue * b;
                    // The tone gain is looked up by luma and applied equally to all three
                    // channels, which keeps their ratios. Luma at or above 1 gets no gain.
                    if (y < 1) {
                        const float gain = lookup(toneTable, y * ColourProgram::toneSteps, ColourProgram::toneSteps);
                        r *= gain, g *= gain, b *= gain;
                    }
                }
                // A row-major 3×3 matrix; the temporaries keep each new channel from feeding into
                // the next.
                if (p.hasMatrix) {
                    const float r2 = m[0] * r + m[1] * g + m[2] * b;
                    const float g2 = m[3] * r + m[4] * g + m[5] * b;
                    const float b2 = m[6] * r + m[7] * g + m[8] * b;
                    r = r2, g = g2, b = b2;
                }
                // Linear values are scaled to table steps, and the encoded result is interpolated
                // from the table.
                px[0] = lookup(encodeTable, r * encodeScale, encodeLast);
                px[1] = lookup(encodeTable, g * encodeScale, encodeLast);
                px[2] = lookup(encodeTable, b * encodeScale, encodeLast);
                // Luma of the encoded values is kept only when sharpening. It is used for the
                // vertical blur of neighbouring rows and for this row's detail.
                if (luma) luma[x] = lumaRed * px[0] + lumaGreen * px[1] + lumaBlue * px[2];
            }
        }
    };

    // Sharpening, vignette and packing of one shaded row into the target.
    const auto finishRow = [&](int y, float* row, const float* luma) {
        auto* target = reinterpret_cast<std::uint32_t*>(job.targetBits + y * job.targetStride);
        // The squared vertical distance of the row centre from the image centre, pre-scaled;
        // adding the per-column term gives the vignette table position.
        const float rowDistance = static_cast<float>((y + 0.5 - job.height / 2.0) * (y + 0.5 - job.height / 2.0)) *
                                  p.vignetteRowScale;
        Segment segments[3];
        const int count = job.segments(y, segments);
        for (int s = 0; s < count; ++s) {
            const Segment& seg = segments[s];
            if (!everyPixel && !seg.background) continue;
            for (int x = seg.begin; x < seg.end; ++x) {
                float* px = row + x * 4;
                if (job.sharpen) {
                    const float* v = scratch.blurred.data();
                    const auto at = [&](int i) { return v[std::clamp(i, 0, width - 1)]; };
                    // The horizontal pass of the 1-4-6-4-1 blur runs over the vertically blurred
                    // luma, with edge columns repeated, so both passes together form a 5×5 blur.
                    // Luma minus that blur, times sharpenAmount, is added equally to all three
                    // channels.
                    const float blurred = (at(x - 2) + 4 * at(x - 1) + 6 * v[x] + 4 * at(x + 1) + at(x + 2)) * (1.0f / 16);
                    const float detail = (luma[x] - blurred) * p.sharpenAmount;
                    px[0] += detail, px[1] += detail, px[2] += detail;
                }
                if (p.hasVignette) {
                    float unused;
                    // The vignette truncates to an entry instead of interpolating; positions past
                    // vignetteSteps take the last gain.
                    const float f = p.vignette[tableIndex(p.vignetteColumns[x] + rowDistance,
                                                          ColourProgram::vignetteSteps, unused)];
                    px[0] *= f, px[1] *= f, px[2] *= f;
                }
                target[x] = packed(px, px[3]);
            }
        }
    };

    const std::size_t rowFloats = static_cast<std::size_t>(width) * 4;
    // Without sharpening each row is shaded and finished on its own, so one row of scratch is
    // enough.
    if (!job.sharpen) {
        float* row = scratch.encoded.data();
        for (int y = begin; y < end; ++y) {
            shadeRow(y, row, nullptr);
            finishRow(y, row, nullptr);
        }
        return;
    }

    // Sharpening needs two rows above and below: keep a window of five shaded
    // rows, each in slot (row mod 5).
    const auto slotOf = [](int y) { return y % window; };
    // Rows y−2…y+2 fall into five distinct slots. For y 7, rows 5…9 use slots 0…4; shading row 10
    // for y 8 then reuses slot 0 from row 5, which is no longer needed.
    const auto shaded = [&](int y) { return scratch.encoded.data() + slotOf(y) * rowFloats; };
    const auto lumaOf = [&](int y) { return scratch.luma.data() + static_cast<std::size_t>(slotOf(y)) * width; };
    const int last = job.height - 1;
    // Shading starts two rows above the band so that its first row has its upper neighbours. Each
    // row is shaded once, and always before it is finished, because next stays ahead of y.
    int next = std::max(begin - 2, 0); // next row to shade
    for (int y = begin; y < end; ++y) {
        for (; next <= std::min(y + 2, last); ++next) shadeRow(next, shaded(next), lumaOf(next));
        const float* l[window];
        // Clamping repeats the edge rows: y 0 reads the luma of rows 0, 0, 0, 1, 2.
        for (int k = 0; k < window; ++k) l[k] = lumaOf(std::clamp(y + k - 2, 0, last));
        float* v = scratch.blurred.data();
        for (int x = 0; x < width; ++x)
            v[x] = (l[0][x] + 4 * l[1][x] + 6 * l[2][x] + 4 * l[3][x] + l[4][x]) * (1.0f / 16);
        // finishRow adds detail to the shaded row in place; neighbouring rows only ever read luma,
        // which it leaves untouched.
        finishRow(y, shaded(y), lumaOf(y));
    }
}

} // namespace norvo::engine
