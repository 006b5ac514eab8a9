#pragma once

#include "media/composition/AudioMix.h"
#include "media/composition/Composition.h"
#include "media/composition/MediaTime.h"
#include "media/composition/VideoComposition.h"

#include <QImage>

namespace norvo::media {

// What the player plays: a composition with the video composition that lays
// out its pictures and the audio mix that sets its loudness.
struct PlayerItem {
    Composition composition;
    VideoComposition videoComposition;
    AudioMix audioMix;

    // The end of the latest track.
    MediaTime duration() const { return composition.duration(); }
};

// One composited picture of a player item: premultiplied BGRA
// (QImage::Format_ARGB32_Premultiplied) at the video composition's render
// size, and the composition time it shows.
struct PlayerFrame {
    QImage image;
    MediaTime time;
};

} // namespace norvo::media
