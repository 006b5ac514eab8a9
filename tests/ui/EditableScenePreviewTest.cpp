// The editable still of the selected scene: when it shows, its two stages
// (decode, prepare), moving, resizing and pinching, gestures cut short, and
// what it draws.

#include "CanvasFixture.h"

#include "editor/EditableDocument.h"
#include "editor/commands/edits/Framing.h"
#include "editor/commands/playback/Transport.h"
#include "support/MediaFixtures.h"
#include "support/ui/Mouse.h"
#include "support/ui/PixelProbes.h"
#include "support/ui/Screenshots.h"
#include "support/ui/TestPictures.h"
#include "ui/canvas/BuildingPreviewCard.h"
#include "ui/canvas/CanvasMoveMonitor.h"
#include "ui/canvas/EditableScenePreview.h"
#include "ui/widgets/SystemColors.h"

#include <QNativeGestureEvent>
#include <QPointingDevice>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace norvo::ui::test {
namespace {

using editor::Inspector;

// A still source that records what it is asked and answers with a picture of
// its own: a colour taken from the source time, so that pictures of
// different times tell apart.
struct StillRequests {
    // Drives the EditableScenePreview on the canvas's editable-still layer, using a fake still
    // source in place of real decoding so that tests can count decodes and tell pictures apart by
    // their colour. The fixture points every scene at an empty file that exists. pump runs the
    // background and main executors in turn until neither has any work, so the decode and prepare
    // stages have finished before each check. Gestures are sent as mouse events to the preview's
    // move monitor, or as native pinch events to the preview itself. Their results are read back
    // as the first scene's offsets and scale and the undo count. Some tests deliberately stop
    // before pumping, to check what shows while a stage is still pending.
    struct Request {
        std::filesystem::path path;
        MediaKind kind;
        double seconds;
        int bound;
    };
    std::vector<Request> requests;
    QImage picture; // when set, every answer

    // The hue is the time in seconds times 40, rounded and wrapped at 360: 1 s gives hue 40 and 3
    // s gives hue 120.
    static QColor colorOf(double seconds) {
        return QColor::fromHsv(static_cast<int>(std::lround(seconds * 40)) % 360, 200, 220);
    }
    QImage answer(const std::filesystem::path& path, MediaKind kind, double seconds, int bound) {
        // Every call is recorded before it is answered, so tests count decodes by the size of
        // requests and can read the time, kind and bound that were asked for.
        requests.push_back({path, kind, seconds, bound});
        if (!picture.isNull()) return picture;
        QImage image(160, 90, QImage::Format_ARGB32_Premultiplied);
        image.fill(colorOf(seconds));
        return image;
    }
};

class EditableStill : public CanvasTest {
protected:
    EditableStill() {
        // Files that exist: the still of a scene whose file is missing gives
        // way to the canvas's missing state once the check after an edit runs.
        const std::filesystem::path clip = media.path() / "clip.mov";
        std::ofstream(clip).close();
        FramblyProject project = model->document().project();
        for (Scene& each : project.scenes)
            each.path = clip.string();
        setProject(project);
        preview = new EditableScenePreview(
            *model, [this](const std::filesystem::path& path, MediaKind kind, double seconds, int bound,
                           std::stop_token) { return stills.answer(path, kind, seconds, bound); });
        // The layer takes the preview that uses the fake source; settleLayout lets stillRect
        // reflect the canvas size before any gesture.
        canvas()->setLayer(CanvasLayer::editableStill, preview);
        settleLayout();
    }

    // Runs the background stages and their results until nothing is left.
    void pump() {
        // The loop repeats while either executor ran something, because a task on one executor can
        // queue work on the other.
        while (environment.backgroundExecutor->runUntilIdle() + environment.mainExecutor->runUntilIdle() >
               0) {
        }
        settleLayout();
    }

    const Scene& scene(std::size_t index = 0) const { return model->document().project().scenes[index]; }
    std::size_t undoSteps() const { return model->document().history().undoProjects().size(); }
    // stillRect is the picture's rectangle in preview coordinates; drag distances and the expected
    // offsets are measured against its size.
    QRectF r() const { return preview->stillRect(); }
    QPoint centre() const { return r().center().toPoint(); }

