/*
 * Builds audio clips and keeps their fields in range. make first raises lengths, start, trims and
 * fades to at least 0, then clamp bounds rate, volume and trims before limiting the fades.
 */
#include "core/project/AudioClip.h"

#include "core/project/Trims.h"
#include "core/values/Clamp.h"

namespace norvo {

AudioClip AudioClip::make(AudioClip c) {
    c.linkedSceneID.reset();
    c.sourceDuration = atLeast(c.sourceDuration, 0);
    c.start = atLeast(c.start, 0);
    c.trimStart = atLeast(c.trimStart, 0);
    c.trimEnd = atLeast(c.trimEnd, 0);
    c.fadeIn = atLeast(c.fadeIn, 0);
    c.fadeOut = atLeast(c.fadeOut, 0);
    c.playbackRate = playbackRateLimits.clamp(c.playbackRate);
    c.volume = volumeLimits.clamp(c.volume);
    c.clamp();
    return c;
}

Limits AudioClip::fadeLimits() const {
    return {0, clamped(duration() / 2, 0, longestEditedFade)};
}

void AudioClip::clamp() {
    playbackRate = playbackRateLimits.clamp(playbackRate);
    volume = volumeLimits.clamp(volume);
    start = atLeast(start, 0);
    clampTrimsLeavingMinimum(sourceDuration, trimStart, trimEnd);
    // Fades come last because duration() depends on the clamped trims and rate; a clip playing 3 s
    // keeps each fade within 1.5 s.
    const double half = duration() * 0.5;
    fadeIn = clamped(fadeIn, 0, half);
    fadeOut = clamped(fadeOut, 0, half);
}

} // namespace norvo
