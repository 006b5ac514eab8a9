#pragma once

#include "core/project/FramblyProject.h"
#include "media/composition/AffineTransform.h"
#include "media/composition/LayerInstruction.h"
#include "media/composition/MediaTime.h"
#include "media/composition/VideoComposition.h"

#include <QRectF>

#include <optional>

namespace norvo::engine {

// The natural picture of a source video track: its pixel size and the
// transform that turns it upright.
struct SourceGeometry {
    double width = 0;
    double height = 0;
    media::AffineTransform preferred = media::AffineTransform::identity();
};

// The part of a layer's source that shows, in the source's natural pixels:
// the crop, and the one-pixel strips along its left and right edges as the
// canvas shows them (where a wipe starts and ends).
struct VisibleSource {
    media::CropRectangle whole;
    media::CropRectangle leftEdge;
    media::CropRectangle rightEdge;
};

// Places a scene's source picture on the canvas at a progress through the
// scene: orientation, rotation and flips, crop, fit or fill, then the
// keyframes' tilt about the picture's centre and framing (scale about the
// canvas centre and offsets), from the scene's interpolated transform. Photos
// arrive as still movies already turned, mirrored and cropped, so only their
// framing and keyframe tilt apply here.
class LayerTransformer {
public:
    LayerTransformer(const Scene& scene, const SourceGeometry& source, media::PixelSize render);

    media::AffineTransform at(double progress) const;

    // What of the source shows: the crop, taken in the picture as turned and
    // mirrored by the scene's own rotation and flips and mapped back to the
    // source's own pixels. Exact for quarter turns; at other angles the source
    // rectangle that holds the crop. A keyframe's tilt turns the cropped
    // picture and leaves this alone.
    VisibleSource visibleSource() const;
    media::CropRectangle crop() const { return visibleSource().whole; }

    const Scene& scene() const { return scene_; }

private:
    struct Upright;
    Upright upright() const;

    Scene scene_;
    SourceGeometry source_;
    double renderWidth_;
    double renderHeight_;
};

// The time a layer is told: seconds rounded to 1/600 s.
media::MediaTime layerTime(double seconds);

// The transform schedule of a scene layer, with the crop that goes with it.
// `movingTransitionFraction` is the part of the scene a push or slide into it
// covers (absent when there is none).
void applySceneTransformSchedule(media::LayerInstruction& layer, const LayerTransformer& transformer,
                                 const ScenePlacement& placement,
                                 std::optional<double> movingTransitionFraction);

// The opacity schedule of a scene layer, with the fade-in of a dissolve or a
// fade through the background.
void applyOpacity(media::LayerInstruction& layer, const Scene& scene, const ScenePlacement& placement,
                  TransitionKind transition);

// The push, slide or wipe between the previous scene's layer (when it follows
// the transition) and this scene's layer. Directions are the canvas's: a push
// left moves both pictures left whatever their orientation, flips or scale,
// by exactly the canvas width (a slide by its height), each showing only what
// it shows at rest within the canvas, so the two stay edge to edge; a wipe
// uncovers the incoming picture from its left edge on the canvas and takes
// the outgoing one to its right edge, each within its crop.
void applyMotionTransition(TransitionKind transition, media::LayerInstruction& incoming,
                           media::LayerInstruction* outgoing, const media::AffineTransform& incomingTransform,
                           const media::AffineTransform& outgoingTransform,
                           const VisibleSource& incomingSource, const VisibleSource& outgoingSource,
                           media::MediaTime start, double duration, media::PixelSize canvas);

// The outgoing half of a fade through the background: the previous layer
// fades from 1 to 0 over the first half of the overlap.
void applyFadeToBlackOutgoing(media::LayerInstruction& previous, double start, double overlap);

// The transform, crop and opacity schedule of an overlay layer visible from
// `start` for `duration` seconds.
void applyOverlaySchedule(media::LayerInstruction& layer, const LayerTransformer& transformer, double start,
                          double duration);

// The part of the canvas a fitted scene covers (its stored framing only),
// clipped to the canvas; empty when it lies wholly outside.
QRectF foregroundRect(const SourceGeometry& source, media::PixelSize canvas, const Scene& scene);

// Does the transition move pictures (push or slide) rather than fade them?
bool isMovingTransition(TransitionKind transition);
bool isFadingTransition(TransitionKind transition);

} // namespace norvo::engine
