#pragma once

#include "core/project/Presets.h"
#include "engine/build/BuiltVideo.h"
#include "media/composition/FrameGrid.h"

#include <QSizeF>

#include <cstdint>

namespace norvo::engine {

// What an export of a built video writes, decided before the first frame.
struct ExportPlan {
    int width = 0; // the render size, truncated
    int height = 0;
    // The movie's frames: the composition's frame duration over the built
    // duration, frame k at k / fps for every k with k / fps before the end.
    media::FrameGrid frames;
    int framesPerSecond = 30;
    std::int64_t bitRate = 0;
    std::int64_t frameCount = 0;
    // Whether the movie has sound: the composition has an audio track.
    bool hasAudio = false;
    // 48 kHz sample frames from time zero to the end.
    std::int64_t audioFrameCount = 0;
    // Whether frames go through the effects pass and the text drawing.
    bool drawsFrames = false;
    // The canvas the text blocks are laid out on, in points.
    QSizeF nominalCanvas;

    // The sample frames [first, end) that go with video frame k: from its
    // time to the next frame's, the last one reaching the end.
    struct AudioSpan {
        std::int64_t first = 0;
        std::int64_t end = 0;
    };
    AudioSpan audioSpanOf(std::int64_t frame) const;
};

ExportPlan exportPlan(const BuiltVideo& built);

// The average video bit rate: width × height × fps × the preset's bits per
// pixel, truncated, and never below 3,000,000.
std::int64_t exportBitRate(int width, int height, int framesPerSecond, ExportPreset preset);

// Frames must be drawn on when there are text blocks, blurred backgrounds,
// or a video scene with colour adjustments (photos carry theirs already).
bool exportDrawsFrames(const BuiltVideo& built);

} // namespace norvo::engine
