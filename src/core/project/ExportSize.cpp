#include "core/project/ExportSize.h"

#include "core/project/Timeline.h"

#include <cmath>
#include <limits>

namespace norvo {

namespace {

// The bit rate of the exported sound.
constexpr double exportAudioBitsPerSecond = 192000;

// Truncated toward zero; values beyond the 64-bit range are limited to it.
std::int64_t truncatedBytes(double bytes) {
    constexpr double limit = 9223372036854775807.0; // 2^63, the first value out of range
    if (!(bytes > 0)) return 0;
    if (bytes >= limit) return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(bytes);
}

} // namespace

PixelSize exportSize(const FramblyProject& project) {
    const int scale = dimensionScale(project.exportPreset);
    return {width(project.canvas) * scale, height(project.canvas) * scale};
}

// The video's bits per second from its pixels, frame rate and the preset's
// bits per pixel, plus the sound, over the project's length.
std::int64_t estimatedExportBytes(const FramblyProject& project) {
    const PixelSize size = exportSize(project);
    const auto pixels = static_cast<double>(static_cast<std::int64_t>(size.width) * size.height);
    const double videoBitsPerSecond =
        pixels * framesPerSecond(project.frameRate) * bitsPerPixel(project.exportPreset);
    double seconds = Timeline::duration(project);
    if (std::isnan(seconds) || seconds < 0) seconds = 0;
    return truncatedBytes((videoBitsPerSecond + exportAudioBitsPerSecond) * seconds * 0.125);
}

} // namespace norvo
