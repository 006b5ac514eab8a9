#include "engine/build/LayerTransforms.h"

#include "core/values/Clamp.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace norvo::engine {

using media::AffineTransform;
using media::CropRectangle;
using media::LayerInstruction;
using media::MediaTime;
using media::MediaTimeRange;

namespace {

// Sample times closer than this to a transition's end belong to the transition.
constexpr double transitionEpsilon = 0.000001;
// Keyframe ramps are split so that no piece turns the picture further than
// this: a straight blend of two rotation matrices would shrink it half-way.
constexpr double maximumDegreesPerRamp = 5;

AffineTransform translation(double tx, double ty) {
    return {1, 0, 0, 1, tx, ty};
}
AffineTransform scaling(double sx, double sy) {
    return {sx, 0, 0, sy, 0, 0};
}
// Quarter turns are exact, so that the crop of a turned picture maps back onto
// the source's pixel grid.
AffineTransform rotation(double degrees) {
    if (std::fmod(degrees, 90.0) == 0) {
        switch (static_cast<int>(std::fmod(std::fmod(degrees / 90, 4) + 4, 4))) {
        case 0:
            return {1, 0, 0, 1, 0, 0};
        case 1:
            return {0, 1, -1, 0, 0, 0};
        case 2:
            return {-1, 0, 0, -1, 0, 0};
        default:
            return {0, -1, 1, 0, 0, 0};
        }
    }
    const double radians = degrees * M_PI / 180.0;
    const double c = std::cos(radians), s = std::sin(radians);
    return {c, s, -s, c, 0, 0};
}

// None when the transform folds the plane onto a line or a point.
std::optional<AffineTransform> inverse(const AffineTransform& t) {
    const double det = t.a * t.d - t.b * t.c;
    if (!std::isfinite(det) || det == 0) return std::nullopt;
    const double a = t.d / det, b = -t.b / det, c = -t.c / det, d = t.a / det;
    return AffineTransform{a, b, c, d, -(t.tx * a + t.ty * c), -(t.tx * b + t.ty * d)};
}

// `t` followed by a shift of (dx, dy) canvas pixels: the picture goes that way
// on screen whatever its orientation, flips and scale.
AffineTransform shiftedOnCanvas(const AffineTransform& t, double dx, double dy) {
    return t.then(translation(dx, dy));
}

struct Box {
    double minX, minY, maxX, maxY;
    double width() const { return maxX - minX; }
    double height() const { return maxY - minY; }
};

Box boundingBox(double width, double height, const AffineTransform& t) {
    const double xs[4] = {0, width, 0, width};
    const double ys[4] = {0, 0, height, height};
    Box box{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (int i = 0; i < 4; ++i) {
        const double x = t.a * xs[i] + t.c * ys[i] + t.tx;
        const double y = t.b * xs[i] + t.d * ys[i] + t.ty;
        box.minX = std::min(box.minX, x);
        box.maxX = std::max(box.maxX, x);
        box.minY = std::min(box.minY, y);
        box.maxY = std::max(box.maxY, y);
    }
    return box;
}

// The source rectangle that holds the rectangle (x, y, width, height) of the
// turned picture, `back` mapping that picture to the source; kept within the
// source's own (sourceWidth × sourceHeight).
CropRectangle sourceRectangle(double x, double y, double width, double height, const AffineTransform& back,
                              double sourceWidth, double sourceHeight) {
    const Box box = boundingBox(width, height, translation(x, y).then(back));
    const double left = std::max(box.minX, 0.0), top = std::max(box.minY, 0.0);
    const double right = std::min(box.maxX, sourceWidth), bottom = std::min(box.maxY, sourceHeight);
    return {left, top, std::max(right - left, 0.0), std::max(bottom - top, 0.0)};
}

// The part of `crop` that `t` places within the canvas: what of the source
// shows at rest. At angles other than quarter turns, the source rectangle
// that holds that part.
CropRectangle clippedToCanvas(const CropRectangle& crop, const AffineTransform& t, media::PixelSize canvas) {
    const std::optional<AffineTransform> back = inverse(t);
    if (!back) return crop;
    const Box box = boundingBox(canvas.width, canvas.height, *back);
    const double left = std::max(box.minX, crop.x), top = std::max(box.minY, crop.y);
    const double right = std::min(box.maxX, crop.x + crop.width);
    const double bottom = std::min(box.maxY, crop.y + crop.height);
    return {left, top, std::max(right - left, 0.0), std::max(bottom - top, 0.0)};
}

// Whether `t` turns by other than quarter turns: then no source rectangle
// holds exactly what the canvas shows, and the canvas itself must clip.
bool isTilted(const AffineTransform& t) {
    return !((t.b == 0 && t.c == 0) || (t.a == 0 && t.d == 0));
}

// The canvas rectangle moved by (dx, dy), in canvas pixels.
media::CropRectangle canvasAt(media::PixelSize canvas, double dx, double dy) {
    return {dx, dy, static_cast<double>(canvas.width), static_cast<double>(canvas.height)};
}

// Whole degrees, halves away from zero, kept within one turn so that any
// stored value stays representable.
double keyframeRotationDegrees(double rotation) {
    if (!std::isfinite(rotation)) return 0;
    return std::fmod(std::round(rotation), 360.0);
}

// 0, 1, every keyframe's progress and the extra times, each once, ascending.
std::vector<double> sampleTimes(const Scene& scene, std::optional<double> extra) {
    std::vector<double> times{0, 1};
    for (const TransformKeyframe& keyframe : scene.transformKeyframes)
        times.push_back(keyframe.progress);
    if (extra) times.push_back(*extra);
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    return times;
}

MediaTimeRange layerRange(double start, double from, double to) {
    return {layerTime(start) + layerTime(from), layerTime(to - from)};
}

// One ramp of the transform from progress `from` to `to` over `range`.
void rampPiece(LayerInstruction& layer, const LayerTransformer& transformer, double from, double to,
               MediaTimeRange range) {
    layer.transform.ramp(transformer.at(from), transformer.at(to), range);
}

// Transform ramps from progress a to b of a layer lasting `duration` from
// `start`, split so that each piece turns by at most a few degrees.
void rampTransform(LayerInstruction& layer, const LayerTransformer& transformer, double start,
                   double duration, double a, double b) {
    const Scene& scene = transformer.scene();
    const double turn = std::abs(keyframeRotationDegrees(scene.visualTransform(b).rotation) -
                                 keyframeRotationDegrees(scene.visualTransform(a).rotation));
    const int pieces = std::max(1, static_cast<int>(std::ceil(turn / maximumDegreesPerRamp)));
    if (pieces == 1) {
        rampPiece(layer, transformer, a, b, layerRange(start, a * duration, b * duration));
        return;
    }
    MediaTime pieceStart = layerTime(start) + layerTime(a * duration);
    double from = a;
    for (int i = 1; i <= pieces; ++i) {
        const double to = i == pieces ? b : a + (b - a) * i / pieces;
        const MediaTime pieceEnd = layerTime(start) + layerTime(to * duration);
        rampPiece(layer, transformer, from, to, {pieceStart, pieceEnd - pieceStart});
        pieceStart = pieceEnd;
        from = to;
    }
}

} // namespace

MediaTime layerTime(double seconds) {
    return MediaTime::seconds(seconds, MediaTime::compositionTimescale);
}

bool isMovingTransition(TransitionKind transition) {
    return transition == TransitionKind::pushLeft || transition == TransitionKind::pushRight ||
           transition == TransitionKind::slideUp;
}

bool isFadingTransition(TransitionKind transition) {
    return transition == TransitionKind::dissolve || transition == TransitionKind::fadeBlack;
}

LayerTransformer::LayerTransformer(const Scene& scene, const SourceGeometry& source, media::PixelSize render)
    : scene_(scene), source_(source), renderWidth_(render.width), renderHeight_(render.height) {}

// The source turned upright, rotated and mirrored, and the crop within it.
struct LayerTransformer::Upright {
    AffineTransform fromSource; // source pixels to the turned picture's
    double cropX, cropY, cropWidth, cropHeight;
};

LayerTransformer::Upright LayerTransformer::upright() const {
    const bool photo = scene_.kind == MediaKind::image;
    const double theta = photo ? 0 : scene_.rotation;
    const bool flipH = !photo && scene_.flippedHorizontally;
    const bool flipV = !photo && scene_.flippedVertically;
    const double cx = photo ? 0 : scene_.cropX, cy = photo ? 0 : scene_.cropY;
    const double cw = photo ? 1 : scene_.cropWidth, ch = photo ? 1 : scene_.cropHeight;

    // Upright orientation of the source.
    const Box r0 = boundingBox(source_.width, source_.height, source_.preferred);
    const AffineTransform n1 = source_.preferred.then(translation(-r0.minX, -r0.minY));
    const double w1 = std::abs(r0.width()), h1 = std::abs(r0.height());

    // Rotation and mirroring.
    AffineTransform m = rotation(theta);
    if (flipH) m = m.then(scaling(-1, 1));
    if (flipV) m = m.then(scaling(1, -1));
    const Box r1 = boundingBox(w1, h1, m);
    const AffineTransform n2 = m.then(translation(-r1.minX, -r1.minY));
    const double W1 = std::abs(r1.width()), H1 = std::abs(r1.height());

    // Crop in upright pixels.
    const double x0 = cx >= 0 ? std::min(cx, 0.99) * W1 : 0;
    const double y0 = cy >= 0 ? std::min(cy, 0.99) * H1 : 0;
    const double wc = std::min(std::max(cw * W1, 1.0), W1 - x0);
    const double hc = std::min(std::max(ch * H1, 1.0), H1 - y0);
    return {n1.then(n2), x0, y0, wc, hc};
}

AffineTransform LayerTransformer::at(double progress) const {
    const VisualTransform v = scene_.visualTransform(progress);
    const Upright turned = upright();
    const double wc = turned.cropWidth, hc = turned.cropHeight;

    // Fit or fill, centred.
    const double Wr = renderWidth_, Hr = renderHeight_;
    const double sx = Wr / std::max(wc, 1.0), sy = Hr / std::max(hc, 1.0);
    const double k = scene_.fit == FitMode::fit ? std::min(sx, sy) : std::max(sx, sy);
    const AffineTransform centring = translation((Wr - k * wc) / 2, (Hr - k * hc) / 2);

    // A keyframe's tilt turns the framed picture clockwise about its centre,
    // after its crop and flips: the picture keeps what it shows, its size and
    // the sense of the turn, whether it is a photo or a video, mirrored or not.
    const double tilt = scene_.transformKeyframes.empty() ? 0 : keyframeRotationDegrees(v.rotation);
    const AffineTransform tilting =
        translation(-Wr / 2, -Hr / 2).then(rotation(tilt)).then(translation(Wr / 2, Hr / 2));

    // Framing: scale about the canvas centre, then the offsets.
    const double s = clamped(v.scale, 0.25, 4);
    const double ox = clamped(v.x, -1, 1), oy = clamped(v.y, -1, 1);
    const AffineTransform framing{s, 0, 0, s, ox * Wr / 2 + (1 - s) * Wr / 2, oy * Hr / 2 + (1 - s) * Hr / 2};

    return turned.fromSource.then(translation(-turned.cropX, -turned.cropY))
        .then(scaling(k, k))
        .then(centring)
        .then(tilting)
        .then(framing);
}

VisibleSource LayerTransformer::visibleSource() const {
    const Upright turned = upright();
    const std::optional<AffineTransform> back = inverse(turned.fromSource);
    if (!back) {
        const CropRectangle whole{0, 0, source_.width, source_.height};
        return {whole, whole, whole};
    }
    const auto inSource = [&](double x, double width) {
        return sourceRectangle(x, turned.cropY, width, turned.cropHeight, *back, source_.width,
                               source_.height);
    };
    const double edge = std::min(turned.cropWidth, 1.0);
    return {inSource(turned.cropX, turned.cropWidth), inSource(turned.cropX, edge),
            inSource(turned.cropX + turned.cropWidth - edge, edge)};
}

void applySceneTransformSchedule(LayerInstruction& layer, const LayerTransformer& transformer,
                                 const ScenePlacement& placement,
                                 std::optional<double> movingTransitionFraction) {
    const Scene& scene = transformer.scene();
    const double start = placement.start, d = placement.duration;
    // The crop holds from the start.
    layer.crop.set(transformer.crop(), layerTime(start));
    if (scene.transformKeyframes.empty()) {
        if (scene.kind == MediaKind::image && scene.photoMotion != PhotoMotion::none)
            layer.transform.ramp(transformer.at(0), transformer.at(1), {layerTime(start), layerTime(d)});
        else
            layer.transform.set(transformer.at(0), layerTime(start));
        return;
    }
    const std::vector<double> times = sampleTimes(scene, movingTransitionFraction);
    for (std::size_t i = 0; i + 1 < times.size(); ++i) {
        const double a = times[i], b = times[i + 1];
        if (movingTransitionFraction && b <= *movingTransitionFraction + transitionEpsilon) continue;
        rampTransform(layer, transformer, start, d, a, b);
    }
}

void applyOpacity(LayerInstruction& layer, const Scene& scene, const ScenePlacement& placement,
                  TransitionKind transition) {
    const double start = placement.start, d = placement.duration;
    const MediaTime startTime = layerTime(start);
    const MediaTime overlapTime = layerTime(placement.overlap);
    const bool fadeIn = placement.overlap > 0 && isFadingTransition(transition);
    const double f = std::min(placement.overlap / d, 1.0);

    if (!scene.transformKeyframes.empty()) {
        const std::vector<double> times =
            sampleTimes(scene, fadeIn ? std::optional<double>(f) : std::nullopt);
        for (std::size_t i = 0; i + 1 < times.size(); ++i) {
            const double a = times[i], b = times[i + 1];
            if (fadeIn && b <= f + transitionEpsilon) continue;
            layer.opacity.ramp(static_cast<float>(scene.visualTransform(a).opacity),
                               static_cast<float>(scene.visualTransform(b).opacity),
                               layerRange(start, a * d, b * d));
        }
        if (fadeIn)
            layer.opacity.ramp(0.0f, static_cast<float>(scene.visualTransform(f).opacity),
                               {startTime, overlapTime});
    } else {
        const float opacity = static_cast<float>(scene.opacity);
        layer.opacity.set(opacity, startTime);
        if (fadeIn && transition == TransitionKind::dissolve) {
            layer.opacity.ramp(0.0f, opacity, {startTime, overlapTime});
        } else if (fadeIn) {
            const MediaTime half(static_cast<std::int64_t>(std::llround(overlapTime.value() * 0.5)),
                                 overlapTime.timescale());
            layer.opacity.set(0.0f, startTime);
            layer.opacity.ramp(0.0f, opacity, {startTime + half, half});
        }
    }
    layer.opacity.set(0.0f, layerTime(start + d));
}

void applyMotionTransition(TransitionKind transition, LayerInstruction& incoming, LayerInstruction* outgoing,
                           const AffineTransform& tin, const AffineTransform& tout,
                           const VisibleSource& incomingSource, const VisibleSource& outgoingSource,
                           MediaTime start, double duration, media::PixelSize canvas) {
    const MediaTimeRange range{start, layerTime(duration)};
    const double Wr = canvas.width, Hr = canvas.height;
    // Each picture moves as it shows at rest, clipped to the canvas, and both
    // travel the same distance, so they stay edge to edge. The incoming
    // picture takes its own crop back once it stands still.
    auto push = [&](double inX, double inY, double outX, double outY) {
        incoming.transform.ramp(shiftedOnCanvas(tin, inX, inY), tin, range);
        incoming.crop.set(clippedToCanvas(incomingSource.whole, tin, canvas), start);
        incoming.crop.set(incomingSource.whole, range.end());
        if (isTilted(tin)) {
            incoming.canvasClip.ramp(canvasAt(canvas, inX, inY), canvasAt(canvas, 0, 0), range);
            incoming.canvasClip.set(media::CropRectangle::wholeSource(), range.end());
        }
        if (!outgoing) return;
        outgoing->transform.ramp(tout, shiftedOnCanvas(tout, outX, outY), range);
        outgoing->crop.set(clippedToCanvas(outgoingSource.whole, tout, canvas), start);
        if (isTilted(tout))
            outgoing->canvasClip.ramp(canvasAt(canvas, 0, 0), canvasAt(canvas, outX, outY), range);
    };
    switch (transition) {
    case TransitionKind::pushLeft:
        push(Wr, 0, -Wr, 0);
        break;
    case TransitionKind::pushRight:
        push(-Wr, 0, Wr, 0);
        break;
    case TransitionKind::slideUp:
        push(0, -Hr, 0, Hr);
        break;
    case TransitionKind::wipe:
        incoming.crop.ramp(incomingSource.leftEdge, incomingSource.whole, range);
        if (outgoing) outgoing->crop.ramp(outgoingSource.whole, outgoingSource.rightEdge, range);
        break;
    case TransitionKind::cut:
    case TransitionKind::dissolve:
    case TransitionKind::fadeBlack:
        break;
    }
}

void applyFadeToBlackOutgoing(LayerInstruction& previous, double start, double overlap) {
    previous.opacity.ramp(1.0f, 0.0f, {layerTime(start), layerTime(overlap * 0.5)});
}

void applyOverlaySchedule(LayerInstruction& layer, const LayerTransformer& transformer, double start,
                          double duration) {
    const Scene& scene = transformer.scene();
    layer.opacity.set(0.0f, MediaTime::zero());
    layer.crop.set(transformer.crop(), layerTime(start));
    const std::vector<double> times = sampleTimes(scene, std::nullopt);
    for (std::size_t i = 0; i + 1 < times.size(); ++i) {
        const double a = times[i], b = times[i + 1];
        rampTransform(layer, transformer, start, duration, a, b);
        layer.opacity.ramp(static_cast<float>(scene.visualTransform(a).opacity),
                           static_cast<float>(scene.visualTransform(b).opacity),
                           layerRange(start, a * duration, b * duration));
    }
    // Hidden where its track ends: at its end rounded to the grid, not at the
    // sum of its rounded start and length, which may come a tick earlier.
    layer.opacity.set(0.0f, layerTime(start + duration));
}

QRectF foregroundRect(const SourceGeometry& source, media::PixelSize canvas, const Scene& scene) {
    const Box r0 = boundingBox(source.width, source.height, source.preferred);
    double w1 = std::abs(r0.width()), h1 = std::abs(r0.height());
    if (scene.rotation == 90 || scene.rotation == 270) std::swap(w1, h1);
    const double wc = scene.cropWidth * w1, hc = scene.cropHeight * h1;
    const double Wr = canvas.width, Hr = canvas.height;
    const double k = std::min(Wr / std::max(wc, 1.0), Hr / std::max(hc, 1.0)) * scene.scale;
    const QRectF rect(Wr * scene.offsetX / 2 + (Wr - k * wc) / 2, Hr * scene.offsetY / 2 + (Hr - k * hc) / 2,
                      k * wc, k * hc);
    return rect.intersected(QRectF(0, 0, Wr, Hr));
}

} // namespace norvo::engine
