#pragma once

#include "core/project/FramblyProject.h"

#include <QRect>

namespace norvo::ui::TimelineGeometry {

// Where things lie in the timeline's content, in points. Time runs along x
// from the tracks' leading edge: x = seconds × scale.

constexpr double contentPaddingX = 14;
constexpr double contentPaddingY = 10;
// Between the ruler, the header rows and the tracks.
constexpr double stackSpacing = 8;
constexpr double rulerHeight = 28;
constexpr double sceneTrackHeight = 54;
constexpr double musicTrackHeight = 34;
constexpr double trackCornerRadius = 7;

constexpr double sceneClipHeight = 54;
constexpr double itemClipHeight = 30;
constexpr double sceneClipMinimumWidth = 1;
constexpr double overlayClipMinimumWidth = 52;
constexpr double textClipMinimumWidth = 52;
constexpr double audioClipMinimumWidth = 42;
constexpr double musicClipMinimumWidth = 42;

constexpr double transitionControlSize = 32;
// A transition control sits this far left of the visible start of its scene
// and this far below the middle of the track.
constexpr double transitionControlLead = 16;
constexpr double transitionControlDrop = 11;

// The widest content laid out. Widgets can be no wider than 16,777,215
// points; a corrupt duration or a very long project stops here.
constexpr double maximumContentWidth = 16'000'000;

// The tracks' width: the project's length at the scale, but at least the
// visible width less the content's padding, and never beyond the widest
// content. Undefined lengths count as nothing.
double contentWidth(double duration, double scale, double viewportWidth);

// A clip's leading edge and width, and its top within its track (for the
// scene and music tracks, whose clips are centred vertically, the distance
// below the centred position).
struct ClipFrame {
    double x = 0;
    double y = 0;
    double width = 0;

    friend bool operator==(const ClipFrame&, const ClipFrame&) = default;
};

// A scene's clip shows only the part of the scene after its overlap with the
// scene before it.
struct SceneClipFrame {
    ClipFrame frame;
    double visibleSourceOffset = 0;
    double visibleDuration = 0;

    friend bool operator==(const SceneClipFrame&, const SceneClipFrame&) = default;
};

SceneClipFrame sceneClip(const ScenePlacement& placement, double scale);
// The control of the transition into the scene of `placement` (never the
// first scene): its leading edge, and its drop below the track's middle.
ClipFrame transitionControl(const ScenePlacement& placement, double scale);
ClipFrame overlayClip(const VisualOverlay& overlay, int lane, double scale);
ClipFrame textClip(const TextOverlay& text, int lane, double scale);
// Drawn only up to the project's end; one that starts after it keeps its
// minimum width at its start.
ClipFrame audioClip(const AudioClip& clip, int lane, double scale, double projectDuration);
// The seconds of an audio clip that play: up to its end or the project's,
// whichever comes first; 0 for a clip that starts after the project ends.
double audioPlayedLength(const AudioClip& clip, double projectDuration);
// Looping music reaches the project's end.
ClipFrame musicClip(const MusicTrack& music, double scale, double projectDuration);

// A stretch of the tracks along x, from `left` up to `right`.
struct Span {
    double left = 0;
    double right = 0;

    // Whether a rectangle in track coordinates reaches into the stretch.
    bool reaches(const QRect& frame) const;
    bool covers(const Span& other) const { return left <= other.left && other.right <= right; }

    friend bool operator==(const Span&, const Span&) = default;
};

// The tracks keep clip widgets only for the stretch in sight and a margin on
// either side: half the visible width, and at least `minimumRealisedMargin`.
constexpr double minimumRealisedMargin = 400;

// The stretch of the tracks in sight when the content is scrolled `scrolled`
// points and the view is `visibleWidth` points wide.
Span visibleSpan(double scrolled, double visibleWidth);
// The stretch whose clips the tracks keep while `visible` is in sight.
Span realisedSpan(const Span& visible);

// A rectangle of whole points for a widget, each edge rounded to the nearest
// point, so that neighbours meet without gaps. Every coordinate is kept
// within the widest content (an undefined one counts as 0).
QRect widgetRect(double x, double y, double width, double height);

} // namespace norvo::ui::TimelineGeometry