    // A move of the pointer by `by` points, pressed at the picture's centre.
    void drag(QPointF by, bool release = true) {
        CanvasMoveMonitor* monitor = preview->monitor();
        // The press lands on the picture's centre mapped into the monitor, which is the widget
        // that receives the gesture's mouse events.
        const QPoint from = monitor->mapFrom(preview, centre());
        testing::pressMouse(monitor, from, Qt::LeftButton);
        testing::moveMouse(monitor, from + QPoint(3, 0), Qt::LeftButton);
        testing::moveMouse(monitor, from + by.toPoint(), Qt::LeftButton);
        // Without the release the drag stays in progress, for tests that inspect the live state or
        // cut the gesture short.
        if (release) testing::releaseMouse(monitor, from + by.toPoint(), Qt::LeftButton);
    }
    void dragCorner(QPointF by) {
        CanvasMoveMonitor* monitor = preview->monitor();
        // The press lands 4 points inside the monitor's bottom-right corner.
        const QPoint from(monitor->width() - 4, monitor->height() - 4);
        testing::pressMouse(monitor, from, Qt::LeftButton);
        testing::moveMouse(monitor, from + by.toPoint(), Qt::LeftButton);
        testing::releaseMouse(monitor, from + by.toPoint(), Qt::LeftButton);
    }
    void pinch(Qt::NativeGestureType type, double value = 0) {
        // The event is sent straight to the preview, positioned at the picture's centre; value is
        // the step's change in magnification, and is 0 for the begin and end events.
        QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, QPointF(centre()),
                                  QPointF(centre()), QPointF(preview->mapToGlobal(centre())), value, {});
        QCoreApplication::sendEvent(preview, &event);
    }

    // The preview counts as showing only when it is visible and also holds a picture.
    bool shows() const { return preview->isVisible() && !preview->image().isNull(); }

    norvo::testing::TemporaryFolder media;
    StillRequests stills;
    EditableScenePreview* preview = nullptr;
};

