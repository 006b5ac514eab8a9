#include "ui/timeline/ItemClipRules.h"

#include <algorithm>
#include <cmath>

namespace norvo::ui::ItemClipRules {

QRectF textLabelRegion(double width) {
    const double labelWidth = std::isnan(width) ? 1 : std::max(width - textGripWidth, 1.0);
    return {0, 0, labelWidth, clipHeight};
}

QRectF textGrip(double width) {
    return {textLabelRegion(width).right(), 0, textGripWidth, clipHeight};
}

double overlayNameLeft(bool showsThumbnail) {
    return showsThumbnail ? overlayInset + overlayThumbnail.width() + overlaySpacing : overlayInset;
}

QRectF overlayThumbnailRect() {
    return {overlayInset, (clipHeight - overlayThumbnail.height()) / 2, overlayThumbnail.width(),
            overlayThumbnail.height()};
}

QRectF overlayGrip(double width, bool leading) {
    const QSizeF area(overlayGripBar.width() + 2 * overlayGripInset, overlayGripBar.height());
    const double top = (clipHeight - area.height()) / 2;
    return {leading ? 0 : width - area.width(), top, area.width(), area.height()};
}

QRectF audioGrip(double width, bool leading) {
    const double left = leading ? audioGripInset : width - audioGripInset - audioGripArea.width();
    return {left, 0, audioGripArea.width(), audioGripArea.height()};
}

QRectF centredBar(const QRectF& area, QSizeF size) {
    return {area.center().x() - size.width() / 2, area.center().y() - size.height() / 2, size.width(),
            size.height()};
}

int musicRepetitions(const MusicTrack& music, double width, double scale) {
    if (!music.loop) return 1;
    const double available = music.sourceDuration - music.trimStart - music.trimEnd;
    if (!(available > 0) || !(scale > 0)) return 1;
    const double copies = std::ceil(width / scale / available);
    // Clamped before it becomes a whole number: a tiny source under a long
    // clip, or an undefined width, stays in range.
    if (std::isnan(copies)) return 1;
    return static_cast<int>(std::clamp(copies, 1.0, static_cast<double>(maximumRepetitions)));
}

Waveform musicWaveform(const MusicTrack& music, const std::vector<float>& samples, double width,
                       double scale) {
    return {
        samples,
        WaveformDrawing::trimmedRange(music.sourceDuration, music.trimStart, music.trimEnd, samples.size()),
        musicRepetitions(music, width, scale)};
}

Waveform audioWaveform(const AudioClip& audio, const std::vector<float>& samples) {
    return {
        samples,
        WaveformDrawing::trimmedRange(audio.sourceDuration, audio.trimStart, audio.trimEnd, samples.size()),
        1};
}

} // namespace norvo::ui::ItemClipRules
