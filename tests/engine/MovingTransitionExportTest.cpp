// Push and slide between a phone's portrait clip and a landscape clip filling
// a portrait canvas, exported and read back frame by frame. The landscape
// clip is lime where the canvas shows it at rest and magenta where its Fill
// framing cuts it away; the phone clip is blue; the background is grey. While
// the pictures move, each must stand where the travel of one canvas width (or
// height) puts it, edge to edge with the other, and no magenta may show.

#include "engine/VideoComposer.h"
#include "engine/build/CompositionBuild.h"

#include "support/GuiApplication.h"
#include "support/MediaFixtures.h"
#include "support/MovieProbe.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace norvo;
using namespace norvo::engine;
using norvo::testing::decodedFrames;
using norvo::testing::quoted;
using norvo::testing::runFfmpeg;
using norvo::testing::TemporaryFolder;
namespace fs = std::filesystem;

namespace {

// The portrait canvas at a tenth.
constexpr int portraitCanvasWidth = 108, portraitCanvasHeight = 192;

// Each scene lasts 1 s and the transition 0.4 s: the overlap runs from frame
// 18 to frame 30 at 30 fps, so frame k lies (k − 18) / 12 into it.
constexpr int overlapStart = 18, overlapFrames = 12;
const int probedFrames[] = {19, 21, 24, 27, 29};

// 512 × 288 (16:9) fills the 192-high canvas at 2/3, 341 px wide: the canvas
// shows source columns 175 to 337 at rest, which are lime; the rest is
// magenta.
std::string landscapeGraph() {
    return "color=magenta:s=512x288:r=30:d=1,drawbox=x=175:w=162:h=288:color=lime:t=fill";
}

std::string transitionColorName(const QColor& c) {
    static const std::pair<const char*, QColor> named[] = {{"lime", QColor(0, 255, 0)},
                                                           {"magenta", QColor(255, 0, 255)},
                                                           {"blue", QColor(0, 0, 255)},
                                                           {"grey", QColor(128, 128, 128)}};
    const char* nearest = "?";
    int best = 60 * 60 * 3;
    for (const auto& [name, color] : named) {
        const int dr = c.red() - color.red(), dg = c.green() - color.green(), db = c.blue() - color.blue();
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < best) best = distance, nearest = name;
    }
    return nearest;
}

// Whether a colour leans towards magenta: strong red and blue over green.
bool magentaLike(const QColor& c) {
    return c.red() > 128 && c.blue() > 128 && c.green() < 96;
}

class MovingTransitionExportTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        norvo::testing::ensureGuiApplication();
        media_ = new TemporaryFolder;
        runFfmpeg("-f lavfi -i \"" + landscapeGraph() +
                  ",format=yuv420p\" -c:v libx264 -preset ultrafast -crf 10 -g 10 " +
                  quoted(path("landscape.mp4")));
        // Stored as a phone stores it: turned a quarter anticlockwise, with a
        // matrix that turns it back for display.
        runFfmpeg("-f lavfi -i \"color=blue:s=108x192:r=30:d=1,format=yuv420p,transpose=cclock\" "
                  "-c:v libx264 -preset ultrafast -g 10 " +
                  quoted(path("coded.mp4")));
        runFfmpeg("-i " + quoted(path("coded.mp4")) + " -c copy -metadata:s:v:0 rotate=270 " +
                  quoted(path("phone.mp4")));
    }
    static void TearDownTestSuite() { delete media_; }

    static fs::path path(const std::string& name) { return media_->path() / name; }

    static Scene clip(const std::string& name) {
        return Scene::make({.path = path(name).string(),
                            .kind = MediaKind::video,
                            .sourceDuration = 1,
                            .transition = TransitionKind::cut,
                            .fit = FitMode::fill});
    }

    std::vector<QImage> exported(std::vector<Scene> scenes) {
        FramblyProject p;
        p.canvas = CanvasPreset::portrait;
        p.frameRate = FrameRate::fps30;
        p.background = {0.5, 0.5, 0.5, 1};
        p.scenes = std::move(scenes);
        const BuiltVideo built = buildComposition(RenderPlan::asIs(p, 0.1), scratch_.path() / "build",
                                                  scratch_.path() / "stills", {});
        const fs::path movie = scratch_.path() / "movie.mp4";
        fs::remove(movie);
        VideoComposer().exportMovie(built, movie, [](double) {});
        return decodedFrames(movie, portraitCanvasWidth, portraitCanvasHeight);
    }

    TemporaryFolder scratch_;
    static TemporaryFolder* media_;
};

