// Crops and moving transitions of built compositions, rendered through the
// compositor and probed at exact frame times. Every clip is one upright
// picture stored four ways: plainly, turned with a display matrix as phones
// store it, turned for a scene rotated 90°, and mirrored for a scene flipped
// horizontally; each way must look the same on the canvas.

#include "engine/build/CompositionBuild.h"
#include "media/composite/VideoFrameRenderer.h"
#include "media/decode/DecodingFrameReader.h"

#include "support/GuiApplication.h"
#include "support/MediaFixtures.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace norvo;
using namespace norvo::engine;
using norvo::testing::quoted;
using norvo::testing::runFfmpeg;
using norvo::testing::TemporaryFolder;
namespace fs = std::filesystem;

namespace {

// The canvas: landscape at a tenth, 192 × 108, the size of every upright
// picture, so a full-frame clip is drawn at its own scale.
constexpr int landscapeCanvasWidth = 192, landscapeCanvasHeight = 108;
constexpr int fps = 30;
const RGBAColor backgroundGrey{0.5, 0.5, 0.5, 1};

// How a clip stores its upright picture and what turns it back.
struct Storage {
    const char* name;
    const char* codedFilter; // upright picture → stored picture
    bool displayMatrix;      // the file carries a quarter-turn display matrix
    int sceneRotation;
    bool sceneFlipped;
};

const Storage storages[] = {
    {"plain clip", "", false, 0, false},
    {"clip with a 90° display matrix", ",transpose=cclock", true, 0, false},
    {"rotated-90 scene", ",transpose=cclock", false, 90, false},
    {"horizontally flipped scene", ",hflip", false, 0, true},
};

const Storage& plain = storages[0];

// Upright pictures, 1 s at 30 fps.
std::string flat(const std::string& color) {
    return "color=" + color + ":s=192x108:r=30:d=1";
}
// Red top left, lime top right, blue bottom left, yellow bottom right.
std::string quadrants() {
    const auto quarter = [](const char* color, const char* label) {
        return std::string("color=") + color + ":s=96x54:r=30:d=1[" + label + "];";
    };
    return quarter("red", "a") + quarter("lime", "b") + quarter("blue", "c") + quarter("yellow", "d") +
           "[a][b]hstack[top];[c][d]hstack[bottom];[top][bottom]vstack";
}

// The nearest of the colours the pictures use, by name.
std::string pictureColorName(const QColor& c) {
    static const std::pair<const char*, QColor> named[] = {
        {"red", QColor(255, 0, 0)},      {"lime", QColor(0, 255, 0)},      {"blue", QColor(0, 0, 255)},
        {"yellow", QColor(255, 255, 0)}, {"white", QColor(255, 255, 255)}, {"grey", QColor(128, 128, 128)},
        {"black", QColor(0, 0, 0)}};
    const char* nearest = "?";
    int best = 40 * 40 * 3; // farther than this from all of them: something else
    for (const auto& [name, color] : named) {
        const int dr = c.red() - color.red(), dg = c.green() - color.green(), db = c.blue() - color.blue();
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < best) best = distance, nearest = name;
    }
    return nearest;
}

std::string pictureColorAt(const QImage& frame, int x, int y) {
    return pictureColorName(frame.pixelColor(x, y));
}

// Compares a line of the canvas with what is expected at each position, except
// within 3 pixels of a boundary where filtering blends neighbours. Returns
// the first difference, or nothing.
std::string lineDifference(const QImage& frame, bool row, int at, const std::vector<double>& boundaries,
                           const std::function<std::string(double)>& expected) {
    const int length = row ? frame.width() : frame.height();
    for (int i = 0; i < length; ++i) {
        const double centre = i + 0.5;
        bool near = false;
        for (double b : boundaries)
            near = near || std::abs(centre - b) < 3;
        if (near) continue;
        const std::string seen = row ? pictureColorAt(frame, i, at) : pictureColorAt(frame, at, i);
        if (seen != expected(centre))
            return (row ? "x " : "y ") + std::to_string(i) + ": " + seen + ", expected " + expected(centre);
    }
    return {};
}

class CropAndTransitionRenderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { folder_.emplace(); }
    static void TearDownTestSuite() {
        clips_.clear();
        folder_.reset();
    }
    void SetUp() override { norvo::testing::ensureGuiApplication(); }

    // The upright picture `graph` stored the way `storage` says, made once.
    static fs::path clip(const std::string& name, const std::string& graph, const Storage& storage) {
        const std::string key = name + " as " + storage.name;
        if (auto found = clips_.find(key); found != clips_.end()) return found->second;
        const fs::path file = *folder_ / (std::to_string(clips_.size()) + ".mp4");
        const fs::path coded = storage.displayMatrix ? *folder_ / "coded.mp4" : file;
        runFfmpeg("-f lavfi -i \"" + graph + ",format=yuv420p" + storage.codedFilter +
                  "\" -c:v libx264 -preset ultrafast -g 10 -pix_fmt yuv420p " + quoted(coded));
        // Stored as a phone stores it: turned a quarter anticlockwise, with a
        // matrix that turns it back clockwise for display.
        if (storage.displayMatrix)
            runFfmpeg("-i " + quoted(coded) + " -c copy -metadata:s:v:0 rotate=270 " + quoted(file));
        return clips_[key] = file;
    }

    static Scene scene(const fs::path& file, const Storage& storage) {
        return Scene::make({.path = file.string(),
                            .kind = MediaKind::video,
                            .sourceDuration = 1,
                            .transition = TransitionKind::cut,
                            .rotation = storage.sceneRotation,
                            .flippedHorizontally = storage.sceneFlipped});
    }

    static FramblyProject project(std::vector<Scene> scenes) {
        FramblyProject p;
        p.canvas = CanvasPreset::landscape;
        p.background = backgroundGrey;
        p.scenes = std::move(scenes);
        return p;
    }

    // The canvas at each of the times, which fall on frames.
    static std::vector<QImage> render(const FramblyProject& p, const std::vector<double>& seconds) {
        const BuiltVideo built =
            buildComposition(RenderPlan::asIs(p, 0.1), *folder_ / "build", std::nullopt, {});
        EXPECT_EQ(built.videoComposition.renderSize,
                  (media::PixelSize{landscapeCanvasWidth, landscapeCanvasHeight}));
        media::VideoFrameRenderer renderer(built.composition, built.videoComposition,
                                           media::decodingFrameReaders(), 2);
        std::vector<QImage> frames;
        for (double s : seconds)
            frames.push_back(renderer.render(media::MediaTime(std::llround(s * fps), fps)).copy());
        return frames;
    }

    static inline std::optional<TemporaryFolder> folder_;
    static inline std::map<std::string, fs::path> clips_;
};

struct Probe {
    int x, y;
    const char* color;
};

// A crop shows only what it keeps, whatever the picture's storage: the rest of
// the canvas shows the background.
TEST_F(CropAndTransitionRenderTest, CropsHideWhatTheyCrop) {
    struct Case {
        const char* what;
        FitMode fit;
        double cropWidth, cropHeight, scale;
        std::vector<Probe> probes;
    };
    // The left half (red over blue) fitted: 96 × 108 in the middle.
    const std::vector<Probe> halfFitted = {{96, 27, "red"},   {96, 81, "blue"}, {52, 27, "red"},
                                           {140, 81, "blue"}, {24, 27, "grey"}, {168, 27, "grey"},
                                           {168, 81, "grey"}, {186, 54, "grey"}};
    // The red quarter filling the canvas at half size: 96 × 54 in the middle.
    const std::vector<Probe> quarterFilled = {{96, 54, "red"},   {52, 31, "red"},  {140, 77, "red"},
                                              {168, 54, "grey"}, {96, 95, "grey"}, {168, 95, "grey"},
                                              {24, 12, "grey"},  {96, 12, "grey"}, {24, 54, "grey"}};
    const Case cases[] = {
        {"fit with a half crop", FitMode::fit, 0.5, 1, 1, halfFitted},
        {"fill with a quarter crop at scale 0.5", FitMode::fill, 0.5, 0.5, 0.5, quarterFilled},
    };
    for (const Storage& storage : storages)
        for (const Case& c : cases) {
            Scene s = scene(clip("quadrants", quadrants(), storage), storage);
            s.fit = c.fit;
            s.cropWidth = c.cropWidth;
            s.cropHeight = c.cropHeight;
            s.scale = c.scale;
            const QImage frame = render(project({s}), {0.5}).front();
            for (const Probe& probe : c.probes)
                EXPECT_EQ(pictureColorAt(frame, probe.x, probe.y), probe.color)
                    << c.what << ", " << storage.name << ", at " << probe.x << ", " << probe.y;
        }
}

