#include "engine/color/ColorPass.h"

#include "engine/color/PixelQuad.h"
#include "engine/color/PixelVector.h"
#include "engine/color/SrgbTransfer.h"

#include <algorithm>
#include <cstring>

namespace norvo::engine {

namespace {

constexpr int window = 5; // rows of the sharpening blur

// Linear interpolation in `table` at a position already scaled to table
// steps; positions below 0 or not a number read entry 0, positions past
// `last` read entry `last`.
inline float lookup(const float* table, float scaled, float last) {
    scaled = scaled > 0 ? (scaled < last ? scaled : last) : 0;
    const int i = static_cast<int>(scaled);
    const float fraction = scaled - static_cast<float>(i);
    return table[i] + (table[i + 1] - table[i]) * fraction;
}

// lookup on four lanes.
inline Pixel lookupLanes(const float* table, Pixel scaled, float last) {
    scaled = clampLanes(scaled, splat(0), splat(last));
    const PixelIndex i = __builtin_convertvector(scaled, PixelIndex);
    const Pixel fraction = scaled - __builtin_convertvector(i, Pixel);
    const Pixel low = gathered(table, i);
    return low + (gathered(table, i + 1) - low) * fraction;
}

inline float nearest(const float* table, float scaled, float last) {
    scaled = scaled > 0 ? (scaled < last ? scaled : last) : 0;
    return table[static_cast<int>(scaled + 0.5f)];
}

struct Segment {
    int begin = 0, end = 0;
    bool background = false;
};

// The stages before sharpening, as vectors in pixel lane order.
struct Shader {
    explicit Shader(const ColorProgram& p)
        : hasToneCurve(p.hasToneCurve), hasMatrix(p.hasMatrix), toneGain(p.toneGain.data()),
          encode(p.encode.data()), exposure{p.exposureGain, p.exposureGain, p.exposureGain, 1},
          luma{lumaBlue, lumaGreen, lumaRed, 0},
          encodeLast(ColorProgram::encodeRange * ColorProgram::encodeSteps),
          encodeScale{ColorProgram::encodeSteps, ColorProgram::encodeSteps, ColorProgram::encodeSteps, 0} {
        const float* m = p.matrix.data(); // rows red, green, blue
        fromRed = Pixel{m[6], m[3], m[0], 0};
        fromGreen = Pixel{m[7], m[4], m[1], 0};
        fromBlue = Pixel{m[8], m[5], m[2], 0};
    }

    // Linear light with straight alpha (0…255 in the alpha lane) to encoded
    // values.
    [[gnu::always_inline]] Pixel operator()(Pixel px) const { return encoded(graded(px)); }

    // The stages in linear light: exposure, the tone curve and the colour
    // matrix, without clamping.
    [[gnu::always_inline]] Pixel graded(Pixel px) const {
        px *= exposure;
        if (hasToneCurve) {
            const float y = px[0] * luma[0] + px[1] * luma[1] + px[2] * luma[2];
            if (y < 1) {
                const float gain = lookup(toneGain, y * ColorProgram::toneSteps, ColorProgram::toneSteps);
                px *= Pixel{gain, gain, gain, 1};
            }
        }
        if (hasMatrix)
            px = fromBlue * broadcast<0>(px) + fromGreen * broadcast<1>(px) + fromRed * broadcast<2>(px) +
                 px * Pixel{0, 0, 0, 1};
        return px;
    }

    // Graded linear light, clamped to the encoding's range, to encoded values.
    [[gnu::always_inline]] Pixel encoded(Pixel px) const {
        const Pixel scaled = clampLanes(px * encodeScale, splat(0), splat(encodeLast));
        const PixelIndex step = __builtin_convertvector(scaled, PixelIndex);
        const Pixel fraction = scaled - __builtin_convertvector(step, Pixel);
        const float* t = encode;
        const PixelIndex at = step * 2; // pairs of value and rise
        const Pixel low{t[at[0]], t[at[1]], t[at[2]], 0};
        const Pixel rise{t[at[0] + 1], t[at[1] + 1], t[at[2] + 1], 0};
        Pixel result = low + rise * fraction;
        result[3] = px[3];
        return result;
    }