TEST_F(EditableStill, ShowsOnlyForOneSelectedPausedUnscrubbedSceneOnTheSceneTab) {
    struct Case {
        const char* what;
        std::function<void(editor::AppModel&)> change;
        bool shows;
    };
    const Case cases[] = {
        {"one scene on the scene tab", [](editor::AppModel&) {}, true},
        {"playing", [](editor::AppModel& m) { m.playback().isPlaying.set(true); }, false},
        {"scrubbing", [](editor::AppModel& m) { m.playback().isTimelineScrubbing.set(true); }, false},
        {"text tab", [](editor::AppModel& m) { m.selection().inspector.set(Inspector::text); }, false},
        {"output tab", [](editor::AppModel& m) { m.selection().inspector.set(Inspector::output); }, false},
        {"two scenes",
         [](editor::AppModel& m) {
             const auto& scenes = m.document().project().scenes;
             m.selection().selectedSceneIDs.set({scenes[0].id, scenes[1].id});
         },
         false},
        {"no scene",
         [](editor::AppModel& m) {
             m.selection().selectedSceneID.set(std::nullopt);
             m.selection().selectedSceneIDs.set({});
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the one baseline that shows, then changes a single thing.
        model->playback().isPlaying.set(false);
        model->playback().isTimelineScrubbing.set(false);
        model->selection().inspector.set(Inspector::scene);
        model->selection().selectedSceneID.set(scene(0).id);
        model->selection().selectedSceneIDs.set({scene(0).id});
        pump();
        c.change(*model);
        pump();
        EXPECT_EQ(shows(), c.shows);
        // The move monitor appears and disappears together with the still.
        EXPECT_EQ(preview->monitor()->isVisible(), c.shows);
    }
}

TEST_F(EditableStill, ADragFollowsThePointerSnapsToTheCentreAndStopsAtTheEdge) {
    pump();
    ASSERT_TRUE(shows());
    struct Case {
        const char* what;
        QPointF by;  // as fractions of the picture's size
        double x, y; // the scene's offsets afterwards
        bool verticalGuide;
    };
    const Case cases[] = {
        {"point for point", {0.10, 0.20}, 0.20, 0.40, false},
        {"near the centre x", {0.015, -0.25}, 0, -0.50, true},
        {"past the edges", {0.9, -1.2}, 1, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with the scene centred.
        editor::Framing(*model).setScenePosition(scene().id, 0, 0, true);
        pump();
        const std::size_t steps = undoSteps();
        const std::size_t decodes = stills.requests.size();
        // The fractions are turned into points. The expected offsets are twice those fractions, so
        // a drag across half the picture moves the offset by 1: 0.10 gives 0.20, and 0.20 gives
        // 0.40.
        const QPointF by(c.by.x() * r().width(), c.by.y() * r().height());
        drag(by, false);
        // Live and drawn without decoding or rendering anything.
        EXPECT_EQ(environment.backgroundExecutor->pendingCount(), 0U);
        EXPECT_EQ(stills.requests.size(), decodes);
        EXPECT_EQ(undoSteps(), steps);
        // Grabbed before the release, so the picture holds what is drawn during the drag,
        // including any guide.
        const QImage shown = testing::grabPicture(preview);
        testing::releaseMouse(preview->monitor(),
                              preview->monitor()->mapFrom(preview, centre()) + by.toPoint(), Qt::LeftButton);
        // Whole points of the pointer: within a point of the exact offset.
        EXPECT_NEAR(scene().offsetX, c.x, 2.0 / r().width());
        EXPECT_NEAR(scene().offsetY, c.y, 2.0 / r().height());
        if (c.verticalGuide) {
            // 0.015 of the width would give an offset of 0.03, but it lands on exactly 0 by
            // snapping. Past the edges, 1.8 is held at 1 and -2.4 is held at -1.
            EXPECT_EQ(scene().offsetX, 0);
        }
        EXPECT_EQ(undoSteps(), steps + 1);

        // The guide: the accent over the picture, along the centre column.
        const QColor accent = accentColor(preview->palette());
        const int probeY = static_cast<int>(r().top() + 10);
        const QColor beside = testing::pixelAt(shown, {static_cast<int>(r().center().x()) + 6, probeY});
        // The guide is expected as an 80/20 blend of the accent over the pixel 6 points to the
        // side, sampled 10 points below the picture's top.
        const QColor expected = QColor::fromRgbF(0.8f * accent.redF() + 0.2f * beside.redF(),
                                                 0.8f * accent.greenF() + 0.2f * beside.greenF(),
                                                 0.8f * accent.blueF() + 0.2f * beside.blueF());
        const QColor onCentre =
            testing::pixelAt(shown, {static_cast<int>(std::floor(r().center().x())), probeY});
        // With a guide, the centre column matches the blend within 16; without one, it matches its
        // neighbour within 4.
        EXPECT_EQ(testing::isNear(onCentre, expected, 16), c.verticalGuide);
        EXPECT_EQ(testing::isNear(onCentre, beside, 4), !c.verticalGuide);
    }
}

TEST_F(EditableStill, TheCornerAndAPinchScaleTheScene) {
    pump();
    ASSERT_TRUE(shows());
    // Corner moves are measured against the picture's shorter side.
    const double side = std::min(r().width(), r().height());
    struct Case {
        QPointF by;
        double scale;
    };
    for (const Case& c : {
             // The expected scale is e raised to (dx + dy) divided by that side: half a side to
             // the right gives e^0.5, and a quarter up and to the left gives e^-0.5.
             Case{{side / 2, 0}, std::exp(0.5)}, Case{{-side / 4, -side / 4}, std::exp(-0.5)},
             Case{{side, side}, 4}, // e² is held at 4
         }) {
        SCOPED_TRACE(c.by.x());
        editor::Framing(*model).setSceneScale(scene().id, 1, true);
        const std::size_t steps = undoSteps();
        dragCorner(c.by);
        EXPECT_NEAR(scene().scale, c.scale, 0.02);
        EXPECT_EQ(undoSteps(), steps + 1);
    }

    // A pinch multiplies the magnifications of its steps.
    editor::Framing(*model).setSceneScale(scene().id, 1, true);
    std::size_t steps = undoSteps();
    pinch(Qt::BeginNativeGesture);
    pinch(Qt::ZoomNativeGesture, 0.5);
    // Each zoom step multiplies the scale by 1 plus its value: 1 × 1.5 = 1.5, then × 1.2 = 1.8.
    // The scale changes live, but the undo step is only added when the gesture ends.
    EXPECT_NEAR(scene().scale, 1.5, 1e-9);
    pinch(Qt::ZoomNativeGesture, 0.2);
    EXPECT_EQ(undoSteps(), steps);
    pinch(Qt::EndNativeGesture);
    EXPECT_NEAR(scene().scale, 1.8, 1e-9);
    EXPECT_EQ(undoSteps(), steps + 1);

    // One that ends without a change commits the scale as it stands.
    editor::Framing(*model).setSceneScale(scene().id, 2, false);
    steps = undoSteps();
    pinch(Qt::BeginNativeGesture);
    pinch(Qt::EndNativeGesture);
    EXPECT_NEAR(scene().scale, 2, 1e-9);
    EXPECT_EQ(undoSteps(), steps + 1);
    // Scaling decodes nothing.
    EXPECT_EQ(stills.requests.size(), 1U);
}

TEST_F(EditableStill, OnASmallCanvasTheResizeDividesBy120) {
    QWidget window;
    window.resize(150, 150);
    // This preview is built with its own 150×150 parent outside the canvas, so that its picture
    // ends up smaller than 120 points.
    auto* small = new EditableScenePreview(
        *model,
        [this](const std::filesystem::path& p, MediaKind k, double s, int b, std::stop_token) {
            return stills.answer(p, k, s, b);
        },
        &window);
    small->setGeometry(0, 0, 150, 150);
    window.show();
    pump();
    ASSERT_LT(std::min(small->stillRect().width(), small->stillRect().height()), 120);
    // The divisor here is 120 instead of the side: (30 + 30) / 120 = 0.5. Both calls measure from
    // the same starting scale, so the second gives e^-0.5 rather than e^0.5 × e^-0.5.
    small->resizeScene({30, 30}, false);
    EXPECT_NEAR(scene().scale, std::exp(0.5), 1e-9);
    small->resizeScene({-60, 0}, true);
    EXPECT_NEAR(scene().scale, std::exp(-0.5), 1e-9);
}

// Each gesture's commit starts a preview build; until the player has a
// picture the building card sits over the still, and the next gesture must
// still reach the picture through it.
TEST_F(EditableStill, GesturesFollowOneAnotherWhileTheirBuildsRun) {
    pump();
    ASSERT_TRUE(shows());
    const std::size_t steps = undoSteps();
    for (int i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        // 0.05 of the width moves the offset by 0.1, so after i drags the offset is 0.1 × i.
        drag({r().width() * 0.05, 0});
        pump();
        EXPECT_NEAR(scene().offsetX, 0.1 * i, 0.01);
        EXPECT_EQ(undoSteps(), steps + i);
        ASSERT_TRUE(model->preview().isBuildingPreview());
        QWidget* card = canvas()->buildingCard();
        ASSERT_TRUE(card->isVisible());
        // The card covers the picture's centre, which is where the next drag presses.
        EXPECT_TRUE(card->geometry().contains(preview->mapTo(canvas(), centre())));
    }
}

TEST_F(EditableStill, AGestureCutShortIsCommitted) {
    pump();
    ASSERT_TRUE(shows());
    // The dirty flag is cleared so that the check below shows the cut-short gesture marking the
    // document.
    editableDocument(*model).isDirty.set(false);
    const std::size_t steps = undoSteps();
    drag({r().width() * 0.25, 0}, false);
    // A quarter of the width gives 0.5, applied live before any release.
    EXPECT_NEAR(scene().offsetX, 0.5, 0.01);
    // Space starts playback, which withdraws the still in mid-drag.
    editor::Transport(*model).togglePlayback();
    // If toggling did not start playback, it is set directly, so the still is withdrawn either
    // way.
    if (!model->playback().isPlaying()) model->playback().isPlaying.set(true);
    pump();
    EXPECT_FALSE(preview->isVisible());
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_TRUE(model->document().isDirty());
    // The recorded history state holds the offset too, not only the live project.
    EXPECT_NEAR(model->document().history().lastProjectState().scenes[0].offsetX, 0.5, 0.01);
    // The release that follows moves nothing.
    testing::releaseMouse(canvas(), centre() + QPoint(200, 0), Qt::LeftButton);
    EXPECT_NEAR(scene().offsetX, 0.5, 0.01);
    EXPECT_EQ(undoSteps(), steps + 1);
}

TEST_F(EditableStill, TheStagesRunOnlyForWhatChanged) {
    pump();
    ASSERT_TRUE(shows());
    ASSERT_EQ(stills.requests.size(), 1U);

    // A colour change prepares the picture anew from the same frame, leaving
    // the old one on show meanwhile.
    const qint64 before = preview->image().cacheKey();
    FramblyProject project = model->document().project();
    project.scenes[0].adjustments.exposure = 1;
    editableDocument(*model).project.set(project);
    EXPECT_FALSE(preview->image().isNull());
    EXPECT_EQ(preview->image().cacheKey(), before);
    pump();
    EXPECT_NE(preview->image().cacheKey(), before);
    // Only the prepare stage ran again, from the frame already decoded, so there is still only one
    // request.
    EXPECT_EQ(stills.requests.size(), 1U);

    // Another source time clears first.
    model->playback().playhead.set(2);
    // A new playhead clears the image immediately, before its decode has run.
    EXPECT_TRUE(preview->image().isNull());
    pump();
    ASSERT_EQ(stills.requests.size(), 2U);
    EXPECT_DOUBLE_EQ(stills.requests.back().seconds, 2);

    // A slow decode of an older time never replaces a newer one.
    model->playback().playhead.set(1);
    // This queues decodes for 1 s and then 3 s. Running only the first one and delivering its
    // result must leave the source image empty, because 3 s is the newer time.
    model->playback().playhead.set(3);
    ASSERT_TRUE(environment.backgroundExecutor->runOne()); // the decode of 1 s
    environment.mainExecutor->runUntilIdle();
    EXPECT_TRUE(preview->sourceImage().isNull());
    pump();
    ASSERT_FALSE(preview->sourceImage().isNull());
    // The colour identifies the picture as the one for 3 s.
    EXPECT_TRUE(testing::isNear(preview->sourceImage().pixelColor(5, 5), StillRequests::colorOf(3), 2));
}

TEST_F(EditableStill, FrameTimesRunThroughTheTrimmedWindowAndShareHundredths) {
    FramblyProject project = model->document().project();
    project.scenes[0].trimStart = 1; // 1 s to 4 s of the source, 3 s long
    editableDocument(*model).project.set(project);
    pump();
    // Progress 0: the frame at trimStart.
    EXPECT_NEAR(stills.requests.back().seconds, 1, 1e-9);
    struct Case {
        double playhead;
        std::optional<double> decoded; // none: the frame decoded before serves
    };
    for (const Case& c : {
             // The frame time is trimStart plus the playhead. A decode is asked for only when the
             // hundredth changes, and it is asked at the exact time, such as 1.006. A playhead of
             // 3 reaches the end of the window at 4 s.
             Case{0.0014, {}},   // 1.0014 s: the same hundredth
             Case{0.006, 1.006}, // 1.006 s shows as 1.01
             Case{1.5, 2.5},
             Case{3, 4},
         }) {
        SCOPED_TRACE(c.playhead);
        const std::size_t before = stills.requests.size();
        model->playback().playhead.set(c.playhead);
        pump();
        ASSERT_EQ(stills.requests.size(), before + (c.decoded ? 1 : 0));
        if (c.decoded) {
            EXPECT_NEAR(stills.requests.back().seconds, *c.decoded, 1e-9);
        }
        // Every decode in this test is asked with a bound of 1200.
        EXPECT_EQ(stills.requests.back().bound, 1200);
    }
}

TEST_F(EditableStill, APhotoDecodesOncePerFile) {
    FramblyProject project = model->document().project();
    project.scenes[0] = editor::test::photo(4);
    project.scenes[0].photoMotion = PhotoMotion::zoomIn;
    editableDocument(*model).project.set(project);
    model->selection().selectedSceneID.set(scene().id);
    pump();
    const std::size_t decodes = stills.requests.size();
    // Three playhead moves within the 4 s photo scene, which has a zoom motion, before a single
    // pump.
    for (const double playhead : {1.0, 2.5, 3.9})
        model->playback().playhead.set(playhead);
    pump();
    // None of these moves adds a decode, and the last request was for an image rather than a clip.
    EXPECT_EQ(stills.requests.size(), decodes);
    EXPECT_EQ(stills.requests.back().kind, MediaKind::image);
}

TEST_F(EditableStill, AFileWithoutAPictureShowsNothingAndLetsClicksThrough) {
    const std::filesystem::path folder = environment.root().toStdString();
    // Two cases: a path that does not exist, and a named pipe that exists but holds no picture.
    const std::filesystem::path fifo = folder / "pipe.mov";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Built with only the model, so this preview uses its own still source rather than the fake
    // one.
    auto* real = new EditableScenePreview(*model);
    canvas()->setLayer(CanvasLayer::editableStill, real);
    for (const std::filesystem::path& path : {folder / "gone.mov", fifo}) {
        SCOPED_TRACE(path.string());
        FramblyProject project = model->document().project();
        project.scenes[0].path = path.string();
        editableDocument(*model).project.set(project);
        pump();
        EXPECT_TRUE(real->image().isNull());
        EXPECT_FALSE(real->monitor()->isVisible());
        // Being transparent to mouse events lets clicks pass through to the canvas, and neither
        // case puts an error into the status.
        EXPECT_TRUE(real->testAttribute(Qt::WA_TransparentForMouseEvents));
        EXPECT_FALSE(model->status().errorMessage().has_value());
    }
}

// Fill, fit over its blurred cover, and fit over the project's colour, each
// with the handle and a centre guide.
TEST_F(EditableStill, Screenshots) {
    // From here on, every answer is this 1200×800 picture.
    stills.picture = testing::seascape(QColor(250, 170, 90), QColor(30, 90, 160), 0.4, {1200, 800});
    pump();
    struct Case {
        const char* name;
        FitMode fit;
        BackgroundTreatment treatment;
        double x, y;
    };
    for (const Case& c : {
             Case{"editable-still-fill", FitMode::fill, BackgroundTreatment::color, 0, 0.2},
             Case{"editable-still-fit-blur", FitMode::fit, BackgroundTreatment::blur, 0.3, 0},
             Case{"editable-still-fit-colour", FitMode::fit, BackgroundTreatment::color, 0, 0},
         }) {
        FramblyProject project = model->document().project();
        // Every screenshot uses a scale of 0.9, so the project's background colour or the blurred
        // cover shows around the picture.
        project.background = RGBAColor{0.2, 0.55, 0.35, 1};
        project.scenes[0].fit = c.fit;
        project.scenes[0].backgroundTreatment = c.treatment;
        project.scenes[0].scale = 0.9;
        project.scenes[0].offsetX = c.x;
        project.scenes[0].offsetY = c.y;
        editableDocument(*model).project.set(project);
        pump();
        ASSERT_TRUE(shows());
        // An empty path would mean the screenshot was not saved.
        const QString saved = testing::saveScreenshot(view.get(), QString::fromLatin1(c.name));
        EXPECT_FALSE(saved.isEmpty());
    }
}

} // namespace
} // namespace norvo::ui::test