TemporaryFolder* MovingTransitionExportTest::media_ = nullptr;

TEST_F(MovingTransitionExportTest, PicturesTravelOneCanvasEdgeToEdgeShowingOnlyWhatTheyShowAtRest) {
    struct Case {
        TransitionKind transition;
        const char* name;
        bool alongRow; // the pictures move across the middle row (else down the middle column)
        // Where the picture that comes first along that line starts, as a
        // fraction of the canvas, at progress q: start + rate × q.
        double start, rate;
        bool incomingFirst; // the incoming picture comes first along the line
    };
    const Case cases[] = {
        {TransitionKind::pushLeft, "push left", true, 0, -1, false},
        {TransitionKind::pushRight, "push right", true, -1, 1, true},
        // A slide brings the new picture down from above the canvas.
        {TransitionKind::slideUp, "slide up", false, -1, 1, true},
    };
    for (const Case& c : cases)
        for (const bool phoneFirst : {true, false}) {
            Scene phone = clip("phone.mp4"), landscape = clip("landscape.mp4");
            Scene& incoming = phoneFirst ? landscape : phone;
            incoming.transition = c.transition;
            incoming.transitionDuration = 0.4;
            const std::vector<QImage> frames =
                exported(phoneFirst ? std::vector{phone, landscape} : std::vector{landscape, phone});
            ASSERT_EQ(frames.size(), 48u) << c.name;
            const std::string outgoingColor = phoneFirst ? "blue" : "lime";
            const std::string incomingColor = phoneFirst ? "lime" : "blue";
            const std::string firstColor = c.incomingFirst ? incomingColor : outgoingColor;
            const std::string secondColor = c.incomingFirst ? outgoingColor : incomingColor;
            const int length = c.alongRow ? portraitCanvasWidth : portraitCanvasHeight;
            for (const int k : probedFrames) {
                const QImage& frame = frames[static_cast<std::size_t>(k)];
                const double q = double(k - overlapStart) / overlapFrames;
                const double firstStart = (c.start + c.rate * q) * length;
                const double boundary = firstStart + length; // edge to edge: no gap
                std::string seen;
                for (int i = 0; i < length && seen.empty(); ++i) {
                    const double centre = i + 0.5;
                    if (std::abs(centre - boundary) < 3) continue;
                    const std::string expected = centre < boundary ? firstColor : secondColor;
                    const std::string color =
                        transitionColorName(c.alongRow ? frame.pixelColor(i, portraitCanvasHeight / 2)
                                                       : frame.pixelColor(portraitCanvasWidth / 2, i));
                    if (color != expected) seen = std::to_string(i) + ": " + color + ", expected " + expected;
                }
                EXPECT_EQ(seen, "") << c.name
                                    << (phoneFirst ? " from the phone clip" : " into the phone clip")
                                    << " at frame " << k;
                int magenta = 0;
                for (int y = 0; y < portraitCanvasHeight; ++y)
                    for (int x = 0; x < portraitCanvasWidth; ++x)
                        magenta += magentaLike(frame.pixelColor(x, y)) ? 1 : 0;
                EXPECT_EQ(magenta, 0) << c.name << " shows what Fill cuts away at frame " << k;
            }
        }
}

} // namespace
