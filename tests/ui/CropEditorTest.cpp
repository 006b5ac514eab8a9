// The crop editor over the canvas: its still (turned and flipped as the
// scene is), presets, moving and resizing by drags, Apply and Cancel, and a
// source that gives no still.

#include "CanvasFixture.h"

#include "editor/commands/edits/Looks.h"
#include "support/ui/Mouse.h"
#include "support/ui/PixelProbes.h"
#include "support/ui/Screenshots.h"
#include "ui/canvas/CropDragSurface.h"
#include "ui/canvas/CropEditorView.h"
#include "ui/canvas/EditableScenePreview.h"
#include "ui/canvas/FadingSnapshot.h"
#include "ui/widgets/EnumText.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <vector>

namespace norvo::ui::test {
namespace {

// A picture of four coloured quarters, wider than high, so that a turn or a
// flip shows.
QImage quarters(QSize size = {200, 100}) {
    // Each quarter is half the width by half the height, so an even size has every pixel painted;
    // for the default 200 by 100, each quarter is 100 by 50.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    const int w = size.width() / 2;
    const int h = size.height() / 2;
    painter.fillRect(0, 0, w, h, Qt::red);
    painter.fillRect(w, 0, w, h, Qt::green);
    painter.fillRect(0, h, w, h, Qt::blue);
    painter.fillRect(w, h, w, h, Qt::yellow);
    return image;
}

// One call to the still loader, as the fixture records it, so that tests can check which moment
// and which kind of media the editor asked for.
struct StillRequest {
    std::filesystem::path path;
    MediaKind kind;
    double seconds;
    int bound;
};

// Each test gets a crop editor placed as the canvas's crop layer. Its loader records every request
// and returns `picture`, so changing `picture` before `open` changes what the next load yields. An
// empty image stands for a source that gives no still.
class CropEditor : public CanvasTest {
protected:
    CropEditor() {
        // The loader ignores its stop token and answers at once from the fixture's state. The
        // editor only shows the result after `pump`: right after `open` it still reports loading.
        editor = new CropEditorView(*model, [this](const std::filesystem::path& path, MediaKind kind,
                                                   double seconds, int bound, std::stop_token) {
            requests.push_back({path, kind, seconds, bound});
            return picture;
        });
        canvas()->setLayer(CanvasLayer::cropEditor, editor);
        settleLayout();
    }

    // Runs both executors until one full round finds no work in either. Work done on one can queue
    // more on the other, so a single pass of each could stop early. A sum of zero ends the loop.
    void pump() {
        while (environment.backgroundExecutor->runUntilIdle() + environment.mainExecutor->runUntilIdle() >
               0) {
        }
        settleLayout();
    }

    // Sends the first scene, changed by `change`, to the editor.
    void open(const std::function<void(Scene&)>& change = {}) {
        // Edits a copy of the document's project, so `change` reaches the model only through
        // setProject. Setting the crop draft to the changed first scene is what opens the editor
        // on it.
        FramblyProject project = model->document().project();
        if (change) change(project.scenes[0]);
        setProject(project);
        view->viewState().cropDraft.set(project.scenes[0]);
        settleLayout();
    }

    // What the editor shows once its fade is over.
    QImage shown() {
        // Waits past the fade with 60 ms to spare, so the grab shows the editor at full opacity
        // and not partly faded.
        QTest::qWait(CropEditorView::fadeDuration + 60);
        return testing::grabPicture(editor);
    }

    // Presses `surface` at its centre and moves the pointer by `by` points,
    // then lets go.
    void drag(QWidget* surface, QPointF by) {
        // The mouse events go to the editor itself, so the surface's centre is first mapped into
        // the editor's coordinates.
        const QPoint from = surface->rect().center();
        const QPoint fromInEditor = surface->mapTo(editor, from);
        testing::pressMouse(editor, fromInEditor, Qt::LeftButton);
        // Two steps, so that the threshold is passed on the way.
        testing::moveMouse(editor, fromInEditor + (by / 2).toPoint(), Qt::LeftButton);
        testing::moveMouse(editor, fromInEditor + by.toPoint(), Qt::LeftButton);
        testing::releaseMouse(editor, fromInEditor + by.toPoint(), Qt::LeftButton);
        settleLayout();
    }