    // The same stages on four pixels at once, lane for lane the arithmetic
    // of the single-pixel forms above, so that both give the same values.
    [[gnu::always_inline]] PixelQuad operator()(const PixelQuad& q) const { return encoded(graded(q)); }

    [[gnu::always_inline]] PixelQuad graded(PixelQuad q) const {
        const float gain = exposure[0];
        q.blue *= gain;
        q.green *= gain;
        q.red *= gain;
        if (hasToneCurve) {
            const Pixel y = q.blue * luma[0] + q.green * luma[1] + q.red * luma[2];
            constexpr auto steps = static_cast<float>(ColorProgram::toneSteps);
            const Pixel curve = lookupLanes(toneGain, y * steps, steps);
            const Pixel tone = y < 1 ? curve : splat(1);
            q.blue *= tone;
            q.green *= tone;
            q.red *= tone;
        }
        if (hasMatrix) {
            // The single-pixel form adds each lane times 0 as well (its alpha
            // lane passes through that way).
            const PixelQuad in = q;
            q.blue = fromBlue[0] * in.blue + fromGreen[0] * in.green + fromRed[0] * in.red + in.blue * 0;
            q.green = fromBlue[1] * in.blue + fromGreen[1] * in.green + fromRed[1] * in.red + in.green * 0;
            q.red = fromBlue[2] * in.blue + fromGreen[2] * in.green + fromRed[2] * in.red + in.red * 0;
        }
        return q;
    }

    [[gnu::always_inline]] PixelQuad encoded(PixelQuad q) const {
        q.blue = encodedLanes(q.blue);
        q.green = encodedLanes(q.green);
        q.red = encodedLanes(q.red);
        return q;
    }

    [[gnu::always_inline]] Pixel encodedLanes(Pixel v) const {
        const Pixel scaled = clampLanes(v * encodeScale[0], splat(0), splat(encodeLast));
        const PixelIndex index = __builtin_convertvector(scaled, PixelIndex);
        const Pixel fraction = scaled - __builtin_convertvector(index, Pixel);
        Pixel low, rise;
        gatheredPairs(encode, index, low, rise);
        return low + rise * fraction;
    }

    float lumaOf(Pixel encoded) const {
        return encoded[0] * luma[0] + encoded[1] * luma[1] + encoded[2] * luma[2];
    }
    Pixel lumaOf(const PixelQuad& encoded) const {
        return encoded.blue * luma[0] + encoded.green * luma[1] + encoded.red * luma[2];
    }

