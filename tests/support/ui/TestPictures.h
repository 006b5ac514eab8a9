#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>

#include <vector>

namespace norvo::testing {

// `image` encoded as PNG, as the thumbnail and filmstrip caches hold it.
QByteArray pngData(const QImage& image);

// A frame of a made-up shot: sky over sea with a sun that sinks as `t` runs
// from 0 to 1, in the tones of `sky` and `sea`.
QImage seascape(QColor sky, QColor sea, double t, QSize size);

// 320 waveform bins of a sound that swells and fades `beats` times over a
// rippling level, never below `floor`.
std::vector<float> swellingWaveform(double beats, double floor);

} // namespace norvo::testing
