#pragma once

#include "core/project/EditLimits.h"
#include "core/project/Presets.h"
#include "core/project/SourceWindow.h"
#include "core/project/TransformKeyframe.h"
#include "core/project/VisualAdjustments.h"
#include "core/values/CutPieces.h"
#include "core/values/Uuid.h"

#include <optional>
#include <string>
#include <vector>

namespace norvo {

// One clip or photo on the scene track (also the media of a visual overlay).
// The member defaults are the values every command creating a scene uses for
// what it does not set itself. Assigning a member never clamps; `make` applies
// the limits.
struct Scene {
    // A photo's length: the shortest it lasts, and what its length may be set to.
    static constexpr Limits imageDurationLimits{0.25, 180};
    static constexpr double minimumImageDuration = imageDurationLimits.lower;
    // A trim made by hand (an edge dragged, a trim typed) leaves at least this
    // much of the source.
    static constexpr double minimumTrimmedSource = 0.1;
    static constexpr Limits scaleLimits = TransformKeyframe::scaleLimits;
    static constexpr Limits motionAmountLimits{0.05, 0.5};
    // The crop's left and top edges, and the smallest crop width and height a
    // scene holds.
    static constexpr Limits cropOriginLimits{0, 0.99};
    static constexpr double minimumCropSpan = 0.01;
    // The crop width and height the crop controls set.
    static constexpr Limits editedCropSpanLimits{0.05, 1};
    static constexpr Limits transitionDurationLimits{0.1, 2};
    static constexpr Limits backgroundBlurLimits{0, 1};
    static constexpr Limits backgroundDimLimits{0, 0.8};
    // The picture's offsets from the canvas centre, and its opacity.
    static constexpr Limits offsetLimits{-1, 1};
    static constexpr Limits opacityLimits{0, 1};
    // The volume the controls set. A file may hold a louder one, kept until a
    // control writes it.
    static constexpr Limits editedVolumeLimits{0, 1};

    Uuid id = Uuid::random();
    std::string path;
    MediaKind kind = MediaKind::video;
    double sourceDuration = 0;
    double trimStart = 0;
    double trimEnd = 0;
    double imageDuration = 3;
    TransitionKind transition = TransitionKind::dissolve;
    double transitionDuration = 0.35;
    FitMode fit = FitMode::fill;
    BackgroundTreatment backgroundTreatment = BackgroundTreatment::color;
    double backgroundBlur = 0.5; // backgroundBlurLimits
    double backgroundDim = 0.15; // backgroundDimLimits
    double scale = 1;            // scaleLimits
    double offsetX = 0;          // offsetLimits
    double offsetY = 0;          // offsetLimits, negative upwards
    int rotation = 0;            // degrees, 0…359
    bool flippedHorizontally = false;
    bool flippedVertically = false;
    PhotoMotion photoMotion = PhotoMotion::none;
    double motionAmount = 0.15; // motionAmountLimits
    CropPreset cropPreset = CropPreset::original;
    double cropX = 0;      // cropOriginLimits, fraction of the source width
    double cropY = 0;      // cropOriginLimits, fraction of the source height
    double cropWidth = 1;  // minimumCropSpan…1 − cropX
    double cropHeight = 1; // minimumCropSpan…1 − cropY
    VisualAdjustments adjustments;
    double opacity = 1;                                // opacityLimits
    std::vector<TransformKeyframe> transformKeyframes; // sorted by progress
    double volume = 1;                                 // not limited; editedVolumeLimits by hand
    bool muted = false;
    bool ducksMusic = true;
    double playbackRate = 1; // playbackRateLimits
    double audioFadeIn = 0;  // 0…duration / 2
    double audioFadeOut = 0; // 0…duration / 2
    std::optional<bool> isHDR;

    // Builds a scene as its initialiser does: stores the fields, then clamps
    // the limited ones, normalises the rotation, clamps the crop, sorts the
    // keyframes (stably) and limits the fades to half the duration.
    static Scene make(Scene fields);

    // Seconds on the timeline: a photo lasts at least 0.25 s; a video plays
    // the length of its window at its rate.
    double duration() const;
    // The stretch of its file the scene plays (a photo's says nothing), and
    // the same without the file: the one to compute lengths from.
    SourceWindow window() const { return {path, sourceDuration, trimStart, trimEnd, playbackRate}; }
    SourceTiming timing() const { return {sourceDuration, trimStart, trimEnd, playbackRate}; }

    bool hasCustomCrop() const;
    void resetCrop();
    // Crops to the largest rectangle of width ÷ height `ratio`, centred, in a
    // picture whose width ÷ height is `picture`; the preset stays as it is.
    void cropCentred(double picture, double ratio);
    void clampAudioFades();
    // The most the start (or end) trim may take with the other as it is,
    // leaving `minimumTrimmedSource`.
    double longestTrimStart() const;
    double longestTrimEnd() const;
    // What a trim set by hand may be: 0 up to the longest trim on its edge.
    Limits trimStartLimits() const { return {0, longestTrimStart()}; }
    Limits trimEndLimits() const { return {0, longestTrimEnd()}; }
    // What a sound fade set by hand may be: 0 up to half the scene, at most
    // `longestEditedFade`.
    Limits audioFadeLimits() const;

    // Motion and cuts (SceneMotion.cpp, Cuts.cpp).

    // The transform at a progress (0…1) through the scene: interpolated from
    // the keyframes, else the photo motion of a photo, else the scene's own.
    VisualTransform visualTransform(double progress) const;
    // The scale, x and y of `visualTransform` at that progress.
    OverlayFraming framing(double progress) const;
    // Slides the visible source window by a timeline delta from the trims the
    // scene had when the gesture began; the scene's length stays. Photos and
    // non-finite deltas change nothing.
    void slip(double delta, double from, double originalEnd);
    // Cuts the scene at an offset from its start; none when either piece would
    // be shorter than 0.05 s (video) or 0.25 s (photo). `canSplit` tells
    // whether it would cut, without making the pieces.
    std::optional<CutPieces<Scene>> split(double offset) const;
    bool canSplit(double offset) const;
    // The stretch [from, from + duration] as a scene of its own, its motion
    // (run over `animationDuration`, by default the scene's length) baked into
    // keyframes; none when the stretch cannot be cut, which `canSlice` tells
    // without making the scene.
    std::optional<Scene> slice(double from, double duration,
                               std::optional<double> animationDuration = std::nullopt) const;
    bool canSlice(double from, double duration, std::optional<double> animationDuration = std::nullopt) const;

    friend bool operator==(const Scene&, const Scene&) = default;
};

// Normalises a rotation in degrees into 0…359.
int normalizedRotation(long long degrees);

} // namespace norvo