    static CropRect rectOf(const Scene& scene) { return CropRect::of(scene); }
    // Counts the entries of the undo history, so a single commit shows as a rise of exactly one.
    std::size_t undoSteps() const { return model->document().history().undoProjects().size(); }

    CropEditorView* editor = nullptr;
    // Returned by every load. A test may replace it before `open`, to change the still's size or
    // to give an empty image.
    QImage picture = quarters();
    std::vector<StillRequest> requests;
};

// Compares each field within 1e-9, so preset fractions that are exact in binary pass despite
// rounding. The case's name is printed on failure.
void expectRect(const CropRect& actual, const CropRect& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-9) << what;
    EXPECT_NEAR(actual.width, expected.width, 1e-9) << what;
    EXPECT_NEAR(actual.height, expected.height, 1e-9) << what;
}

TEST_F(CropEditor, PresetsTakeTheLargestCentredRectangleOfTheStillAsShown) {
    struct Case {
        const char* what;
        QSize source;
        int rotation;
        CropPreset preset;
        CropRect expected;
    };
    const CropRect custom{0.1, 0.2, 0.3, 0.4};
    // A preset takes the largest rectangle of its ratio that fits the still as turned, centred on
    // the other axis. For 16:9 on 100 by 100, the full width gives a height of 56.25, which is
    // 0.5625, starting at (1 − 0.5625) / 2 = 0.21875. Turned 90, the 192 by 108 still stands 108
    // by 192, so 4:5 has a height of 135 / 192 = 0.703125. Turned 180, it stays wide, so 4:5 has a
    // width of 86.4 / 192 = 0.45, at x = 0.275.
    const Case cases[] = {
        {"16:9 on a square", {100, 100}, 0, CropPreset::sixteenNine, {0, 0.21875, 1, 0.5625}},
        {"9:16 on 16:9", {192, 108}, 0, CropPreset::nineSixteen, {0.341796875, 0, 0.31640625, 1}},
        {"4:5 on 16:9 turned 90", {192, 108}, 90, CropPreset::fourFive, {0, 0.1484375, 1, 0.703125}},
        {"4:5 on 16:9 turned 270", {192, 108}, 270, CropPreset::fourFive, {0, 0.1484375, 1, 0.703125}},
        {"4:5 on 16:9 turned 180", {192, 108}, 180, CropPreset::fourFive, {0.275, 0, 0.45, 1}},
        {"free keeps", {192, 108}, 0, CropPreset::free, custom},
        {"original resets", {192, 108}, 90, CropPreset::original, {0, 0, 1, 1}},
    };
    // Every case starts from the free crop `custom` on a still of its own size. Free must
    // therefore keep that rectangle, and Original must reset it to the whole still.
    for (const Case& c : cases) {
        picture = quarters(c.source);
        open([&](Scene& scene) {
            scene.rotation = c.rotation;
            custom.writeTo(scene);
            scene.cropPreset = CropPreset::free;
        });
        // Loads the still before the preset is applied. Before the still loads, ratio presets
        // leave the rectangle unchanged.
        pump();
        editor->applyPreset(c.preset);
        EXPECT_EQ(editor->scene().cropPreset, c.preset) << c.what;
        EXPECT_EQ(editor->presetButton()->text(), displayText(c.preset)) << c.what;
        expectRect(rectOf(editor->scene()), c.expected, c.what);
        // Clearing the draft closes the editor, so the next case opens it afresh.
        view->viewState().cropDraft.set(std::nullopt);
    }
}

// The media's size as probed decides, not the still's shape, and the
// inspector's preset cuts the same rectangle as the editor's.
TEST_F(CropEditor, PresetsTakeTheProbedSizeOfTheMediaAsTheInspectorDoes) {
    struct Case {
        const char* what;
        int width, height; // as probed, upright
        int rotation;
        CropPreset preset;
        CropRect expected;
    };
    // The still is 160 by 100 in every case, so only the probed size can give these numbers. A
    // square of a 1080 by 1920 clip takes the full width and 1080 / 1920 = 0.5625 of the height,
    // starting at 0.21875. Turned 90, the clip lies 1920 by 1080, so the same fractions move to
    // the x axis.
    const Case cases[] = {
        {"square of a phone's clip", 1080, 1920, 0, CropPreset::square, {0, 0.21875, 1, 0.5625}},
        {"square of a phone's clip turned 90", 1080, 1920, 90, CropPreset::square, {0.21875, 0, 0.5625, 1}},
        {"9:16 of 16:9", 1920, 1080, 0, CropPreset::nineSixteen, {0.341796875, 0, 0.31640625, 1}},
    };
    picture = quarters({160, 100}); // the shape of every thumbnail, the media's in none of the cases
    for (const Case& c : cases) {
        // Makes the engine's inspection report the case's width and height. The lambda captures
        // `c` by reference, so each iteration's case is the one reported.
        environment.engine->onInspect = [&](const QString&) {
            return engine::MediaInspection{MediaKind::video, 4, false, c.width, c.height};
        };
        open([&](Scene& scene) { scene.rotation = c.rotation; });
        pump();
        editor->applyPreset(c.preset);
        expectRect(rectOf(editor->scene()), c.expected, c.what);
        view->viewState().cropDraft.set(std::nullopt);

        // Applies the same preset through the Looks command on the model, outside the editor. It
        // must cut the same rectangle.
        editor::Looks(*model).applyCropPreset(c.preset, model->document().project().scenes[0].id);
        pump();
        expectRect(rectOf(model->document().project().scenes[0]), c.expected, c.what);
    }
    // Removes the fake inspection once the cases are done.
    environment.engine->onInspect = {};
}

TEST_F(CropEditor, BeforeTheStillLoadsOnlyOriginalChangesTheRectangle) {
    const CropRect custom{0.1, 0.2, 0.3, 0.4};
    open([&](Scene& scene) { custom.writeTo(scene); });
    // No pump has run yet, so the still is still loading.
    ASSERT_TRUE(editor->isLoading());
    // A ratio preset is recorded as the choice. With no still to measure, it leaves the rectangle
    // as it was.
    editor->applyPreset(CropPreset::sixteenNine);
    EXPECT_EQ(editor->scene().cropPreset, CropPreset::sixteenNine);
    expectRect(rectOf(editor->scene()), custom, "a ratio without a still");
    editor->applyPreset(CropPreset::original);
    expectRect(rectOf(editor->scene()), {0, 0, 1, 1}, "original without a still");
}

TEST_F(CropEditor, DragsMoveAndResizeFromWhereTheLastDragLeftOff) {
    struct Case {
        const char* what;
        CropPreset preset;                                 // before the drags
        std::vector<std::pair<CropCorner, QPointF>> moves; // in fractions of the still
        bool byHandle;
        CropRect expected;
        CropPreset after;
    };
    // Every case starts from (0.25, 0.25, 0.5, 0.5).
    const CropCorner none = CropCorner::topLeft;
    // From (0.25, 0.25, 0.5, 0.5), a move by (0.9, −0.9) stops where the rectangle meets the right
    // and top edges: x = 1 − 0.5 = 0.5 and y = 0. Dragging the top-left handle by (2, 2) leaves a
    // 0.05 square whose bottom-right corner stays at 0.75. Dragging the bottom-right handle by
    // (0.1, 0.2) gives 0.6 by 0.7. After any of these drags the preset is Free.
    const Case cases[] = {
        {"a move keeps the size",
         CropPreset::square,
         {{none, {0.1, 0.05}}},
         false,
         {0.35, 0.3, 0.5, 0.5},
         CropPreset::free},
        {"a move stops at the edges",
         CropPreset::square,
         {{none, {0.9, -0.9}}},
         false,
         {0.5, 0, 0.5, 0.5},
         CropPreset::free},
        {"a second move starts where the first ended",
         CropPreset::free,
         {{none, {0.1, 0}}, {none, {0.1, 0}}},
         false,
         {0.45, 0.25, 0.5, 0.5},
         CropPreset::free},
        {"top-left dragged far",
         CropPreset::square,
         {{CropCorner::topLeft, {2, 2}}},
         true,
         {0.7, 0.7, 0.05, 0.05},
         CropPreset::free},
        {"bottom-right dragged out",
         CropPreset::sixteenNine,
         {{CropCorner::bottomRight, {0.1, 0.2}}},
         true,
         {0.25, 0.25, 0.6, 0.7},
         CropPreset::free},
        {"a second resize starts where the first ended",
         CropPreset::free,
         {{CropCorner::topRight, {0.1, 0}}, {CropCorner::topRight, {0.1, 0}}},
         true,
         {0.25, 0.25, 0.7, 0.5},
         CropPreset::free},
    };
    // Sizes the editor to the canvas, so the still has a size in points that the fractions can be
    // scaled by.
    editor->resize(canvas()->size());
    for (const Case& c : cases) {
        open([&](Scene& scene) {
            CropRect{0.25, 0.25, 0.5, 0.5}.writeTo(scene);
            scene.cropPreset = c.preset;
        });
        pump();
        for (const auto& [corner, by] : c.moves) {
            // The still's rectangle is read again before each drag, and the fractions are turned
            // into points with it.
            const QRectF r = editor->imageRect();
            QWidget* surface =
                c.byHandle ? static_cast<QWidget*>(editor->handle(corner)) : editor->moveArea();
            drag(surface, QPointF(by.x() * r.width(), by.y() * r.height()));
        }
        // Pointer steps are whole points: a point of the still is this much.
        const QRectF r = editor->imageRect();
        // For a still spanning 400 by 200 points, one point is 1 / 200 = 0.005 of its height. That
        // is the larger of the two fractions, so both axes use it.
        const double tolerance = 1.0 / std::min(r.width(), r.height());
        const CropRect got = rectOf(editor->scene());
        EXPECT_NEAR(got.x, c.expected.x, tolerance) << c.what;
        EXPECT_NEAR(got.y, c.expected.y, tolerance) << c.what;
        // A size is the gap between two edges, each off by up to a point, so sizes get twice the
        // margin.
        EXPECT_NEAR(got.width, c.expected.width, 2 * tolerance) << c.what;
        EXPECT_NEAR(got.height, c.expected.height, 2 * tolerance) << c.what;
        EXPECT_EQ(editor->scene().cropPreset, c.after) << c.what;
        // Closes the editor before the next case opens it.
        view->viewState().cropDraft.set(std::nullopt);
    }
}

TEST_F(CropEditor, ADragShorterThanTenPointsChangesNothing) {
    open([](Scene& scene) {
        CropRect{0.25, 0.25, 0.5, 0.5}.writeTo(scene);
        scene.cropPreset = CropPreset::square;
    });
    pump();
    const Scene before = editor->scene();
    for (QWidget* surface : {static_cast<QWidget*>(editor->moveArea()),
                             static_cast<QWidget*>(editor->handle(CropCorner::bottomLeft))}) {
        // A 9-point drag and a (6, −6) drag, about 8.5 points long, both stay under ten points.
        // Each is tried on the move area and on a handle, always starting from the surface's
        // centre.
        drag(surface, {9, 0});
        drag(surface, {6, -6});
    }
    // The whole scene, preset included, must equal the one before the drags.
    EXPECT_EQ(editor->scene(), before);
}

TEST_F(CropEditor, ApplyCommitsTheCopysCropAsOneStepAndCancelOrEscapeChangesNothing) {
    enum class Way { apply, cancel, escape };
    for (const Way way : {Way::apply, Way::cancel, Way::escape}) {
        const bool applies = way == Way::apply;
        open();
        pump();
        // Taken after the still loads. A cancel must leave the project and the history exactly as
        // they stand here.
        const FramblyProject before = model->document().project();
        const std::size_t steps = undoSteps();
        // Square changes only the editor's copy of the scene until it is applied.
        editor->applyPreset(CropPreset::square);
        const Scene edited = editor->scene();
        if (way == Way::escape) {
            // The Escape key is sent to the editor's window, which must be active for the key to
            // arrive.
            editor->window()->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(editor->window()));
            QTest::keyClick(editor->window(), Qt::Key_Escape);
        } else {
            // Finds the buttons by object name and checks that each tooltip doubles as its
            // accessible name.
            auto* button = editor->toolbar()->findChild<QToolButton*>(applies ? "crop.apply" : "crop.cancel");
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->toolTip(), applies ? "Apply crop" : "Cancel crop");
            EXPECT_EQ(button->accessibleName(), button->toolTip());
            button->click();
        }
        settleLayout();
        const Scene& now = model->document().project().scenes[0];
        // Apply writes both the rectangle and the preset as one undo step. Cancel and Escape leave
        // the project equal to `before`.
        if (applies) {
            EXPECT_EQ(rectOf(now), rectOf(edited));
            EXPECT_EQ(now.cropPreset, CropPreset::square);
            EXPECT_EQ(undoSteps(), steps + 1);
        } else {
            EXPECT_EQ(model->document().project(), before);
            EXPECT_EQ(undoSteps(), steps);
        }
        // Every way closes the editor: the draft is cleared, the editor is hidden, and its edited
        // copy is dropped.
        EXPECT_FALSE(view->viewState().cropDraft().has_value()) << static_cast<int>(way);
        EXPECT_TRUE(editor->isHidden()) << static_cast<int>(way);
        EXPECT_FALSE(editor->editedScene().has_value()) << static_cast<int>(way);
    }
}

