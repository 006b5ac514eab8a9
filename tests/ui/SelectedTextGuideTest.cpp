// Dragging the selected text block by its outline on the canvas, and clicks
// that are not the outline's.

#include "CanvasFixture.h"

#include "editor/commands/playback/Transport.h"
#include "engine/build/BuiltVideo.h"
#include "engine/text/TextRenderer.h"
#include "support/ui/Mouse.h"
#include "support/ui/PixelProbes.h"
#include "ui/canvas/SelectedTextGuide.h"
#include "ui/widgets/CanvasRect.h"

#include <QDialog>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace norvo::ui::test {
namespace {

// The left button, as the window delivers it: at whole points.
void press(QWidget* widget, QPoint at) {
    testing::pressMouse(widget, at, Qt::LeftButton);
}
void moveTo(QWidget* widget, QPoint at) {
    testing::moveMouse(widget, at, Qt::LeftButton);
}
void release(QWidget* widget, QPoint at) {
    testing::releaseMouse(widget, at, Qt::LeftButton);
}

// One call the guide made to its move handler: the block's id, the x and y it proposes as
// fractions of the picture, and whether this step commits. The tests expect every step before the
// last to have commit false and the last to have it true.
struct Move {
    Uuid id;
    double x = 0, y = 0;
    bool commit = false;
};

// Helpers that add and select a block, read back what is stored, count undo steps, and drive the
// guide with a held left button, in points measured from where the press began.
class TextDrag : public CanvasTest {
protected:
    // Adds the block to the project as one edit and selects it on the text
    // inspector.
    TextOverlay add(TextOverlay block) {
        FramblyProject project = model->document().project();
        project.texts.push_back(block);
        setProject(project);
        model->commit(false);
        model->selection().selectText(block.id);
        // Lays the canvas out so the guide's outline has its final geometry before callers read
        // boxCentre or outlineRect.
        settleLayout();
        // Returned as given, so callers keep its id to compare with what the handler or the
        // project reports.
        return block;
    }
    SelectedTextGuide* guide() const { return canvas()->selectedTextGuide(); }
    // The selected block as the selection holds it now; during and after a drag its x and y show
    // where the drag has put it.
    TextOverlay stored() const { return model->selection().selectedText().value(); }
    // The number of projects on the undo stack; a committed drag adds exactly one.
    std::size_t undoSteps() const { return model->document().history().undoProjects().size(); }
    // Centre of the outline's bounding rectangle, rounded to whole points; for a turned box this
    // is still the box's own centre and lies on it.
    QPoint boxCentre() const { return guide()->outlineShape().boundingRect().center().toPoint(); }
    // The picture's rectangle on the canvas, in points. Travel in points divided by its width or
    // height gives the change in the block's x or y: 20 points across a 400-point-wide picture add
    // 0.05.
    QRectF r() const { return canvas()->pictureRect(); }

    // Each travel is an offset from the press point, not from the previous move, so {10, 0}, {20,
    // 0} ends 20 points right of the press. When released is true the list must hold at least one
    // point, since the release goes to the last one. With released false the button stays down and
    // the guide stays mid-drag.
    void drag(QPoint from, std::initializer_list<QPoint> travels, bool released = true) {
        press(guide(), from);
        for (const QPoint travel : travels)
            moveTo(guide(), from + travel);
        if (released) release(guide(), from + *(travels.end() - 1));
        settleLayout();
    }
    // Reports the guide's moves here instead of to the model.
    std::vector<Move>& recordMoves() {
        // Replacing the handler leaves the stored project untouched; calls pile up in moves until
        // the caller clears the vector this returns.
        guide()->setMoveHandler([this](const Uuid& id, double x, double y, bool commit) {
            moves.push_back({id, x, y, commit});
        });
        return moves;
    }