TEST_F(CropAndTransitionRenderTest, CroppedVideoOverlaysShowTheSceneAroundThem) {
    for (const Storage& storage : storages) {
        FramblyProject p = project({scene(clip("white", flat("white"), plain), plain)});
        Scene cropped = scene(clip("quadrants", quadrants(), storage), storage);
        cropped.fit = FitMode::fit;
        cropped.cropWidth = 0.5; // red over blue, 96 × 108 in the middle
        p.overlays = {VisualOverlay::make(Uuid::random(), cropped, 0, 1)};
        const QImage frame = render(p, {0.5}).front();
        for (const Probe& probe : {Probe{96, 27, "red"}, Probe{96, 81, "blue"}, Probe{24, 54, "white"},
                                   Probe{168, 27, "white"}, Probe{168, 81, "white"}})
            EXPECT_EQ(pictureColorAt(frame, probe.x, probe.y), probe.color)
                << storage.name << ", at " << probe.x << ", " << probe.y;
    }
}

// The overlap runs from 0.6 s to 1.0 s; probes at a quarter, half and three
// quarters of it fall on frames 21, 24 and 27.
const double probedFractions[] = {0.25, 0.5, 0.75};
std::vector<double> probeTimes() {
    std::vector<double> times;
    for (double q : probedFractions)
        times.push_back(0.6 + 0.4 * q);
    return times;
}

// Into a scene showing the left half of its picture (red over blue, fitted
// from x 48 to 144) out of a white one filling the canvas: what the crop
// leaves out stays hidden while the picture moves or is uncovered.
TEST_F(CropAndTransitionRenderTest, TransitionsIntoACroppedSceneStayInsideTheCrop) {
    // A stretch of the row whose ends move linearly with the progress q.
    struct Span {
        double from, fromRate, to, toRate;
        double start(double q) const { return from + fromRate * q; }
        double end(double q) const { return to + toRate * q; }
    };
    struct Case {
        TransitionKind transition;
        const char* name;
        Span incoming, outgoing;
    };
    const Case cases[] = {
        // Uncovered from its left edge, while the outgoing picture goes to its right edge.
        {TransitionKind::wipe, "wipe", {48, 0, 49, 95}, {0, 191, 192, 0}},
        // Both travel the canvas width.
        {TransitionKind::pushRight, "push right", {48 - 192, 192, 144 - 192, 192}, {0, 192, 192, 192}},
    };
    for (const Case& c : cases)
        for (const Storage& storage : storages) {
            Scene incoming = scene(clip("quadrants", quadrants(), storage), storage);
            incoming.fit = FitMode::fit;
            incoming.cropWidth = 0.5;
            incoming.transition = c.transition;
            incoming.transitionDuration = 0.4;
            const std::vector<QImage> frames =
                render(project({scene(clip("white", flat("white"), plain), plain), incoming}), probeTimes());
            for (std::size_t i = 0; i < frames.size(); ++i) {
                const double q = probedFractions[i];
                const Span &in = c.incoming, &out = c.outgoing;
                const auto expected = [&](double x) -> std::string {
                    if (x >= in.start(q) && x < in.end(q)) return "red";
                    return x >= out.start(q) && x < out.end(q) ? "white" : "grey";
                };
                EXPECT_EQ(
                    lineDifference(frames[i], true, 27, {in.start(q), in.end(q), out.start(q)}, expected), "")
                    << c.name << " into a " << storage.name << " at " << q << " of the overlap";
            }
        }
}

