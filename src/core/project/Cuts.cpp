// Cutting items in two, slicing scenes and trimming overlays. None of these
// throws: a cut that cannot be made gives no result, a trim that cannot be
// made leaves the overlay unchanged.

#include "core/project/AudioClip.h"
#include "core/project/Scene.h"
#include "core/project/TextOverlay.h"
#include "core/project/VisualOverlay.h"
#include "core/values/Clamp.h"

#include <algorithm>
#include <cmath>

namespace norvo {

namespace {

// The shortest slice canSlice accepts, in seconds.
constexpr double minimumSlice = 0.05;
// Slack for rounding when a slice's or overlay's end is compared with a length.
constexpr double cutTolerance = 0.001;
// Keeps the divisors in splitKeyframes above zero when f is at or near 0 or 1.
constexpr double smallestProgressSpan = 0.0001;

// A fresh keyframe with a new identifier; rotation is passed separately so callers can zero it.
TransformKeyframe keyframeAt(double progress, const VisualTransform& v, double rotation) {
    return TransformKeyframe::make({Uuid::random(), progress, v.scale, v.x, v.y, rotation, v.opacity});
}

TransformKeyframe remade(const TransformKeyframe& k, double progress) {
    return TransformKeyframe::make({Uuid::random(), progress, k.scale, k.x, k.y, k.rotation, k.opacity});
}

bool hasMotion(const Scene& scene) {
    return !scene.transformKeyframes.empty() || scene.photoMotion != PhotoMotion::none;
}

// Keyframes that replay `scene`'s motion between progresses a and b of it as
// the whole length of a new piece. A scene without keyframes keeps its own
// rotation, so its baked keyframes add none.
std::vector<TransformKeyframe> bakedMotion(const Scene& scene, const std::vector<double>& samples, double a,
                                           double b) {
    // Each sample q is a progress of the original scene and maps to (q − a) / (b − a) in the
    // piece: with a = 0.25 and b = 0.75, a sample at 0.5 lands at 0.5 and one at 0.25 at 0.
    const bool keyframed = !scene.transformKeyframes.empty();
    std::vector<TransformKeyframe> keyframes;
    keyframes.reserve(samples.size());
    for (double q : samples) {
        const VisualTransform v = scene.visualTransform(q);
        keyframes.push_back(keyframeAt(clamped((q - a) / (b - a), 0, 1), v, keyframed ? v.rotation : 0));
    }
    return keyframes;
}

// Splits a scene's keyframes at progress f; both pieces meet in the transform
// the scene has there.
void splitKeyframes(const Scene& scene, double f, Scene& leading, Scene& trailing) {
    // Keyframes before f are stretched over the leading piece: with f = 0.4, one at 0.2 moves to
    // 0.5. Keyframes after f are shifted and stretched over the trailing piece, so 0.7 becomes
    // 0.5. A keyframe exactly at f goes to neither piece; the transform at f ends one piece and
    // starts the other.
    const VisualTransform v = scene.visualTransform(f);
    leading.transformKeyframes.clear();
    trailing.transformKeyframes.clear();
    trailing.transformKeyframes.push_back(keyframeAt(0, v, v.rotation));
    for (const TransformKeyframe& k : scene.transformKeyframes) {
        if (k.progress < f)
            leading.transformKeyframes.push_back(remade(k, k.progress / std::max(f, smallestProgressSpan)));
        if (k.progress > f)
            trailing.transformKeyframes.push_back(
                remade(k, (k.progress - f) / std::max(1 - f, smallestProgressSpan)));
    }
    leading.transformKeyframes.push_back(keyframeAt(1, v, v.rotation));
}

} // namespace

bool Scene::canSplit(double offset) const {
    // Images may be cut down to minimumImageDuration, other media down to
    // SourceWindow::shortestLength; a NaN or infinite offset fails.
    const double minimum = kind == MediaKind::image ? minimumImageDuration : SourceWindow::shortestLength;
    return !(!std::isfinite(offset) || offset < minimum || duration() - offset < minimum);
}

std::optional<CutPieces<Scene>> Scene::split(double offset) const {
    if (!canSplit(offset)) return std::nullopt;
    const double length = duration();

    CutPieces<Scene> pieces{*this, *this};
    Scene& leading = pieces.leading;
    Scene& trailing = pieces.trailing;
    // Only the trailing piece gets a new identifier, and its transition is set to a cut; the
    // leading piece keeps the scene's.
    trailing.id = Uuid::random();
    trailing.transition = TransitionKind::cut;
    if (kind == MediaKind::image) {
        leading.imageDuration = offset;
        trailing.imageDuration = length - offset;
    } else {
        // Offsets are timeline seconds; multiplying by playbackRate turns them into source
        // seconds. At rate 2 with offset 3, the trailing piece starts 6 source seconds further in,
        // and the leading piece trims away everything past that point.
        leading.trimEnd = trimEnd + timing().length() - playbackRate * offset;
        trailing.trimStart = trimStart + playbackRate * offset;
    }
    // Keyframes split at the cut's share of the whole scene; photoMotion is copied unchanged to
    // both pieces.
    if (!transformKeyframes.empty()) splitKeyframes(*this, clamped(offset / length, 0, 1), leading, trailing);
    // Sound fades are dropped at the cut, so only the scene's outer ends keep them, then each
    // piece's fades are clamped to its shorter length.
    leading.audioFadeOut = 0;
    trailing.audioFadeIn = 0;
    leading.clampAudioFades();
    trailing.clampAudioFades();
    return pieces;
}

bool Scene::canSlice(double from, double length, std::optional<double> animationDuration) const {
    if (!std::isfinite(from) || !std::isfinite(length) || from < 0 || length < minimumSlice) return false;
    if (animationDuration && !std::isfinite(*animationDuration)) return false;
    // An image slice may run past the scene's length because its duration is simply set; a video
    // slice must end within duration plus cutTolerance.
    return kind == MediaKind::image || !(from + length > duration() + cutTolerance);
}

std::optional<Scene> Scene::slice(double from, double length, std::optional<double> animationDuration) const {
    if (!canSlice(from, length, animationDuration)) return std::nullopt;
    const double sceneLength = duration();
    Scene result = *this;
    if (kind == MediaKind::image) {
        result.imageDuration = length;
    } else {
        result.trimStart = trimStart + from * playbackRate;
        // The end trim grows by the source after the slice, floored at 0, so a slice ending within
        // the tolerance past the end leaves trimEnd as it was.
        result.trimEnd = trimEnd + std::max(sceneLength - from - length, 0.0) * playbackRate;
    }
    if (hasMotion(*this)) {
        // Motion progress is measured over animationDuration when given, else over the scene's
        // length. Slicing 2 s to 5 s of a 10 s scene gives a = 0.2 and b = 0.5, and keyframes
        // strictly between them join the samples.
        const double motionLength = std::max(animationDuration.value_or(sceneLength), minimumSlice);
        const double a = from / motionLength;
        const double b = (from + length) / motionLength;
        std::vector<double> samples{a};
        for (const TransformKeyframe& k : transformKeyframes)
            if (k.progress > a && k.progress < b) samples.push_back(k.progress);
        samples.push_back(b);
        result.transformKeyframes = bakedMotion(*this, samples, a, b);
        // The motion now lives in the baked keyframes, so photo motion is switched off rather than
        // applied again on top.
        result.photoMotion = PhotoMotion::none;
    }
    // A fade in survives only when the slice starts at 0, a fade out only when it reaches the
    // scene's end.
    if (from > 0) result.audioFadeIn = 0;
    if (sceneLength > from + length) result.audioFadeOut = 0;
    result.clampAudioFades();
    return result;
}

bool TextOverlay::canSplit(double offset) const {
    return !(!std::isfinite(offset) || offset < minimumDuration || duration - offset < minimumDuration);
}

std::optional<CutPieces<TextOverlay>> TextOverlay::split(double offset) const {
    if (!canSplit(offset)) return std::nullopt;
    CutPieces<TextOverlay> pieces{*this, *this};
    pieces.leading.duration = offset;
    pieces.trailing.id = Uuid::random();
    // Text needs no source bookkeeping: the trailing piece simply starts offset later with the
    // remaining duration.
    pieces.trailing.start = start + offset;
    pieces.trailing.duration = duration - offset;
    return pieces;
}

bool AudioClip::canSplit(double offset) const {
    if (!std::isfinite(offset) || offset < SourceWindow::shortestLength) return false;
    return !(duration() - offset < SourceWindow::shortestLength);
}

std::optional<CutPieces<AudioClip>> AudioClip::split(double offset) const {
    if (!canSplit(offset)) return std::nullopt;
    const double rate = playbackRate;
    const double rest = duration() - offset;
    CutPieces<AudioClip> pieces{*this, *this};
    // The leading piece trims rest · rate more source seconds from its end: a 6 s clip at rate 1.5
    // cut at 2 trims 4 · 1.5 = 6 more.
    pieces.leading.trimEnd = trimEnd + rest * rate;
    pieces.leading.fadeOut = 0;
    pieces.trailing.id = Uuid::random();
    pieces.trailing.start = start + offset;
    pieces.trailing.trimStart = trimStart + offset * rate;
    pieces.trailing.fadeIn = 0;
    // clamp then limits each piece's fades and trims to its own shorter length.
    pieces.leading.clamp();
    pieces.trailing.clamp();
    return pieces;
}

bool VisualOverlay::canSplit(double offset) const {
    if (!std::isfinite(offset) || offset < minimumDuration || duration - offset < minimumDuration)
        return false;
    // Both halves must be sliceable, with the overlay's duration as the animation length, so the
    // motion keeps its timing across the two overlays.
    return scene.canSlice(0, offset, duration) && scene.canSlice(offset, duration - offset, duration);
}

std::optional<CutPieces<VisualOverlay>> VisualOverlay::split(double offset) const {
    if (!canSplit(offset)) return std::nullopt;
    std::optional<Scene> first = scene.slice(0, offset, duration);
    std::optional<Scene> second = scene.slice(offset, duration - offset, duration);
    if (!first || !second) return std::nullopt;
    CutPieces<VisualOverlay> pieces{*this, *this};
    pieces.leading.duration = offset;
    pieces.leading.scene = std::move(*first);
    pieces.trailing.id = Uuid::random();
    pieces.trailing.scene = std::move(*second);
    // The trailing scene also gets a new identifier, keeping the two overlays' scenes distinct.
    pieces.trailing.scene.id = Uuid::random();
    pieces.trailing.start = start + offset;
    pieces.trailing.duration = duration - offset;
    return pieces;
}

VisualOverlay VisualOverlay::trimmed(bool leading, double delta, double projectDuration) const {
    const double oldStart = start;
    const double oldDuration = duration;
    // A non-finite delta or project length, or a project shorter than the overlay's end beyond
    // cutTolerance, returns the overlay unchanged.
    if (!std::isfinite(delta) || !std::isfinite(projectDuration) ||
        projectDuration < oldStart + oldDuration - cutTolerance)
        return *this;

    const bool video = scene.kind == MediaKind::video;
    const double rate = scene.playbackRate;
    double head = 0;
    double newDuration = 0;
    if (leading) {
        // head is how far the start moves. It may go back no further than the timeline start and,
        // for video, no further than the trimmed-away source in timeline seconds, and forward only
        // while minimumDuration remains. With start 3, trimStart 4 at rate 2 and delta −5, room is
        // min(2, 3) = 2, so head = −2 and the duration grows by 2.
        const double roomBefore = video ? std::min(scene.trimStart / rate, oldStart) : oldStart;
        head = std::min(std::max(delta, -roomBefore), oldDuration - minimumDuration);
        newDuration = oldDuration - head;
    } else {
        const double roomAfter = projectDuration - oldStart;
        // The new length is at least minimumDuration, but the room before the project's end and,
        // for video, the source left after trimStart cap it, and the cap wins when smaller.
        const double mediaLeft = video ? (scene.sourceDuration - scene.trimStart) / rate : roomAfter;
        newDuration =
            std::min(std::max(oldDuration + delta, minimumDuration), std::min(roomAfter, mediaLeft));
    }

    VisualOverlay result = *this;
    result.start = oldStart + head;
    result.duration = newDuration;
    Scene& trimmedScene = result.scene;
    if (video) {
        // trimStart moves by head in source seconds; trimEnd becomes whatever source lies past the
        // played window, floored at 0.
        trimmedScene.trimStart = scene.trimStart + head * rate;
        trimmedScene.trimEnd =
            std::max(scene.sourceDuration - trimmedScene.trimStart - rate * newDuration, 0.0);
    } else {
        trimmedScene.imageDuration = newDuration;
    }
    if (hasMotion(scene)) {
        // a and b are the new span's progresses of the old overlay. The old ends 0 and 1 and any
        // keyframes between a and b are added, then sorted and made distinct before baking.
        const double a = head / oldDuration;
        const double b = (head + newDuration) / oldDuration;
        std::vector<double> samples{a, b};
        const auto addInside = [&](double q) {
            if (q > a && q < b) samples.push_back(q);
        };
        addInside(0);
        addInside(1);
        for (const TransformKeyframe& k : scene.transformKeyframes)
            addInside(k.progress);
        std::sort(samples.begin(), samples.end());
        samples.erase(std::unique(samples.begin(), samples.end()), samples.end());
        trimmedScene.transformKeyframes = bakedMotion(scene, samples, a, b);
        trimmedScene.photoMotion = PhotoMotion::none;
    }
    // The new length may be shorter than the scene's sound fades allow, so they are clamped again.
    trimmedScene.clampAudioFades();
    return result;
}

} // namespace norvo