TEST_F(CropEditor, TheStillIsTheSourceAtTheTrimStartTurnedAndFlippedAsTheSceneSays) {
    open([](Scene& scene) {
        scene.trimStart = 1.5;
        scene.rotation = 90;
        scene.flippedHorizontally = true;
        scene.adjustments.exposure = 1; // the look does not show
        CropRect{0, 0, 0.5, 0.5}.writeTo(scene);
    });
    pump();
    // Exactly one still is asked for, at the trim start of 1.5 s and not at zero.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_DOUBLE_EQ(requests[0].seconds, 1.5);
    EXPECT_EQ(requests[0].kind, MediaKind::video);
    ASSERT_FALSE(editor->image().isNull());
    // A quarter turn clockwise and a mirror left to right transpose the
    // picture: upright, with green and blue changed round.
    EXPECT_EQ(editor->image().size(), QSize(100, 200));
    const QImage picture = shown();
    const QRectF r = editor->imageRect();
    // Samples the grab at fractions of the still's rectangle in the editor.
    const auto at = [&](double fx, double fy) {
        return testing::pixelAt(picture, QPointF(r.x() + r.width() * fx, r.y() + r.height() * fy).toPoint());
    };
    // Inside the crop the still shows clear; outside, shaded.
    EXPECT_TRUE(testing::isNear(at(0.25, 0.25), Qt::red));
    // The crop covers only the top-left quarter. The top-right, now blue, and the bottom-left, now
    // green, lie outside it and come out darkened, checked within a tolerance of 20.
    EXPECT_TRUE(testing::isNear(at(0.75, 0.25), QColor(0, 0, 107), 20))
        << at(0.75, 0.25).name().toStdString();
    EXPECT_TRUE(testing::isNear(at(0.25, 0.75), QColor(0, 107, 0), 20))
        << at(0.25, 0.75).name().toStdString();
    // Beside the still, the black of the canvas's proportions.
    const QColor beside =
        testing::pixelAt(picture, editor->editingArea().bottomLeft().toPoint() + QPoint(1, -2));
    EXPECT_TRUE(testing::isNear(beside, Qt::black)) << beside.name().toStdString();
    // The editing area starts left of the still, so the band checked above is canvas and not
    // picture.
    EXPECT_LT(editor->editingArea().x(), r.x());
    testing::saveScreenshot(editor, "crop-editor-turned-portrait");
}

