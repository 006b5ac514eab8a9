#pragma once

#include <QByteArray>
#include <QImage>

#include <vector>

namespace norvo::testing {

// `image` encoded as PNG, as the thumbnail and filmstrip caches hold it.
QByteArray pngData(const QImage& image);

// 320 waveform bins of a sound that swells and fades `beats` times over a
// rippling level, never below `floor`.
std::vector<float> swellingWaveform(double beats, double floor);

} // namespace norvo::testing
