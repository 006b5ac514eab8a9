// Built compositions rendered through the compositor, probed at known times.

#include "engine/build/CompositionBuild.h"
#include "media/composite/VideoFrameRenderer.h"
#include "media/decode/DecodingFrameReader.h"

#include "support/GuiApplication.h"
#include "support/MediaFixtures.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace norvo;
using namespace norvo::engine;
using norvo::testing::quoted;
using norvo::testing::runFfmpeg;
using norvo::testing::TemporaryFolder;
namespace fs = std::filesystem;

namespace {

// Each test gets a fresh fixture, so every test has its own TemporaryFolder and builds its clips
// and composition there; SetUp makes sure a GUI application exists before anything renders.
class CompositionRenderTest : public ::testing::Test {
protected:
    void SetUp() override { norvo::testing::ensureGuiApplication(); }

    // Writes a one-second, 160×90, 30 fps solid-colour H.264 clip named after the colour, with a
    // keyframe every 10 frames; asking twice for the same colour in one test rewrites the same
    // file.
    fs::path colorClip(const std::string& color) {
        const fs::path file = folder_ / (color + ".mp4");
        runFfmpeg("-f lavfi -i color=" + color + ":s=160x90:r=30:d=1 -c:v libx264 -g 10 -pix_fmt yuv420p " +
                  quoted(file));
        return file;
    }

    // Puts the scenes on a landscape canvas and builds them into folder_/build, with scale passed
    // straight to RenderPlan::asIs.
    BuiltVideo build(std::vector<Scene> scenes, double scale) {
        FramblyProject project;
        project.canvas = CanvasPreset::landscape;
        project.scenes = std::move(scenes);
        return buildComposition(RenderPlan::asIs(project, scale), folder_ / "build", std::nullopt, {});
    }

    // Returns the renderer by value, so the caller keeps `built` alive while rendering from its
    // composition.
    static media::VideoFrameRenderer compositor(const BuiltVideo& built) {
        return media::VideoFrameRenderer(built.composition, built.videoComposition,
                                         media::decodingFrameReaders(), 2);
    }

    TemporaryFolder folder_;
};

// Integer halving picks the pixel just right of and below the exact middle on even sizes, for
// example (80, 45) on a 160×90 frame.
QColor centre(const QImage& frame) {
    return frame.pixelColor(frame.width() / 2, frame.height() / 2);
}

// Dark pixels along the middle row.
int darkWidth(const QImage& frame) {
    // Counts along the middle row only, so for a centred square this is its width in canvas
    // pixels, plus any blended edge pixels darker than lightness 60.
    int count = 0;
    for (int x = 0; x < frame.width(); ++x)
        if (frame.pixelColor(x, frame.height() / 2).lightness() < 60) ++count;
    return count;
}

} // namespace

TEST_F(CompositionRenderTest, DissolveMixesRedIntoBlueAcrossTheOverlap) {
    Scene red = Scene::make({.path = colorClip("red").string(),
                             .kind = MediaKind::video,
                             .sourceDuration = 1,
                             .transition = TransitionKind::cut});
    Scene blue = Scene::make({.path = colorClip("blue").string(),
                              .kind = MediaKind::video,
                              .sourceDuration = 1,
                              .transition = TransitionKind::dissolve,
                              .transitionDuration = 0.5});
    const BuiltVideo built = build({red, blue}, 0.1);
    media::VideoFrameRenderer renderer = compositor(built);

    // At 0.4 s only the red clip shows, so red is near full and blue near zero.
    const QColor before = centre(renderer.render(media::MediaTime::seconds(0.4)));
    EXPECT_GT(before.red(), 230);
    EXPECT_LT(before.blue(), 25);
    // The overlap runs from 0.5 s to 1.0 s.
    const QColor middle = centre(renderer.render(media::MediaTime::seconds(0.75)));
    // 0.75 s is halfway through the 0.5 s overlap, (0.75 − 0.5) / 0.5 = 0.5, so each channel
    // should sit near half of 255, within 20.
    EXPECT_NEAR(middle.red(), 128, 20) << middle.name().toStdString();
    EXPECT_NEAR(middle.blue(), 128, 20) << middle.name().toStdString();
    // Neither clip has green, so a mix that adds it has gone wrong.
    EXPECT_LT(middle.green(), 25);
    // At 1.2 s the overlap is over and only blue remains.
    const QColor after = centre(renderer.render(media::MediaTime::seconds(1.2)));
    EXPECT_LT(after.red(), 25) << after.name().toStdString();
    EXPECT_GT(after.blue(), 230) << after.name().toStdString();
}

TEST_F(CompositionRenderTest, ZoomingPhotoEnteredByAPushKeepsZoomingAfterThePush) {
    // A white photo with a black square in the middle: the square's width on
    // the canvas shows the zoom.
    QImage photo(320, 180, QImage::Format_RGB32);
    photo.fill(Qt::white);
    // The 60×60 square spans x 130–190 and y 60–120, centred on the 320×180 photo's middle (160,
    // 90), so it stays on the middle row as it zooms.
    QPainter(&photo).fillRect(QRect(130, 60, 60, 60), Qt::black);
    const fs::path photoFile = folder_ / "square.png";
    ASSERT_TRUE(photo.save(QString::fromStdString(photoFile.string())));

    Scene opening = Scene::make({.path = colorClip("red").string(),
                                 .kind = MediaKind::video,
                                 .sourceDuration = 1,
                                 .transition = TransitionKind::cut});
    Scene still = Scene::make({.path = photoFile.string(),
                               .kind = MediaKind::image,
                               .imageDuration = 3,
                               .transition = TransitionKind::pushLeft,
                               .transitionDuration = 0.5,
                               .photoMotion = PhotoMotion::zoomIn,
                               .motionAmount = 0.5});
    // The photo is built at a quarter scale, so its widths are in canvas pixels at that scale.
    const BuiltVideo built = build({opening, still}, 0.25);
    media::VideoFrameRenderer renderer = compositor(built);

    // The photo enters at 0.5 s, the push ends at 1.0 s and the photo at 3.5 s.
    const int pushEnd = darkWidth(renderer.render(media::MediaTime::seconds(1.0)));
    const int soon = darkWidth(renderer.render(media::MediaTime::seconds(1.5)));
    const int later = darkWidth(renderer.render(media::MediaTime::seconds(2.5)));
    const int last = darkWidth(renderer.render(media::MediaTime::seconds(3.4)));
    // 90 pixels at scale 1, 135 at the end of the zoom.
    EXPECT_GT(pushEnd, 90);
    // Each later probe must be strictly wider by a margin, so the zoom has to keep growing after
    // the push instead of stopping when the push ends.
    EXPECT_GT(soon, pushEnd + 4);
    EXPECT_GT(later, soon + 8);
    EXPECT_GT(last, later + 8);
    // By 3.4 s, just before the photo ends at 3.5 s, the square should be near its full zoomed
    // width, within 4 pixels.
    EXPECT_NEAR(last, 134, 4);
}
