#pragma once

#include "core/project/AudioClip.h"
#include "core/project/MusicTrack.h"
#include "ui/widgets/WaveformView.h"

#include <QRectF>
#include <QSizeF>

#include <vector>

namespace norvo::ui {

// The rules the overlay, text, audio and music clips draw and report by, in
// points and seconds.
namespace ItemClipRules {

constexpr double clipHeight = 30;
constexpr double cornerRadius = 6;
// A body drag starts after this much travel; an edge grip's after 1 point.
constexpr double bodyDragDistance = 3;
constexpr double hueOpacity = 0.72;
constexpr double musicOpacity = 0.58;
constexpr double gripCornerRadius = 2;
constexpr double selectedGripOpacity = 0.9;
constexpr double unselectedTextGripOpacity = 0.35;

// Text: a label region and the duration grip at the right end.
constexpr double textGripWidth = 18;
constexpr double textLabelInset = 9;
constexpr QSizeF textGripBar{6, 24};

// Overlay: a row inset 7 at both ends, its thumbnail 7 points from the name,
// and a grip at each end.
constexpr double overlayInset = 7;
constexpr double overlaySpacing = 7;
constexpr QSizeF overlayThumbnail{38, 30};
constexpr QSizeF overlayGripBar{6, 24};
constexpr double overlayGripInset = 2;

// Audio and music: a waveform at the timeline's scale and a label, and for
// audio a grip at each end.
constexpr double soundLabelInset = 10;
constexpr QSizeF audioGripArea{12, 30};
constexpr QSizeF audioGripBar{5, 24};
constexpr double audioGripInset = 1;

// More copies than a waveform can have columns show nothing more.
constexpr int maximumRepetitions = 16'777'215;

// The text clip's label region, 1 point wide at least, and its grip, always
// 18 wide, right after it.
QRectF textLabelRegion(double width);
QRectF textGrip(double width);

// Where the overlay's name starts: after its thumbnail when it shows one.
double overlayNameLeft(bool showsThumbnail);
QRectF overlayThumbnailRect();
// The hit area of an overlay grip (the bar and its inset at both sides).
QRectF overlayGrip(double width, bool leading);
QRectF audioGrip(double width, bool leading);

// A bar of `size` centred in `area`.
QRectF centredBar(const QRectF& area, QSizeF size);

// How many copies of the music's trimmed waveform a clip `width` points
// long at `scale` shows: 1 without looping or without source left between
// the trims, else enough copies to cover the clip, never beyond
// `maximumRepetitions`.
int musicRepetitions(const MusicTrack& music, double width, double scale);

// A waveform and the span of its clip it is drawn over, in points from the
// clip's left edge; the span may reach past the clip, which cuts it.
struct PlacedWaveform {
    Waveform waveform;
    double left = 0;
    double width = 0;

    QRectF area(double height) const { return {left, 0, width, height}; }

    friend bool operator==(const PlacedWaveform&, const PlacedWaveform&) = default;
};

// The music's waveform at the timeline's scale: copies of the bins over its
// trimmed source (all of them when the source length is unknown), each as
// long as the trimmed source plays, so the clip cuts the last copy where the
// music stops (a bed that does not loop, cut by the project's end, is drawn
// as far as it plays). Without a source length or scale, one copy over the
// clip's `width`.
PlacedWaveform musicWaveform(const MusicTrack& music, const std::vector<float>& samples, double width,
                             double scale);
// The audio clip's waveform at the timeline's scale: the bins over the
// stretch of source that plays in the clip's `playedLength` seconds (from
// its start trim, up to its end trim or the project's end), each drawn
// where its sound is heard. Bins do not fall on the trims, so the span
// starts up to one bin before the clip. Without a source length, bins or
// scale, every bin over the clip's `width`; nothing when nothing plays.
PlacedWaveform audioWaveform(const AudioClip& audio, const std::vector<float>& samples, double playedLength,
                             double width, double scale);

} // namespace ItemClipRules
} // namespace norvo::ui