TEST_F(CropEditor, ABoundedVideoFrameAndPhoto) {
    struct Case {
        MediaKind kind;
        QSize source, expected;
    };
    const Case cases[] = {
        {MediaKind::video, {2800, 1000}, {1400, 500}},
        {MediaKind::video, {1800, 1800}, {900, 900}},
        {MediaKind::image, {1000, 2800}, {500, 1400}},
        {MediaKind::image, {800, 600}, {800, 600}},
    };
    // Calls loadPreview directly with a loader that returns a quarters image of the case's size.
    // From the table: 2800 by 1000 comes back as 1400 by 500, 1800 square as 900 square, and 1000
    // by 2800 as 500 by 1400, while 800 by 600 is kept as it is.
    for (const Case& c : cases) {
        Scene scene = editor::test::video(4);
        scene.kind = c.kind;
        const QImage still = CropEditorView::loadPreview(
            scene, [&](const auto&, MediaKind, double, int, std::stop_token) { return quarters(c.source); },
            {});
        EXPECT_EQ(still.size(), c.expected) << int(c.kind) << " " << c.source.width();
    }
}

TEST_F(CropEditor, AStillForAnEditorThatMovedOnIsDropped) {
    open();
    // Closing the editor before the pump leaves its load pending, so the still that arrives
    // afterwards must not be shown.
    view->viewState().cropDraft.set(std::nullopt);
    pump();
    EXPECT_TRUE(editor->image().isNull());
    // The next scene's editor starts with its own still.
    open([](Scene& scene) { scene.id = Uuid::random(); });
    pump();
    EXPECT_FALSE(editor->image().isNull());
    // Two requests in all: the dropped one and the new one.
    EXPECT_EQ(requests.size(), 2u);
}

