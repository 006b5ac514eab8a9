#pragma once

#include "core/values/RGBAColor.h"
#include "media/composition/ColorTags.h"
#include "media/composition/LayerInstruction.h"
#include "media/composition/MediaTime.h"

#include <vector>

namespace norvo::media {

struct PixelSize {
    int width = 0;
    int height = 0;

    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// What the canvas shows over `timeRange`: the background colour, and the
// layers listed from the top one down.
struct VideoCompositionInstruction {
    MediaTimeRange timeRange;
    RGBAColor backgroundColor = RGBAColor::black();
    std::vector<LayerInstruction> layerInstructions;

    friend bool operator==(const VideoCompositionInstruction&, const VideoCompositionInstruction&) = default;
};

// How a composition's video tracks become frames: the canvas size, the frame
// rate, the colour tags of the pictures, and the instructions over time.
struct VideoComposition {
    PixelSize renderSize;
    MediaTime frameDuration{1, 30};
    ColorPrimaries colorPrimaries = ColorPrimaries::bt709;
    TransferFunction colorTransferFunction = TransferFunction::bt709;
    YCbCrMatrix colorYCbCrMatrix = YCbCrMatrix::bt709;
    std::vector<VideoCompositionInstruction> instructions;

    // The first instruction whose time range contains `t`, or null.
    const VideoCompositionInstruction* instructionAt(MediaTime t) const {
        for (const VideoCompositionInstruction& instruction : instructions)
            if (instruction.timeRange.contains(t)) return &instruction;
        return nullptr;
    }

    friend bool operator==(const VideoComposition&, const VideoComposition&) = default;
};

} // namespace norvo::media