    std::vector<Move> moves;
};

TEST_F(TextDrag, TheOutlineShowsOnTheTextInspectorAndAsksToBeDragged) {
    add(TextOverlay{});
    ASSERT_NE(guide(), nullptr);
    EXPECT_TRUE(guide()->isVisible());
    EXPECT_EQ(guide()->toolTip(), QStringLiteral("Drag to position this text"));
    // The guide is the topmost child under the box centre, so a press there reaches it rather than
    // a layer below.
    EXPECT_EQ(canvas()->childAt(boxCentre()), guide());
    model->selection().inspector.set(editor::Inspector::scene);
    EXPECT_FALSE(guide()->isVisible());
}

// The first and last pixel of `color` along a line of the picture.
std::pair<int, int> spanOf(const QImage& picture, QPoint from, QPoint step, const QColor& color) {
    // first and last stay -1 when no pixel within a distance of 30 of the colour is found.
    int first = -1, last = -1;
    // index counts steps from the start, so a scan from x 0 with step (1, 0) has index equal to
    // the x coordinate.
    int index = 0;
    for (QPoint at = from; picture.rect().contains(at); at += step, ++index)
        if (testing::isNear(testing::pixelAt(picture, at), color, 30)) {
            if (first < 0) first = index;
            last = index;
        }
    return {first, last};
}

TEST_F(TextDrag, TheOutlineLiesOnTheBlocksBoxAtRestAndNeverBeyondTheCanvas) {
    const QColor red(200, 30, 40);
    TextOverlay shortBlock;
    shortBlock.text = "Tide";
    shortBlock.x = 0.2;
    shortBlock.y = 0.3;
    shortBlock.width = 0.5;
    TextOverlay tall = shortBlock;
    tall.text.clear();
    // Sixty lines make the block taller than the canvas, and its outline must still stay between
    // the picture's top and bottom.
    for (int line = 0; line < 60; ++line)
        tall.text += "Line\n";
    TextOverlay rising = shortBlock;
    rising.animation = TextAnimation::rise;
    for (TextOverlay* block : {&shortBlock, &tall, &rising}) {
        // An opaque red background with square corners and no shadow, so the painted box edges can
        // be found by colour and compared with the outline.
        block->background = {200 / 255.0, 30 / 255.0, 40 / 255.0, 1};
        block->cornerRadius = 0;
        block->shadow = false;
        block->start = 0;
        block->duration = 4;
    }
    const struct {
        const char* what;
        TextOverlay block;
        double playhead;
        bool playing;
    } cases[] = {
        {"short", shortBlock, 1, false},
        {"taller than the canvas", tall, 1, false},
        {"rising, while playing", rising, 0.1, true},
    };
    for (const auto& c : cases) {
        FramblyProject project = model->document().project();
        // Clearing the texts first leaves one block per case, so any red found belongs to this
        // case's block.
        project.texts.clear();
        setProject(project);
        add(c.block);
        model->playback().playhead.set(c.playhead);
        settleLayout();
        const QRectF outline = guide()->outlineRect();
        const QRectF picture = r();
        EXPECT_GE(outline.top(), picture.top() - 1e-9) << c.what;
        EXPECT_LE(outline.bottom(), picture.bottom() + 1e-9) << c.what;
        if (c.playing) {
            // The outline shows where the block rests, not where it rises
            // from.
            const engine::TextRenderLayout rest = engine::TextRenderer::layout(
                c.block, canvasPixelSize(CanvasPreset::portrait), c.playhead, false);
            // Converts canvas pixels to points, taking the portrait canvas as 1080 pixels wide. A
            // 540-point-wide picture gives k 0.5, so a resting y of 400 pixels lies 200 points
            // below the picture's top.
            const double k = picture.width() / 1080;
            model->playback().isPlaying.set(true);
            settleLayout();
            EXPECT_NEAR(guide()->outlineRect().top(), picture.top() + rest.y * k, 1e-9) << c.what;
            model->playback().isPlaying.set(false);
            continue;
        }
        // Across the middle of the box, inside the line's width.
        const QImage shown = testing::grabPicture(canvas());
        const QPoint middle = outline.center().toPoint();
        const auto across = spanOf(shown, {0, middle.y()}, {1, 0}, red);
        // Scans down a column six points inside the box's left edge, clear of its left border.
        const auto down = spanOf(shown, {int(outline.left()) + 6, 0}, {0, 1}, red);
        EXPECT_NEAR(across.first, outline.left(), 2.5) << c.what;
        // last is the index of the last red pixel, and the edge lies one past it; 2.5 points allow
        // for rounding of the painted edges.
        EXPECT_NEAR(across.second + 1, outline.right(), 2.5) << c.what;
        EXPECT_NEAR(down.first, outline.top(), 2.5) << c.what;
        EXPECT_NEAR(down.second + 1, outline.bottom(), 2.5) << c.what;
    }
}

TEST_F(TextDrag, TravelOverTheCanvasRectangleIsAddedToThePlaceTheDragBeganFrom) {
    // A landscape canvas in the tall middle column is as wide as the view
    // less its padding: a whole number of points.
    showProject(CanvasPreset::landscape);
    // Tries at most 39 taller heights and stops once the picture's width is whole. Then a travel
    // of w points is exactly one picture width, and x changes by exactly 1.
    for (int taller = 1; taller < 40 && r().width() != std::floor(r().width()); ++taller) {
        view->resize(1280, 800 + taller);
        settleLayout();
    }
    TextOverlay block;
    block.x = 0.3;
    block.y = 0.4;
    block.width = 0.3;
    add(block);
    const int w = int(r().width()), h = int(r().height());
    ASSERT_EQ(w, r().width());
    // For {w, 0} the handler is told 1.3, past the picture's right edge, so it receives the plain
    // sum. -w / 2 divides as integers, and dx repeats that division so the expectation matches
    // exactly. dy divides by the picture's real height, which need not be whole.
    const struct {
        QPoint travel;
        bool moves;
        double dx, dy;
    } cases[] = {
        {{w, 0}, true, 1, 0},
        {{-w, 0}, true, -1, 0},
        {{0, h}, true, 0, double(h) / r().height()},
        {{-w / 2, h / 4}, true, double(-w / 2) / w, double(h / 4) / r().height()},
        {{1, 0}, true, 1.0 / w, 0},
        {{0, -1}, true, 0, -1 / r().height()},
        {{0, 0}, false, 0, 0},
    };
    for (const auto& c : cases) {
        recordMoves().clear();
        // Moves through a third, a half and all of the travel, so the steps in between must be
        // uncommitted and only the last position counts.
        drag(boxCentre(), {c.travel / 3, c.travel / 2, c.travel});
        const std::string what = std::to_string(c.travel.x()) + ", " + std::to_string(c.travel.y());
        if (!c.moves) {
            EXPECT_TRUE(moves.empty()) << what;
            continue;
        }
        ASSERT_FALSE(moves.empty()) << what;
        for (std::size_t i = 0; i + 1 < moves.size(); ++i)
            EXPECT_FALSE(moves[i].commit) << what;
        const Move& end = moves.back();
        EXPECT_TRUE(end.commit) << what;
        EXPECT_EQ(end.id, block.id) << what;
        EXPECT_DOUBLE_EQ(end.x, 0.3 + c.dx) << what;
        EXPECT_DOUBLE_EQ(end.y, 0.4 + c.dy) << what;
    }
}

TEST_F(TextDrag, ADragIsOneUndoStepWithoutAPreviewBuildAndUnderAPointChangesNothing) {
    TextOverlay block;
    block.x = 0.2;
    block.y = 0.3;
    block.width = 0.4;
    add(block);
    // Lets the work started by adding the block finish, so the build count and undo steps read
    // next form the baseline.
    environment.settle();
    const int builds = environment.engine->buildCount;
    const std::size_t steps = undoSteps();
    const FramblyProject before = model->document().project();

    const QPoint still = boxCentre();
    // A press, two moves of zero travel and a release report no step, so the project and the
    // history stay as they were.
    drag(still, {{0, 0}, {0, 0}});
    EXPECT_EQ(model->document().project(), before);
    EXPECT_EQ(undoSteps(), steps);

    const QPoint from = boxCentre();
    press(guide(), from);
    moveTo(guide(), from + QPoint(10, 0));
    moveTo(guide(), from + QPoint(20, 10));
    settleLayout();
    // The stored block already moves during the drag, before any undo step exists.
    EXPECT_NEAR(stored().x, 0.2 + 20 / r().width(), 1e-9) << "the block follows the pointer";
    EXPECT_EQ(undoSteps(), steps) << "nothing is committed before the release";
    // The release lands ten points beyond the last move in each direction. The committed position
    // follows the release point, 30 and 20 points, not the last move's 20 and 10.
    release(guide(), from + QPoint(30, 20));
    environment.settle();
    EXPECT_NEAR(stored().x, 0.2 + 30 / r().width(), 1e-9);
    EXPECT_NEAR(stored().y, 0.3 + 20 / r().height(), 1e-9);
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_TRUE(model->document().isDirty());
    EXPECT_EQ(environment.engine->buildCount, builds);
    EXPECT_FALSE(model->preview().isBuildingPreview());
    model->undo();
    // Undo restores the exact stored 0.2, so an exact comparison holds.
    EXPECT_EQ(stored().x, 0.2);
}

TEST_F(TextDrag, ATurnedBlockAtTheEdgeStaysWhenDraggedFurtherOut) {
    TextOverlay block;
    block.rotation = 30;
    block.width = 0.5;
    const QSizeF size = canvasPixelSize(CanvasPreset::portrait);
    // The largest x at which the block, turned 30°, still fits the portrait canvas; the block
    // starts there.
    const engine::TextPositionLimits limits = engine::TextRenderer::positionLimits(block, size);
    block.x = limits.maxX;
    block.y = 0.4;
    add(block);
    drag(boxCentre(), {{40, 0}, {120, 0}});
    // Dragging 120 points further out leaves x at the limit.
    EXPECT_NEAR(stored().x, limits.maxX, 1e-12);
    EXPECT_NEAR(stored().y, 0.4, 1e-12);
    const QPoint centre = boxCentre();
    drag(centre, {{-40, 0}});
    // Moving back 40 points takes x inwards by 40 over the picture width, so the limit does not
    // pin the block in place.
    EXPECT_NEAR(stored().x, limits.maxX - 40 / r().width(), 1e-9) << "it still moves inwards";
}

TEST_F(TextDrag, ADragCutShortCommitsItsLastStep) {
    const struct {
        const char* what;
        std::function<void()> cut;
    } cases[] = {
        {"playback starts",
         [this] {
             // Gives the player an item so togglePlayback starts playing; the ASSERT inside the
             // lambda ends only the lambda.
             environment.player->replaceCurrentItem(std::make_shared<engine::BuiltVideo>());
             editor::Transport(*model).togglePlayback();
             ASSERT_TRUE(model->playback().isPlaying());
         }},
        {"the outline is withdrawn", [this] { model->selection().inspector.set(editor::Inspector::scene); }},
        {"another block is selected",
         [this] {
             TextOverlay other;
             other.x = 0.5;
             FramblyProject project = model->document().project();
             // Inserted at the front, which shifts the dragged block's index; that is why the
             // block is found by id below.
             project.texts.insert(project.texts.begin(), other);
             setProject(project);
             model->selection().selectText(other.id);
         }},
        {"a dialog opens",
         [this] {
             auto* dialog = new QDialog(view.get());
             // Parented to the view, modal and deleted on close, so showing and then closing it
             // leaves nothing behind.
             dialog->setAttribute(Qt::WA_DeleteOnClose);
             dialog->setModal(true);
             dialog->show();
             settleLayout();
             dialog->close();
         }},
    };
    for (const auto& c : cases) {
        // A case may leave playback on, so each case starts stopped and the drag is not cut before
        // it begins.
        model->playback().isPlaying.set(false);
        TextOverlay block;
        block.x = 0.2;
        block.y = 0.3;
        block.width = 0.4;
        add(block);
        const std::size_t steps = undoSteps();
        const QPoint from = boxCentre();
        // The button stays down after a last step of 25 and 15 points, which the cut must commit.
        drag(from, {{5, 5}, {25, 15}}, false);
        ASSERT_TRUE(guide()->isDragging()) << c.what;
        c.cut();
        settleLayout();
        EXPECT_FALSE(guide()->isDragging()) << c.what;
        const TextOverlay moved =
            *std::ranges::find(model->document().project().texts, block.id, &TextOverlay::id);
        EXPECT_NEAR(moved.x, 0.2 + 25 / r().width(), 1e-9) << c.what;
        EXPECT_NEAR(moved.y, 0.3 + 15 / r().height(), 1e-9) << c.what;
        EXPECT_EQ(undoSteps(), steps + 1) << c.what;
        EXPECT_TRUE(model->document().isDirty()) << c.what;
        // The release that follows belongs to no drag.
        release(guide(), from + QPoint(60, 60));
        settleLayout();
        // Still one step: the release finds no drag to commit.
        EXPECT_EQ(undoSteps(), steps + 1) << c.what;
    }
}

TEST_F(TextDrag, APressInTheTurnedBoxesBoundsButOutsideItDoesNotDrag) {
    TextOverlay block;
    block.rotation = 45;
    block.width = 0.3;
    block.x = 0.3;
    block.y = 0.4;
    add(block);
    // The turned box as a polygon; its bounding rectangle covers corners that lie outside the box.
    const QPolygonF shape = guide()->outlineShape();
    const QRectF bounds = shape.boundingRect();
    // Near the top right corner of the bounds, which the long side of a box
    // turned clockwise leaves clear.
    const QPoint corner = (bounds.topRight() + QPointF(-bounds.width() / 6, bounds.height() / 6)).toPoint();
    // The corner point and the points four away along its diagonal all lie outside the polygon, so
    // rounding cannot put the press on the box.
    for (const QPoint near : {corner, corner + QPoint(4, 4), corner - QPoint(4, 4)})
        ASSERT_FALSE(shape.containsPoint(near, Qt::OddEvenFill));
    // The guide does not claim the corner point, so presses there pass to whatever lies below.
    EXPECT_NE(canvas()->childAt(corner), guide());
    const FramblyProject before = model->document().project();
    // Neither drag from the corner changes the project.
    drag(corner, {{20, 20}, {40, 40}});
    drag(corner, {{-20, 0}});
    EXPECT_EQ(model->document().project(), before);

    // Down and to the right of the centre lies the box's long axis.
    const QPoint inside = bounds.center().toPoint() + QPoint(12, 12);
    // Twelve points right of and below the centre lies on the box, so a drag from there moves it.
    ASSERT_TRUE(shape.containsPoint(inside, Qt::OddEvenFill));
    drag(inside, {{20, 0}});
    EXPECT_NEAR(stored().x, 0.3 + 20 / r().width(), 1e-9) << "the turned box itself takes the press";
}

// Counts the presses that reach it.
class PressCounter final : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        ++presses;
        // Accepting each press keeps it from passing on to the canvas behind.
        event->accept();
    }
};

TEST_F(TextDrag, AClickOnDrawnTextReachesTheEditableStillBeneath) {
    FramblyProject project = model->document().project();
    TextOverlay block;
    block.x = 0.2;
    block.y = 0.4;
    project.texts.push_back(block);
    setProject(project);
    // The block is added but not selected, and a click over its drawn text should reach this
    // counter on the editable-still layer.
    auto* still = new PressCounter;
    canvas()->setLayer(CanvasLayer::editableStill, still);
    settleLayout();
    ASSERT_TRUE(still->isVisible());
    const QRectF picture = r();
    // Half across the picture and at 45% of its height, just below the block's y of 0.4.
    const QPoint onText(int(picture.left() + picture.width() * 0.5),
                        int(picture.top() + picture.height() * 0.45));
    EXPECT_EQ(canvas()->childAt(onText), still);
    testing::clickMouse(canvas(), onText);
    // Exactly one press, from the single click.
    EXPECT_EQ(still->presses, 1);
}

} // namespace
} // namespace norvo::ui::test