TEST_F(CropEditor, WithoutAStillItSaysSoAndTheToolbarWorks) {
    // An empty picture stands for a source that gives no still.
    picture = QImage();
    const CropRect custom{0.1, 0.2, 0.3, 0.4};
    open([&](Scene& scene) { custom.writeTo(scene); });
    pump();
    EXPECT_TRUE(editor->isUnavailable());
    // With no still, neither the move area nor the handles can be dragged.
    EXPECT_TRUE(editor->moveArea()->isHidden());
    EXPECT_TRUE(editor->handle(CropCorner::topLeft)->isHidden());
    const QImage picture = shown();
    testing::saveScreenshot(editor, "crop-editor-unavailable");
    // Some light text in the middle of the black area.
    const QRectF area = editor->editingArea();
    // Looks for any pixel with lightness above 100 in a 120 by 16 block around the centre, where
    // the notice is drawn.
    bool lit = false;
    for (int x = static_cast<int>(area.center().x() - 60); x < area.center().x() + 60; ++x)
        for (int y = static_cast<int>(area.center().y() - 8); y < area.center().y() + 8; ++y)
            lit = lit || testing::pixelAt(picture, {x, y}).lightness() > 100;
    EXPECT_TRUE(lit);

    std::optional<Scene> handedBack;
    editor->setOnApply([&](const Scene& scene) { handedBack = scene; });
    // With no still, a ratio preset leaves the rectangle alone.
    editor->applyPreset(CropPreset::square);
    EXPECT_EQ(rectOf(editor->scene()), custom);
    editor->applyPreset(CropPreset::sixteenNine);
    editor->applyPreset(CropPreset::free);
    // Apply still hands back the copy, with its rectangle unchanged.
    editor->toolbar()->findChild<QToolButton*>("crop.apply")->click();
    ASSERT_TRUE(handedBack.has_value());
    EXPECT_EQ(rectOf(*handedBack), custom);
}

