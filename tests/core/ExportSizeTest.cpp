/*
 * Checks `exportSize`, which maps a canvas shape and export preset to pixel dimensions, and
 * `estimatedExportBytes`, which estimates a file size from the preset, the frame rate and the
 * scenes' length, clamping at the largest 64-bit value.
 */
#include "core/project/ExportSize.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using namespace norvo;

namespace {

// A photo scene's length is set by `imageDuration` alone, giving an exact project length.
Scene photoLasting(double seconds) {
    Scene scene;
    scene.kind = MediaKind::image;
    scene.imageDuration = seconds;
    return scene;
}

TEST(ExportSize, ByCanvasAndPreset) {
    struct Case {
        CanvasPreset canvas;
        ExportPreset preset;
        int width, height;
    };
    // Here the preset fixes the short side (1080, or 2160 for `social4K`) and the canvas fixes the
    // other; for 4:5, 2160 gives 2160 × 5 / 4 = 2700.
    for (const Case c : {Case{CanvasPreset::portrait, ExportPreset::social1080, 1080, 1920},
                         Case{CanvasPreset::landscape, ExportPreset::highQuality, 1920, 1080},
                         Case{CanvasPreset::square, ExportPreset::smallFile, 1080, 1080},
                         Case{CanvasPreset::portraitFourFive, ExportPreset::social1080, 1080, 1350},
                         Case{CanvasPreset::portraitFourFive, ExportPreset::social4K, 2160, 2700},
                         Case{CanvasPreset::landscape, ExportPreset::social4K, 3840, 2160}}) {
        FramblyProject project;
        project.canvas = c.canvas;
        project.exportPreset = c.preset;
        EXPECT_EQ(exportSize(project), (PixelSize{c.width, c.height}));
    }
}

TEST(ExportSize, EstimatedBytes) {
    struct Case {
        ExportPreset preset;
        FrameRate rate;
        double seconds; // 0: no scenes
        std::int64_t bytes;
    };
    // Ten seconds gives 801,600 bytes per second at 1080p 30 fps and 6,866,880 at 4K 60 fps; no
    // scenes gives 0.
    for (const Case c : {Case{ExportPreset::social1080, FrameRate::fps30, 10, 8'016'000},
                         Case{ExportPreset::social4K, FrameRate::fps60, 10, 68'668'800},
                         Case{ExportPreset::smallFile, FrameRate::fps24, 0, 0}}) {
        FramblyProject project;
        project.exportPreset = c.preset;
        project.frameRate = c.rate;
        if (c.seconds > 0) project.scenes = {photoLasting(c.seconds)};
        EXPECT_EQ(estimatedExportBytes(project), c.bytes);
    }

    // A length whose estimate leaves the 64-bit range gives the largest value.
    FramblyProject endless;
    // Both 1e300 s and an infinite length must saturate at the maximum rather than overflow the
    // integer conversion.
    endless.scenes = {photoLasting(1e300)};
    EXPECT_EQ(estimatedExportBytes(endless), std::numeric_limits<std::int64_t>::max());
    endless.scenes[0].imageDuration = std::numeric_limits<double>::infinity();
    EXPECT_EQ(estimatedExportBytes(endless), std::numeric_limits<std::int64_t>::max());
}

} // namespace