// A picture tilted by a keyframe (not a quarter turn) and zoomed in overhangs
// the canvas at rest; pushing in, it shows only what the canvas shows at
// rest, so none of it reaches past its canvas's moving left edge onto the
// outgoing picture, whichever of the two is tilted.
TEST_F(CropAndTransitionRenderTest, APushedTiltedPictureShowsOnlyWhatItShowsAtRest) {
    for (const bool tiltIncoming : {true, false}) {
        Scene outgoing = scene(clip("red", flat("red"), plain), plain);
        Scene incoming = scene(clip("blue", flat("blue"), plain), plain);
        Scene& tilted = tiltIncoming ? incoming : outgoing;
        tilted.transformKeyframes = {TransformKeyframe::make({.progress = 0, .scale = 1.5, .rotation = 30})};
        incoming.transition = TransitionKind::pushLeft;
        incoming.transitionDuration = 0.4;
        const std::vector<QImage> frames = render(project({outgoing, incoming}), probeTimes());
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const double q = probedFractions[i];
            // The incoming canvas's left edge moves from the right edge to 0.
            const double edge = landscapeCanvasWidth * (1 - q);
            for (const int row : {20, 54, 88}) {
                // Tilted, the outgoing picture leaves the background in its
                // corners: left of the edge nothing may be blue, right of it
                // nothing red.
                const auto expected = [&](double x) -> std::string {
                    return x < edge ? (tiltIncoming ? "red" : "not blue")
                                    : (tiltIncoming ? "not red" : "blue");
                };
                const int length = landscapeCanvasWidth;
                for (int x = 0; x < length; ++x) {
                    const double centre = x + 0.5;
                    if (std::abs(centre - edge) < 3) continue;
                    const std::string seen = pictureColorAt(frames[i], x, row);
                    const std::string want = expected(centre);
                    if (want == "not blue")
                        EXPECT_NE(seen, "blue") << "x " << x << " row " << row << " at " << q;
                    else if (want == "not red")
                        EXPECT_NE(seen, "red") << "x " << x << " row " << row << " at " << q;
                    else
                        EXPECT_EQ(seen, want) << "x " << x << " row " << row << " at " << q;
                }
            }
        }
    }
}

// Push, slide and wipe move the way their names say on the canvas, into and
// out of pictures of every storage: the outgoing picture is red, the incoming
// one blue.
TEST_F(CropAndTransitionRenderTest, TransitionsMoveTheNamedWayOnTheCanvas) {
    struct Case {
        TransitionKind transition;
        const char* name;
        bool alongRow;         // the boundary crosses the middle row (else the middle column)
        double boundary, rate; // where it lies: boundary + rate × progress
        const char* before;    // the colour before it (left of it, or above)
    };
    const Case cases[] = {
        {TransitionKind::pushLeft, "push left", true, landscapeCanvasWidth, -landscapeCanvasWidth, "red"},
        {TransitionKind::pushRight, "push right", true, 0, landscapeCanvasWidth, "blue"},
        // A slide brings the new picture down from above the canvas.
        {TransitionKind::slideUp, "slide up", false, 0, landscapeCanvasHeight, "blue"},
        // Uncovered from the left, from a one-pixel column.
        {TransitionKind::wipe, "wipe", true, 1, landscapeCanvasWidth - 1, "blue"},
    };
    for (const Case& c : cases)
        for (const Storage& storage : storages)
            for (const bool into : {true, false}) {
                const Storage& outgoingStorage = into ? plain : storage;
                const Storage& incomingStorage = into ? storage : plain;
                Scene outgoing = scene(clip("red", flat("red"), outgoingStorage), outgoingStorage);
                Scene incoming = scene(clip("blue", flat("blue"), incomingStorage), incomingStorage);
                incoming.transition = c.transition;
                incoming.transitionDuration = 0.4;
                const std::vector<QImage> frames = render(project({outgoing, incoming}), probeTimes());
                for (std::size_t i = 0; i < frames.size(); ++i) {
                    const double q = probedFractions[i];
                    const double boundary = c.boundary + c.rate * q;
                    const std::string after = std::string(c.before) == "red" ? "blue" : "red";
                    const auto expected = [&](double at) { return at < boundary ? c.before : after; };
                    const int middle = c.alongRow ? landscapeCanvasHeight / 2 : landscapeCanvasWidth / 2;
                    EXPECT_EQ(lineDifference(frames[i], c.alongRow, middle, {boundary}, expected), "")
                        << c.name << (into ? " into a " : " out of a ") << storage.name << " at " << q
                        << " of the overlap";
                }
            }
}

} // namespace