TEST_F(CropEditor, ItFadesInAndOutLettingClicksThroughAsItGoes) {
    open();
    pump();
    // Just after opening, the editor is mid fade-in, through an opacity effect still below one
    // half.
    auto* fadeIn = qobject_cast<QGraphicsOpacityEffect*>(editor->graphicsEffect());
    ASSERT_NE(fadeIn, nullptr);
    EXPECT_LT(fadeIn->opacity(), 0.5);
    QTest::qWait(CropEditorView::fadeDuration + 60);
    // The effect is removed once the fade is over.
    EXPECT_EQ(editor->graphicsEffect(), nullptr);

    // The editor's picture as it fades out, if any.
    const auto fading = [this]() -> FadingSnapshot* {
        // The fade-out is a separate FadingSnapshot child of the canvas, found by being visible.
        for (QObject* child : canvas()->children())
            if (auto* snapshot = dynamic_cast<FadingSnapshot*>(child); snapshot && snapshot->isVisible())
                return snapshot;
        return nullptr;
    };
    const QRect stood = editor->geometry();
    editor->toolbar()->findChild<QToolButton*>("crop.cancel")->click();
    settleLayout();
    EXPECT_TRUE(editor->isHidden());
    FadingSnapshot* fadeOut = fading();
    ASSERT_NE(fadeOut, nullptr);
    // The snapshot stands exactly where the editor stood and lets clicks pass through to the
    // canvas.
    EXPECT_EQ(fadeOut->geometry(), stood);
    EXPECT_TRUE(fadeOut->testAttribute(Qt::WA_TransparentForMouseEvents));
    // Halfway through the fade, its opacity is strictly between 0 and 1.
    QTest::qWait(CropEditorView::fadeDuration / 2);
    EXPECT_GT(fadeOut->opacity(), 0);
    EXPECT_LT(fadeOut->opacity(), 1);
    QTest::qWait(CropEditorView::fadeDuration + 60);
    EXPECT_EQ(fading(), nullptr);

    // The picture of an editor still fading never covers the next one.
    open();
    pump();
    editor->toolbar()->findChild<QToolButton*>("crop.cancel")->click();
    ASSERT_NE(fading(), nullptr);
    // Opening again while a snapshot is still fading removes the snapshot at once.
    open();
    settleLayout();
    EXPECT_EQ(fading(), nullptr);
}

