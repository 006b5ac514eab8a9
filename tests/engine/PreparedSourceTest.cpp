#include "engine/color/VisualRenderer.h"

#include "PixelProbes.h"

#include <gtest/gtest.h>

#include <limits>

using namespace norvo;
using namespace norvo::engine;
using pixels::at;
using pixels::packed;

namespace {

enum Quarter { red, green, blue, white };

// 400 × 300, its quarters coloured: red top-left, green top-right, blue
// bottom-left, white bottom-right.
QImage quarteredPicture() {
    return pixels::made(400, 300, [](int x, int y) {
        const bool right = x >= 200, bottom = y >= 150;
        if (!right && !bottom) return packed(255, 0, 0);
        if (right && !bottom) return packed(0, 255, 0);
        if (!right) return packed(0, 0, 255);
        return packed(255, 255, 255);
    });
}

Quarter quarterAt(const QImage& image, int x, int y) {
    const auto p = at(image, x, y);
    if (p.r > 200 && p.g > 200) return white;
    if (p.r > 200) return red;
    if (p.g > 200) return green;
    return blue;
}

// The quarter colours seen in the top-left, top-right, bottom-left and
// bottom-right corners.
std::array<Quarter, 4> corners(const QImage& image) {
    const int r = image.width() - 2, b = image.height() - 2;
    return {quarterAt(image, 1, 1), quarterAt(image, r, 1), quarterAt(image, 1, b), quarterAt(image, r, b)};
}

Scene sceneWith(int rotation, bool flipH = false, bool flipV = false) {
    Scene scene;
    scene.kind = MediaKind::image;
    scene.rotation = rotation;
    scene.flippedHorizontally = flipH;
    scene.flippedVertically = flipV;
    return scene;
}

} // namespace

TEST(PreparedSource, TurnsClockwiseAndMirrors) {
    const QImage source = quarteredPicture();
    struct Row {
        Scene scene;
        QSize size;
        std::array<Quarter, 4> corners;
    };
    const Row rows[] = {
        {sceneWith(0), {400, 300}, {red, green, blue, white}},
        {sceneWith(90), {300, 400}, {blue, red, white, green}},
        {sceneWith(180), {400, 300}, {white, blue, green, red}},
        {sceneWith(270), {300, 400}, {green, white, red, blue}},
        {sceneWith(-90), {300, 400}, {green, white, red, blue}},
        {sceneWith(0, true), {400, 300}, {green, red, white, blue}},
        {sceneWith(0, false, true), {400, 300}, {blue, white, red, green}},
        {sceneWith(0, true, true), {400, 300}, {white, blue, green, red}},
        // The mirror acts on the turned picture.
        {sceneWith(90, true), {300, 400}, {red, blue, green, white}},
        {sceneWith(90, false, true), {300, 400}, {white, green, blue, red}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.scene.rotation << " " << row.scene.flippedHorizontally << " "
                                          << row.scene.flippedVertically);
        const QImage prepared = VisualRenderer::preparedSource(source, row.scene);
        EXPECT_EQ(prepared.size(), row.size);
        EXPECT_EQ(corners(prepared), row.corners);
        EXPECT_EQ(prepared.format(), QImage::Format_ARGB32_Premultiplied);
    }
}

TEST(PreparedSource, OtherAnglesTurnOntoTheBoundingBoxWithClearCorners) {
    const QImage prepared = VisualRenderer::preparedSource(quarteredPicture(), sceneWith(30));
    // 400 × 300 turned by 30°: 400 cos 30 + 300 sin 30 by 400 sin 30 + 300 cos 30.
    EXPECT_NEAR(prepared.width(), 496.4, 1.5);
    EXPECT_NEAR(prepared.height(), 459.8, 1.5);
    EXPECT_EQ(at(prepared, 0, 0).a, 0);
    EXPECT_EQ(at(prepared, prepared.width() - 1, prepared.height() - 1).a, 0);
    // Clockwise: the red top-left quarter swings up towards the top edge.
    EXPECT_EQ(quarterAt(prepared, prepared.width() / 2 - 20, 60), red);
    EXPECT_EQ(quarterAt(prepared, prepared.width() / 2 + 60, prepared.height() - 60), white);
}

TEST(PreparedSource, CropsFromTheTopLeftAfterTurning) {
    const QImage source = quarteredPicture();
    Scene scene = sceneWith(0);
    scene.cropWidth = 0.5;
    scene.cropHeight = 0.5;
    QImage prepared = VisualRenderer::preparedSource(source, scene);
    EXPECT_EQ(prepared.size(), QSize(200, 150));
    EXPECT_EQ(corners(prepared), (std::array{red, red, red, red}));

    // A crop reaching past the picture is cut back to it.
    scene.cropX = 0.75;
    scene.cropY = 0.5;
    scene.cropWidth = 0.5;
    scene.cropHeight = 1;
    prepared = VisualRenderer::preparedSource(source, scene);
    EXPECT_EQ(prepared.size(), QSize(100, 150));
    EXPECT_EQ(corners(prepared), (std::array{white, white, white, white}));

    // The crop applies to the turned picture: the top half of a quarter turn.
    scene = sceneWith(90);
    scene.cropHeight = 0.5;
    prepared = VisualRenderer::preparedSource(source, scene);
    EXPECT_EQ(prepared.size(), QSize(300, 200));
    EXPECT_EQ(corners(prepared), (std::array{blue, red, blue, red}));

    // Nothing left of the picture: a null image.
    scene = sceneWith(0);
    scene.cropX = 1.5;
    EXPECT_TRUE(VisualRenderer::preparedSource(source, scene).isNull());
    // A fraction that is not a number leaves its edge uncropped.
    scene.cropX = std::numeric_limits<double>::quiet_NaN();
    scene.cropWidth = 0.25;
    EXPECT_EQ(VisualRenderer::preparedSource(source, scene).size(), QSize(100, 300));
}

TEST(PreparedSource, AdjustsColorsLast) {
    const QImage source = pixels::filled(40, 20, 100, 100, 100);
    Scene scene = sceneWith(90);
    scene.cropWidth = 0.5;
    scene.adjustments.exposure = 1;
    scene.adjustments.vignette = 1;
    const QImage prepared = VisualRenderer::preparedSource(source, scene);
    ASSERT_EQ(prepared.size(), QSize(10, 40));
    // The vignette is centred on the cropped picture.
    EXPECT_GT(at(prepared, 5, 20).r, 125);
    EXPECT_LT(at(prepared, 0, 0).r, at(prepared, 5, 20).r - 20);
    EXPECT_NEAR(at(prepared, 0, 0).r, at(prepared, 9, 39).r, 1);
}