    bool hasToneCurve, hasMatrix;
    const float* toneGain;
    const float* encode;
    Pixel exposure, luma;
    float encodeLast;
    Pixel encodeScale;
    Pixel fromRed{}, fromGreen{}, fromBlue{};
};

// Linear light with straight alpha (0…255) of one premultiplied pixel.
inline Pixel decoded(std::uint32_t v, const std::array<float, 256>& linear) {
    const std::uint32_t a = v >> 24;
    std::uint32_t r = (v >> 16) & 0xff, g = (v >> 8) & 0xff, b = v & 0xff;
    if (a != 255 && a != 0) {
        r = std::min<std::uint32_t>(255, (r * 255 + a / 2) / a);
        g = std::min<std::uint32_t>(255, (g * 255 + a / 2) / a);
        b = std::min<std::uint32_t>(255, (b * 255 + a / 2) / a);
    }
    return Pixel{linear[b], linear[g], linear[r], static_cast<float>(a)};
}

// Four premultiplied pixels as a quad of linear light with straight alpha.
inline PixelQuad decodedQuad(const std::uint32_t* p, const std::array<float, 256>& linear) {
    if ((p[0] & p[1] & p[2] & p[3]) >> 24 != 255) {
        float pixels[16];
        for (int k = 0; k < 4; ++k)
            storePixel(pixels + k * 4, decoded(p[k], linear));
        return transposedQuad(pixels);
    }
    const auto channel = [&](int shift) {
        return Pixel{linear[(p[0] >> shift) & 0xff], linear[(p[1] >> shift) & 0xff],
                     linear[(p[2] >> shift) & 0xff], linear[(p[3] >> shift) & 0xff]};
    };
    return {channel(0), channel(8), channel(16), splat(255)};
}

// Encoded values with straight alpha to one premultiplied 32-bit pixel.
inline std::uint32_t packed(Pixel encoded) {
    const float a = encoded[3];
    Pixel v = clampLanes(encoded, splat(0), splat(1)) * Pixel{a, a, a, 0};
    v[3] = a;
    return packBytes(v + splat(0.5f));
}

// packed on four pixels, into `out`.
inline void packedQuad(const PixelQuad& q, std::uint32_t* out) {
    const auto premultiplied = [&q](Pixel v) { return clampLanes(v, splat(0), splat(1)) * q.alpha + 0.5f; };
    packQuad({premultiplied(q.blue), premultiplied(q.green), premultiplied(q.red), q.alpha + 0.5f}, out);
}

} // namespace

struct ColorPass::Job {
    const ColorProgram* program = nullptr;
    const uchar* sourceBits = nullptr;
    qsizetype sourceStride = 0;
    uchar* targetBits = nullptr;
    qsizetype targetStride = 0;
    int width = 0, height = 0;
    const BlurredBackground* background = nullptr;
    const std::vector<float>* gradedBackground = nullptr; // its grid through the stages in linear light
    QRect foreground;
    const std::uint32_t* halo = nullptr; // set for an in-place run that sharpens
    int chunk = 0;
    bool sharpen = false;

    // The row's runs of source and background pixels, left to right.
    int segments(int y, Segment* out) const {
        if (!background) {
            out[0] = {0, width, false};
            return 1;
        }
        if (y < foreground.top() || y > foreground.bottom() || foreground.isEmpty()) {
            out[0] = {0, width, true};
            return 1;
        }
        int n = 0;
        if (foreground.left() > 0) out[n++] = {0, foreground.left(), true};
        out[n++] = {foreground.left(), foreground.right() + 1, false};
        if (foreground.right() + 1 < width) out[n++] = {foreground.right() + 1, width, true};
        return n;
    }

