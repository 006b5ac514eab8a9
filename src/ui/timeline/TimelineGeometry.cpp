/*
 * Converts project timing into track positions in points. Clip frames stay in doubles; only
 * widgetRect rounds, clamping each edge to the widest content so that rounding happens once, at
 * the widget edge. Spans describe stretches along x, and the realised span decides which clips get
 * widgets.
 */
#include "ui/timeline/TimelineGeometry.h"

#include "ui/timeline/TimelinePaneSizing.h"
#include "ui/timeline/TimelineZoom.h"

#include <algorithm>
#include <cmath>

namespace norvo::ui::TimelineGeometry {

namespace {

double finiteOrZero(double value) {
    // Only NaN becomes 0; infinities pass through here and are clamped by `point`.
    return std::isnan(value) ? 0 : value;
}

// A coordinate as a whole point within the widest content.
int point(double value) {
    // Clamping before lround keeps the rounded value within int.
    return static_cast<int>(
        std::lround(std::clamp(finiteOrZero(value), -maximumContentWidth, maximumContentWidth)));
}

// A width of at least `minimum`; an undefined one is the minimum.
double atLeastWidth(double width, double minimum) {
    // A NaN width fails the comparison and yields the minimum.
    return width > minimum ? width : minimum;
}

ClipFrame itemFrame(double start, double shownLength, double minimumWidth, double y, double scale) {
    // For example, a start of 3 s and a length of 0.2 s at scale 50 give x 150 and width 10, which
    // a text clip's 52-point minimum raises to 52.
    return {start * scale, y, atLeastWidth(shownLength * scale, minimumWidth)};
}

} // namespace

double contentWidth(double duration, double scale, double viewportWidth) {
    // A NaN viewport width counts as 0, so only the project's length can widen the content.
    const double fitted = std::max(finiteOrZero(viewportWidth) - TimelineZoom::contentAllowance, 0.0);
    const double length = duration * scale;
    // This is a comparison rather than std::max so that a NaN length falls back to the fitted
    // width.
    const double width = length > fitted ? length : fitted;
    return std::min(width, maximumContentWidth);
}

SceneClipFrame sceneClip(const ScenePlacement& placement, double scale) {
    // An overlap at least as long as the scene leaves a visible duration of 0 and a clip at its
    // 1-point minimum width.
    const double visibleDuration = std::max(placement.duration - placement.overlap, 0.0);
    return {{(placement.start + placement.overlap) * scale, 0,
             atLeastWidth(scale * visibleDuration, sceneClipMinimumWidth)},
            placement.overlap,
            visibleDuration};
}

ClipFrame transitionControl(const ScenePlacement& placement, double scale) {
    return {(placement.start + placement.overlap) * scale - transitionControlLead, transitionControlDrop,
            transitionControlSize};
}

ClipFrame overlayClip(const VisualOverlay& overlay, int lane, double scale) {
    return itemFrame(overlay.start, overlay.duration, overlayClipMinimumWidth,
                     lane * TimelinePaneSizing::overlayLaneHeight, scale);
}

ClipFrame textClip(const TextOverlay& text, int lane, double scale) {
    return itemFrame(text.start, text.duration, textClipMinimumWidth,
                     lane * TimelinePaneSizing::textLaneHeight, scale);
}

ClipFrame audioClip(const AudioClip& clip, int lane, double scale, double projectDuration) {
    return itemFrame(clip.start, audioPlayedLength(clip, projectDuration), audioClipMinimumWidth,
                     lane * TimelinePaneSizing::audioLaneHeight, scale);
}

double audioPlayedLength(const AudioClip& clip, double projectDuration) {
    const double room = projectDuration - clip.start;
    // For a 20 s project, a clip at 15 s lasting 8 s plays 5 s; a clip starting at 25 s has
    // negative room and plays 0.
    return room >= 0 ? std::min(room, clip.duration()) : 0;
}

ClipFrame musicClip(const MusicTrack& music, double scale, double projectDuration) {
    return itemFrame(music.start, music.timelineDuration(projectDuration), musicClipMinimumWidth, 0, scale);
}

// Both ends are inclusive, so a frame that only touches the span's edge still reaches it.
bool Span::reaches(const QRect& frame) const {
    // A clip 0 points wide still counts where it stands.
    return frame.x() <= right && frame.x() + std::max(frame.width(), 0) >= left;
}

Span visibleSpan(double scrolled, double visibleWidth) {
    // Subtracting the padding moves the scroll offset into track coordinates, since the tracks
    // start `contentPaddingX` into the content.
    const double left = finiteOrZero(scrolled) - contentPaddingX;
    return {left, left + std::max(finiteOrZero(visibleWidth), 0.0)};
}

Span realisedSpan(const Span& visible) {
    // For example, a visible span from 0 to 1000 gets a 500-point margin and realises -500 to
    // 1500; a span 300 wide uses the 400-point minimum instead.
    const double margin = std::max((visible.right - visible.left) / 2, minimumRealisedMargin);
    return {visible.left - margin, visible.right + margin};
}

QRect widgetRect(double x, double y, double width, double height) {
    x = finiteOrZero(x);
    y = finiteOrZero(y);
    const int left = point(x);
    const int top = point(y);
    // The far edges are rounded from the far coordinate rather than from the width, so two rects
    // meeting at one double share a pixel edge; the max keeps width and height non-negative.
    const int right = std::max(point(x + std::max(finiteOrZero(width), 0.0)), left);
    const int bottom = std::max(point(y + std::max(finiteOrZero(height), 0.0)), top);
    return {left, top, right - left, bottom - top};
}

} // namespace norvo::ui::TimelineGeometry
