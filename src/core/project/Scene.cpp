/*
 * Enforces Scene's limits and length rules. make pulls every limited field into range, normalises
 * the rotation, keeps the crop inside the picture, sorts keyframes and bounds the fades. The
 * duration, trim and fade limits derive from SourceTiming, and the crop helpers set the crop
 * rectangle directly.
 */
#include "core/project/Scene.h"

#include "core/project/Trims.h"
#include "core/values/Clamp.h"

#include <algorithm>

namespace norvo {

// C++ % keeps the dividend's sign, so 360 is added before the second %: −90 gives −90, then 270,
// then 270; 450 gives 90, then 450, then 90.
int normalizedRotation(long long degrees) {
    return static_cast<int>(((degrees % 360) + 360) % 360);
}

Scene Scene::make(Scene s) {
    s.backgroundBlur = backgroundBlurLimits.clamp(s.backgroundBlur);
    s.backgroundDim = backgroundDimLimits.clamp(s.backgroundDim);
    s.scale = scaleLimits.clamp(s.scale);
    s.offsetX = offsetLimits.clamp(s.offsetX);
    s.offsetY = offsetLimits.clamp(s.offsetY);
    s.motionAmount = motionAmountLimits.clamp(s.motionAmount);
    s.opacity = opacityLimits.clamp(s.opacity);
    s.playbackRate = playbackRateLimits.clamp(s.playbackRate);
    s.rotation = normalizedRotation(s.rotation);
    s.cropX = cropOriginLimits.clamp(s.cropX);
    s.cropY = cropOriginLimits.clamp(s.cropY);
    // The upper bound uses the already clamped origin, so the crop stays inside the picture; cropX
    // 0.7 caps width at 0.3. An origin of at most 0.99 keeps that bound at 0.01 or more, so the
    // range never reverses.
    s.cropWidth = clamped(s.cropWidth, minimumCropSpan, 1 - s.cropX);
    s.cropHeight = clamped(s.cropHeight, minimumCropSpan, 1 - s.cropY);
    // Stable, so keyframes with equal progress keep their relative order.
    std::stable_sort(
        s.transformKeyframes.begin(), s.transformKeyframes.end(),
        [](const TransformKeyframe& a, const TransformKeyframe& b) { return a.progress < b.progress; });
    // Negative fades are raised to 0 first. clampAudioFades then caps them at half the duration,
    // and it runs last because the duration depends on the playbackRate clamped above.
    s.audioFadeIn = atLeast(s.audioFadeIn, 0);
    s.audioFadeOut = atLeast(s.audioFadeOut, 0);
    s.clampAudioFades();
    return s;
}

double Scene::duration() const {
    // A photo ignores trims and rate.
    if (kind == MediaKind::image) return std::max(imageDuration, minimumImageDuration);
    return timing().playedLength();
}

// The opposite trim is passed, so the two trims together still leave minimumTrimmedSource.
double Scene::longestTrimStart() const {
    return largestTrim(sourceDuration, trimEnd, minimumTrimmedSource);
}

double Scene::longestTrimEnd() const {
    return largestTrim(sourceDuration, trimStart, minimumTrimmedSource);
}

Limits Scene::audioFadeLimits() const {
    // A 4 s scene allows up to 2 s, unless longestEditedFade is smaller.
    return {0, clamped(duration() / 2, 0, longestEditedFade)};
}

bool Scene::hasCustomCrop() const {
    // The 0.0001 tolerance keeps rounding noise around the full frame from counting as a crop.
    return cropX > 0.0001 || cropY > 0.0001 || cropWidth < 0.9999 || cropHeight < 0.9999;
}

void Scene::resetCrop() {
    cropPreset = CropPreset::original;
    cropX = 0;
    cropY = 0;
    cropWidth = 1;
    cropHeight = 1;
}

void Scene::cropCentred(double picture, double ratio) {
    if (picture > ratio) {
        cropWidth = ratio / picture;
        cropHeight = 1;
        cropX = (1 - cropWidth) * 0.5;
        cropY = 0;
    } else {
        cropWidth = 1;
        cropHeight = picture / ratio;
        cropX = 0;
        cropY = (1 - cropHeight) * 0.5;
    }
}

// Each fade alone is at most half the scene, so the two together never exceed its duration.
void Scene::clampAudioFades() {
    const double half = duration() / 2;
    audioFadeIn = clamped(audioFadeIn, 0, half);
    audioFadeOut = clamped(audioFadeOut, 0, half);
}

} // namespace norvo
