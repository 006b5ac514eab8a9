/*
 * Works out where each part of a 30-point-high item clip sits, in points from the clip's left
 * edge, using the header's constants: the text label and its grip, the overlay's thumbnail, name
 * and grips, the audio grips, and centred grip bars. It also places waveforms. For music it counts
 * how many looped copies of the trimmed source cover the clip. For audio it finds the bins that
 * play and offsets them so each bin lines up with where it is heard. Bad inputs (no loop, no span,
 * no scale, NaN) fall back to one copy over the clip width.
 */
#include "ui/timeline/ItemClipRules.h"

#include <algorithm>
#include <cmath>

namespace norvo::ui::ItemClipRules {

QRectF textLabelRegion(double width) {
    // The NaN test is needed because std::max(NaN - 18, 1.0) returns NaN, since NaN < 1 is false.
    // Otherwise the grip's 18 points come off the width, with 1 point kept at least: a width of
    // 100 gives 82, and a width of 10 gives 1.
    const double labelWidth = std::isnan(width) ? 1 : std::max(width - textGripWidth, 1.0);
    return {0, 0, labelWidth, clipHeight};
}

QRectF textGrip(double width) {
    // The grip starts where the label ends, so a 100-point clip gets its grip at 82 to 100. Below
    // 19 points the grip runs past the clip's right edge.
    return {textLabelRegion(width).right(), 0, textGripWidth, clipHeight};
}

double overlayNameLeft(bool showsThumbnail) {
    // With a thumbnail the name starts at 7 + 38 + 7 = 52 points, and without one at 7.
    return showsThumbnail ? overlayInset + overlayThumbnail.width() + overlaySpacing : overlayInset;
}

QRectF overlayThumbnailRect() {
    // Centred vertically, which is (30 - 30) / 2 = 0 with the current sizes.
    return {overlayInset, (clipHeight - overlayThumbnail.height()) / 2, overlayThumbnail.width(),
            overlayThumbnail.height()};
}

QRectF overlayGrip(double width, bool leading) {
    // The hit area is the 6-point bar plus a 2-point inset on each side, so 10 by 24, at top (30 -
    // 24) / 2 = 3. The trailing grip sits at width - 10.
    const QSizeF area(overlayGripBar.width() + 2 * overlayGripInset, overlayGripBar.height());
    const double top = (clipHeight - area.height()) / 2;
    return {leading ? 0 : width - area.width(), top, area.width(), area.height()};
}

QRectF audioGrip(double width, bool leading) {
    // Inset 1 from either end: the leading grip spans 1 to 13, and on a 100-point clip the
    // trailing one spans 87 to 99.
    const double left = leading ? audioGripInset : width - audioGripInset - audioGripArea.width();
    return {left, 0, audioGripArea.width(), audioGripArea.height()};
}

QRectF centredBar(const QRectF& area, QSizeF size) {
    return {area.center().x() - size.width() / 2, area.center().y() - size.height() / 2, size.width(),
            size.height()};
}

int musicRepetitions(const MusicTrack& music, double width, double scale) {
    if (!music.loop) return 1;
    const double available = music.timing().span();
    // The negated comparisons also send a NaN span or scale to the single copy.
    if (!(available > 0) || !(scale > 0)) return 1;
    // Clip seconds over the span of one copy, rounded up: width 250 at scale 50 is 5 s, and a 2 s
    // span gives ceil(2.5) = 3 copies.
    const double copies = std::ceil(width / scale / available);
    // Clamped before it becomes a whole number: a tiny source under a long
    // clip, or an undefined width, stays in range.
    if (std::isnan(copies)) return 1;
    return static_cast<int>(std::clamp(copies, 1.0, static_cast<double>(maximumRepetitions)));
}

PlacedWaveform musicWaveform(const MusicTrack& music, const std::vector<float>& samples, double width,
                             double scale) {
    const int copies = musicRepetitions(music, width, scale);
    const Waveform waveform{
        samples,
        WaveformDrawing::trimmedRange(music.sourceDuration, music.trimStart, music.trimEnd, samples.size()),
        copies};
    // Each copy is drawn as long as its span plays, for example 2 s × 50 = 100 points.
    const double copyWidth = music.timing().span() * scale;
    // When the copy width is unusable, or the count hit the cap, the waveform is simply spread
    // over the clip.
    if (!(copyWidth > 0) || !std::isfinite(copyWidth) || copies >= maximumRepetitions)
        return {waveform, 0, width};
    // Three copies of 100 points give a 300-point span over a 250-point clip, so the clip cuts the
    // last copy where the music stops.
    return {waveform, 0, copyWidth * copies};
}

PlacedWaveform audioWaveform(const AudioClip& audio, const std::vector<float>& samples, double playedLength,
                             double width, double scale) {
    const std::size_t count = samples.size();
    const double source = audio.sourceDuration;
    const double rate = audio.playbackRate;
    // count == 0 is checked first so count - 1 further down cannot wrap around. Any other missing
    // value spreads every bin over the clip.
    if (count == 0 || !(source > 0) || !(scale > 0) || !(rate > 0) || !std::isfinite(source * scale))
        return {{samples, std::nullopt, 1}, 0, width};
    const double played = std::min(playedLength, audio.duration()) * rate; // source seconds
    // When nothing plays, for example playedLength 0, the result is the default placement, 0
    // points wide.
    if (!(played > 0)) return {};
    const double from = std::clamp(audio.trimStart, 0.0, source);
    // Source seconds that play, kept inside the source.
    const double to = std::min(from + played, source);
    const double binLength = source / static_cast<double>(count);
    const auto last = static_cast<double>(count - 1);
    // First bin at or before the start trim, and last bin past the end, with at least one bin.
    // Source 10 s over 100 bins gives 0.1 s bins. With trimStart 2.05 and 3 s played, lo = 20 and
    // hi = ceil(50.5) = 51.
    const auto lo = static_cast<std::size_t>(std::clamp(std::floor(from / binLength), 0.0, last));
    const auto hi = static_cast<std::size_t>(
        std::clamp(std::ceil(to / binLength), static_cast<double>(lo + 1), static_cast<double>(count)));
    // Source seconds play 1/rate times as fast. At scale 100 and rate 2 that is 50 points per
    // source second, so the example gives left = (2.0 - 2.05) × 50 = -2.5 and width = 31 × 0.1 ×
    // 50 = 155.
    const double pointsPerSourceSecond = scale / rate;
    return {{samples, SampleRange{lo, hi}, 1},
            (static_cast<double>(lo) * binLength - from) * pointsPerSourceSecond,
            static_cast<double>(hi - lo) * binLength * pointsPerSourceSecond};
}

} // namespace norvo::ui::ItemClipRules