    // Source row y as a band [begin, end) may read it: rows beside the band
    // come from the halo copy when the target is overwritten in place.
    const std::uint32_t* sourceRow(int y, int begin, int end) const {
        if (halo && (y < begin || y >= end)) {
            const int edge = y < begin ? begin : end;
            const int slot = y - edge + 2;
            const int index = edge / chunk - 1;
            return halo + (static_cast<std::size_t>(index) * 4 + slot) * width;
        }
        return reinterpret_cast<const std::uint32_t*>(sourceBits + y * sourceStride);
    }
};

void ColorPass::run(const ColorProgram& program, const QImage& source, QImage& target,
                    const BlurredBackground* background, const QRect& foreground, ParallelRows& rows) {
    if (program.empty() && !background) return;
    Job job;
    job.program = &program;
    job.width = source.width();
    job.height = source.height();
    job.background = background;
    if (background) {
        // The cover is smooth: the stages in linear light run once per grid
        // point and are sampled from there; only the encoding, which clamps,
        // runs for each pixel.
        const Shader shade(program);
        background->mapGrid(gradedBackground_, [&shade](Pixel px) { return shade.graded(px); });
        job.gradedBackground = &gradedBackground_;
    }
    job.foreground = background ? foreground.intersected(QRect(0, 0, job.width, job.height)) : QRect();
    job.sharpen = program.sharpenAmount != 0;
    const bool inPlace = &source == &target || source.constBits() == target.constBits();
    job.targetBits = target.bits(); // detaches a shared target first
    job.targetStride = target.bytesPerLine();
    job.sourceBits = inPlace ? job.targetBits : source.constBits();
    job.sourceStride = source.bytesPerLine();
    job.chunk = rows.chunkFor(job.height, job.sharpen ? 8 : 4);

    if (inPlace && job.sharpen) {
        const int edges = (job.height - 1) / job.chunk;
        halo_.resize(static_cast<std::size_t>(edges) * 4 * job.width);
        for (int k = 0; k < edges; ++k) {
            const int edge = (k + 1) * job.chunk;
            for (int slot = 0; slot < 4; ++slot) {
                const int y = std::min(edge - 2 + slot, job.height - 1);
                std::memcpy(&halo_[(static_cast<std::size_t>(k) * 4 + slot) * job.width],
                            job.sourceBits + y * job.sourceStride, job.width * sizeof(std::uint32_t));
            }
        }
        job.halo = halo_.data();
    }

    scratch_.resize(rows.threadCount());
    const std::size_t rowFloats = static_cast<std::size_t>(job.width) * 4;
    for (Scratch& s : scratch_) {
        s.encoded.resize(rowFloats * (job.sharpen ? window : 1));
        if (job.sharpen) {
            s.luma.resize(static_cast<std::size_t>(job.width) * window);
            s.blurred.resize(static_cast<std::size_t>(job.width) * 2);
        }
    }
    rows.run(job.height, job.chunk,
             [&](int begin, int end, unsigned worker) { band(job, begin, end, scratch_[worker]); });
}

void ColorPass::band(const Job& job, int begin, int end, Scratch& scratch) const {
    const ColorProgram& p = *job.program;
    const int width = job.width;
    const auto& linear = linearFromByte();
    const bool everyPixel = !p.empty();
    const Shader shade(p);

    // Row y through the stages before sharpening: each run of it, four pixels
    // at a time and the last few one by one, to `quad(q, x)` and `pixel(px,
    // x)` as encoded values with straight alpha (0…255). `out` receives the
    // background's samples on the way.
    const auto shadeRow = [&](int y, float* out, const auto& quad, const auto& pixel) {
        Segment segments[3];
        const int count = job.segments(y, segments);
        for (int s = 0; s < count; ++s) {
            const Segment& seg = segments[s];
            int x = seg.begin;
            if (seg.background) {
                job.background->sampleMappedRow(*job.gradedBackground, y, seg.begin, seg.end,
                                                out + seg.begin * 4, scratch.backgroundRow);
                for (; x + 4 <= seg.end; x += 4)
                    quad(shade.encoded(transposedQuad(out + x * 4)), x);
                for (; x < seg.end; ++x)
                    pixel(shade.encoded(loadPixel(out + x * 4)), x);
            } else if (everyPixel) {
                const std::uint32_t* line = job.sourceRow(y, begin, end);
                for (; x + 4 <= seg.end; x += 4)
                    quad(shade(decodedQuad(line + x, linear)), x);
                for (; x < seg.end; ++x)
                    pixel(shade(decoded(line[x], linear)), x);
            }
        }
    };

    // Vignette and packing into `target`, of row y.
    struct Finish {
        const ColorProgram& p;
        std::uint32_t* target;
        float rowDistance;

        float vignetteAt(int x) const {
            return nearest(p.vignette.data(), p.vignetteColumns[x] + rowDistance,
                           ColorProgram::vignetteSteps);
        }
        void quad(PixelQuad q, int x) const {
            if (p.hasVignette) {
                const Pixel f{vignetteAt(x), vignetteAt(x + 1), vignetteAt(x + 2), vignetteAt(x + 3)};
                q.blue *= f;
                q.green *= f;
                q.red *= f;
            }
            packedQuad(q, target + x);
        }
        void pixel(Pixel px, int x) const {
            if (p.hasVignette) {
                const float f = vignetteAt(x);
                px *= Pixel{f, f, f, 1};
            }
            target[x] = packed(px);
        }
    };
    const auto finishOf = [&](int y) {
        const float dy = static_cast<float>(y + 0.5 - job.height / 2.0);
        return Finish{p, reinterpret_cast<std::uint32_t*>(job.targetBits + y * job.targetStride),
                      dy * dy * p.vignetteRowScale};
    };

    if (!job.sharpen) {
        // Nothing needs the rows around: each pixel is finished as soon as it
        // is shaded.
        for (int y = begin; y < end; ++y) {
            const Finish finish = finishOf(y);
            shadeRow(
                y, scratch.encoded.data(), [&](const PixelQuad& q, int x) { finish.quad(q, x); },
                [&](Pixel px, int x) { finish.pixel(px, x); });
        }
        return;
    }

    // Sharpening needs two rows above and below: keep a window of five shaded
    // rows and their luma, each in slot (row mod 5), and blur the luma with
    // the binomial kernel 1 4 6 4 1 each way.
    const std::size_t rowFloats = static_cast<std::size_t>(width) * 4;
    const auto slotOf = [](int y) { return y % window; };
    const auto shaded = [&](int y) { return scratch.encoded.data() + slotOf(y) * rowFloats; };
    const auto lumaOf = [&](int y) {
        return scratch.luma.data() + static_cast<std::size_t>(slotOf(y)) * width;
    };
    const auto shadeAndKeep = [&](int y) {
        float* out = shaded(y);
        float* luma = lumaOf(y);
        shadeRow(
            y, out,
            [&](const PixelQuad& q, int x) {
                storeQuad(out + x * 4, q);
                storePixel(luma + x, shade.lumaOf(q));
            },
            [&](Pixel px, int x) {
                storePixel(out + x * 4, px);
                luma[x] = shade.lumaOf(px);
            });
    };
    const int last = job.height - 1;
    float* vertical = scratch.blurred.data();
    float* detail = vertical + width;
    int next = std::max(begin - 2, 0); // next row to shade
    for (int y = begin; y < end; ++y) {
        for (; next <= std::min(y + 2, last); ++next)
            shadeAndKeep(next);
        const float* l0 = lumaOf(std::max(y - 2, 0));
        const float* l1 = lumaOf(std::max(y - 1, 0));
        const float* l2 = lumaOf(y);
        const float* l3 = lumaOf(std::min(y + 1, last));
        const float* l4 = lumaOf(std::min(y + 2, last));
        for (int x = 0; x < width; ++x)
            vertical[x] = (l0[x] + l4[x] + 4 * (l1[x] + l3[x]) + 6 * l2[x]) * (1.0f / 16);
        const auto at = [&](int x) { return vertical[std::clamp(x, 0, width - 1)]; };
        const auto blurredAt = [&](int x) {
            return (at(x - 2) + at(x + 2) + 4 * (at(x - 1) + at(x + 1)) + 6 * vertical[x]) * (1.0f / 16);
        };
        const int inner = std::max(width - 2, 2);
        for (int x = 0; x < std::min(2, width); ++x)
            detail[x] = l2[x] - blurredAt(x);
        for (int x = 2; x < inner; ++x)
            detail[x] = l2[x] - (vertical[x - 2] + vertical[x + 2] + 4 * (vertical[x - 1] + vertical[x + 1]) +
                                 6 * vertical[x]) *
                                    (1.0f / 16);
        for (int x = std::max(inner, 2); x < width; ++x)
            detail[x] = l2[x] - blurredAt(x);
        // The detail, scaled, added to the shaded row before it is finished.
        const Finish finish = finishOf(y);
        const float* row = shaded(y);
        int x = 0;
        for (; x + 4 <= width; x += 4) {
            PixelQuad q = transposedQuad(row + x * 4);
            const Pixel d = loadPixel(detail + x) * p.sharpenAmount;
            q.blue += d;
            q.green += d;
            q.red += d;
            finish.quad(q, x);
        }
        for (; x < width; ++x) {
            const float d = detail[x] * p.sharpenAmount;
            finish.pixel(loadPixel(row + x * 4) + Pixel{d, d, d, 0}, x);
        }
    }
}

} // namespace norvo::engine