TEST_F(CropEditor, HandlesAreNamedForTheirCorners) {
    open();
    pump();
    const std::pair<CropCorner, const char*> names[] = {
        {CropCorner::topLeft, "Top-left crop handle"},
        {CropCorner::topRight, "Top-right crop handle"},
        {CropCorner::bottomLeft, "Bottom-left crop handle"},
        {CropCorner::bottomRight, "Bottom-right crop handle"},
    };
    const QRectF r = editor->imageRect();
    for (const auto& [corner, name] : names) {
        CropDragSurface* handle = editor->handle(corner);
        EXPECT_EQ(handle->accessibleName(), name);
        // Each handle is 44 by 44 points.
        EXPECT_EQ(handle->size(), QSize(44, 44));
        // Each handle either has its centre on the still or covers one of the still's corners.
        EXPECT_TRUE(r.contains(QRectF(handle->geometry()).center()) ||
                    QRectF(handle->geometry()).contains(r.topLeft()) ||
                    QRectF(handle->geometry()).contains(r.bottomRight()) ||
                    QRectF(handle->geometry()).contains(r.topRight()) ||
                    QRectF(handle->geometry()).contains(r.bottomLeft()));
    }
    EXPECT_EQ(editor->toolbar()->y(), CropEditorView::toolbarTop);
}

} // namespace
} // namespace norvo::ui::test
