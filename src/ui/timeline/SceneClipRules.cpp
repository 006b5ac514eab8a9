/*
 * Holds the geometry and text rules of a scene clip as plain functions of numbers, with no widget
 * state. SceneClipScene copies from a Scene only the fields the clip shows, keeping the shown file
 * name rather than the path. The width rules build on each other: displayWidth gives the drawn
 * width, scrubInset derives from it, and clickTime uses both.
 */
#include "ui/timeline/SceneClipRules.h"

#include "media/files/StoredPaths.h"
#include "ui/widgets/MediaNames.h"
#include "ui/widgets/SecondsInput.h"

#include <algorithm>
#include <cmath>

namespace norvo::ui {

SceneClipScene::SceneClipScene(const Scene& scene)
    : id(scene.id), name(media::shownFileName(scene.path)), kind(scene.kind),
      sourceDuration(scene.sourceDuration), trimStart(scene.trimStart), trimEnd(scene.trimEnd),
      imageDuration(scene.imageDuration), playbackRate(scene.playbackRate), muted(scene.muted) {}

namespace SceneClipRules {

double displayWidth(double width, const std::optional<TrimPreview>& preview) {
    if (!preview) return width;
    // A leading drag moves the left edge, so a positive delta narrows the clip, while a trailing
    // drag widens it. Example: width 200 with a leading delta of 150 gives 50, raised to 70.
    const double previewed = preview->leading ? width - preview->delta : width + preview->delta;
    return std::isnan(previewed) ? previewMinimumWidth : std::max(previewed, previewMinimumWidth);
}

double scrubInset(double displayWidth) {
    // Half the width caps the inset, so on clips narrower than two edge widths the scrub area
    // shrinks to zero instead of going negative.
    return std::min(displayWidth / 2, edgeWidth);
}

double clickTime(double areaX, double displayWidth, double scale, double visibleDuration) {
    // The negated test also rejects a NaN scale; the same form rejects a NaN time below.
    if (!(scale > 0)) return 0;
    // areaX is measured from the scrub area's left edge, which lies scrubInset inside the clip.
    // The inset is therefore added back before dividing by points per second.
    const double t = (areaX + scrubInset(displayWidth)) / scale;
    if (!(t >= 0)) return 0;
    if (visibleDuration < 0) return 0;
    return std::min(t, visibleDuration);
}

SampleRange trimmedWaveform(const SceneClipScene& scene, std::size_t sampleCount) {
    // When trimmedRange yields no range, the whole source is used.
    return WaveformDrawing::trimmedRange(scene.sourceDuration, scene.trimStart, scene.trimEnd, sampleCount)
        .value_or(SampleRange{0, sampleCount});
}

std::vector<QRectF> filmstripTiles(double displayWidth, std::size_t frameCount, std::size_t shown) {
    std::vector<QRectF> tiles;
    if (frameCount == 0 || shown == 0) return tiles;
    const double n = static_cast<double>(frameCount);
    // Tiles are sized by frameCount even when fewer are shown, so missing frames leave a narrower,
    // centred row. Example: width 100, 4 frames and 3 shown give tiles 24.25 wide and a row 74.75
    // wide starting at 12.625.
    const double tileWidth = std::max((displayWidth - (n - 1) * filmstripSpacing) / n, 1.0);
    const double count = static_cast<double>(shown);
    const double rowWidth = count * tileWidth + (count - 1) * filmstripSpacing;
    double x = (displayWidth - rowWidth) / 2;
    for (std::size_t i = 0; i < shown; ++i) {
        tiles.emplace_back(x, 0, tileWidth, clipHeight);
        x += tileWidth + filmstripSpacing;
    }
    return tiles;
}

std::optional<QString> speedMark(double rate, const QLocale& locale) {
    // The comparison is exact, so any rate other than exactly 1 gets a mark.
    if (rate == 1) return std::nullopt;
    return SecondsInput::display(rate, locale) + QStringLiteral("\u00D7");
}

QString helpText(MediaKind kind) {
    if (kind == MediaKind::image) return QStringLiteral("Click to seek.");
    return QStringLiteral("Click to seek. Hold T and drag to slip the source without moving the clip.");
}

} // namespace SceneClipRules
} // namespace norvo::ui
