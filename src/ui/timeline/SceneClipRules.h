#pragma once

#include "core/project/Scene.h"
#include "ui/widgets/WaveformView.h"

#include <QLocale>
#include <QRectF>
#include <QString>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace norvo::ui {

// What a scene clip shows of its scene. Of the file it keeps the name alone:
// the clip's inputs are made at every layout, and a path may be as long as a
// project file holds.
struct SceneClipScene {
    SceneClipScene() = default;
    // Not explicit: wherever a clip takes a scene, the scene's view will do.
    SceneClipScene(const Scene& scene);

    Uuid id;
    std::string name; // the file's name as shown (`media::shownFileName`)
    MediaKind kind = MediaKind::video;
    double sourceDuration = 0;
    double trimStart = 0;
    double trimEnd = 0;
    double imageDuration = 0;
    double playbackRate = 1;
    bool muted = false;

    friend bool operator==(const SceneClipScene&, const SceneClipScene&) = default;
};

// The trim handle being dragged and how far, in points.
struct TrimPreview {
    bool leading = false;
    double delta = 0;

    friend bool operator==(const TrimPreview&, const TrimPreview&) = default;
};

// The trims a scene had when its running slip began.
struct SlipOrigin {
    double start = 0;
    double end = 0;

    friend bool operator==(const SlipOrigin&, const SlipOrigin&) = default;
};

// The rules a scene clip draws and reports by, in points and seconds.
namespace SceneClipRules {

constexpr double clipHeight = 54;
constexpr double cornerRadius = 7;
// The outer points at each end that belong to the trim handles.
constexpr double edgeWidth = 14;
constexpr double handleHeight = 52;
constexpr double handlePadding = 1;
constexpr double gripWidth = 6;
constexpr double gripHeight = 42;
// Narrower clips show no trim handles.
constexpr double handlesMinimumWidth = 30;
// A trim preview never draws the clip narrower.
constexpr double previewMinimumWidth = 70;
constexpr double filmstripSpacing = 1;
constexpr double waveformInset = 14;
constexpr double waveformHeight = 24;
constexpr double waveformDrop = 13;
constexpr double labelPadding = 12;
constexpr double labelSpacing = 7;

// The width the clip draws: `width`, or while a handle is dragged the width
// that drag gives it, at least `previewMinimumWidth`.
double displayWidth(double width, const std::optional<TrimPreview>& preview);

// How far the scrub area lies inside each end of a clip this wide.
double scrubInset(double displayWidth);

// The time from the start of the clip's visible part that a press at `areaX`
// in the scrub area points at: 0 … `visibleDuration`.
double clickTime(double areaX, double displayWidth, double scale, double visibleDuration);

// The bins of a scene's waveform (`sampleCount` over its whole source) that
// cover its trimmed source window: always at least one. The playback rate
// does not enter.
SampleRange trimmedWaveform(const SceneClipScene& scene, std::size_t sampleCount);

// The filmstrip's tiles in a clip `displayWidth` wide: `shown` tiles of
// `frameCount` equal shares, 1 point apart, at least 1 point wide each, the
// row centred in the clip.
std::vector<QRectF> filmstripTiles(double displayWidth, std::size_t frameCount, std::size_t shown);

// The speed mark of a playback rate: "1.5×", "0.75×"; none at rate 1.
std::optional<QString> speedMark(double rate, const QLocale& locale);

// The clip's help text.
QString helpText(MediaKind kind);

} // namespace SceneClipRules
} // namespace norvo::ui
