/*
 * Exercises the text-block commands of TextBlocks on a model opened through the TextBlockTest
 * fixture: adding a block, moving its start, changing its duration and place, resetting its place
 * and applying style presets. Each test opens a project with `open` or `openProject`, runs
 * commands, and then reads the result back through `text`. It counts history entries through
 * `undoSteps` and checks dirtiness, the preview build task and the autosave task. Position limits
 * are checked against engine::TextRenderer, so the expected places follow the renderer's own
 * layout and are not fixed numbers.
 */
#include "TextBlockFixture.h"
#include "support/NonFiniteNumbers.h"

#include "editor/EditableDocument.h"
#include "editor/commands/edits/TextBlocks.h"
#include "engine/text/TextRenderer.h"

#include <cmath>

namespace norvo::editor {
namespace {

using test::textBlock;

using norvo::testing::infinity;
using norvo::testing::nan;

// Pixel size of a canvas preset, in the form the renderer's layout and limit functions take.
QSizeF canvasSize(CanvasPreset canvas) {
    return QSizeF(width(canvas), height(canvas));
}

class TextBlockCommands : public test::TextBlockTest {};

// Playing, the block starts at the player's clock, which runs ahead of the
// playhead; paused, at the playhead, where the paused canvas stands and shows
// it at once (the player may stand a frame later, or still be seeking).
TEST_F(TextBlockCommands, AddTextStartsAtTheTimeShownAndKeepsAtLeastHalfASecond) {
    // The scene lengths, the time shown, and the start and duration the new block is expected to
    // get.
    struct Case {
        std::vector<double> scenes;
        double time;
        double start, duration;
    };
    // With scenes of 6 and 4 s the timeline ends at 10. A block at 2 keeps its 3 s, and one at 9
    // is cut to the 1 s left. At 9.95, or past the end at 30, the start is pulled back to 9.9 so
    // that half a second remains. NaN, infinite and negative times start at 0, and an empty
    // project still gives 0.5 s.
    const Case cases[] = {
        {{6, 4}, 2, 2, 3},   {{6, 4}, 9, 9, 1},        {{6, 4}, 9.95, 9.9, 0.5}, {{}, 4, 0, 0.5},
        {{6, 4}, nan, 0, 3}, {{6, 4}, infinity, 0, 3}, {{6, 4}, -3, 0, 3},       {{6, 4}, 30, 9.9, 0.5},
    };
    // Each case runs both playing and paused, so the test shows which clock each state reads.
    for (const bool playing : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << (playing ? "playing at " : "paused at ") << c.time);
            open(c.scenes);
            model->playback().isPlaying.set(playing);
            // The other clock stands elsewhere.
            environment.player->time = playing ? c.time : 5;
            // The playhead stands at 5 while playing, and the player clock stands at 5 while
            // paused, so a start read from the wrong clock lands at 5 instead of the case's time.
            model->playback().playhead.set(playing ? 5 : c.time);
            TextBlocks(*model).addText();
            const TextOverlay& added = project().texts.back();
            EXPECT_NEAR(added.start, c.start, 1e-9);
            EXPECT_NEAR(added.duration, c.duration, 1e-9);
        }
    }
}

TEST_F(TextBlockCommands, APausedNewBlockCoversThePlayheadWhenThePlayerStandsAFrameLater) {
    open({6, 4});
    model->playback().playhead.set(2);
    // The player stands one frame at 30 fps past the playhead. The block must still start at or
    // before 2 and end after it, so that the paused canvas at 2 shows it.
    environment.player->time = 2 + 1.0 / 30;
    TextBlocks(*model).addText();
    const TextOverlay& added = project().texts.back();
    EXPECT_LE(added.start, 2);
    EXPECT_GT(added.start + added.duration, 2);
}

TEST_F(TextBlockCommands, AddTextSelectsTheNewBlockInOneUndoStepWithoutAPreviewBuild) {
    open({4, 4});
    const Uuid scene = project().scenes[0].id;
    model->selection().selectedSceneID.set(scene);
    environment.player->time = 1;

    TextBlocks(*model).addText();
    ASSERT_EQ(project().texts.size(), 1u);
    const TextOverlay& added = text(0);
    EXPECT_EQ(added.text, "Your story");
    EXPECT_EQ(added.fontName, "System");
    EXPECT_EQ(added.fontSize, 64);
    EXPECT_EQ(added.weight, 0.4);
    EXPECT_TRUE(added.backgroundEnabled);
    EXPECT_EQ(added.animation, TextAnimation::fade);
    EXPECT_FALSE(added.isCaption);
    EXPECT_EQ(model->selection().selectedTextID(), added.id);
    EXPECT_EQ(model->selection().inspector(), Inspector::text);
    // The other selections are left as they are.
    EXPECT_EQ(model->selection().selectedSceneID(), scene);
    // Adding the block, selecting it and switching the inspector form a single history entry.
    EXPECT_EQ(undoSteps(), 1u);
    // previewTask stays empty, so adding a block starts no preview build.
    EXPECT_FALSE(model->preview().previewTask());
}

TEST_F(TextBlockCommands, AddTextWithAPresetTakesThePresetsValuesAsTheyAre) {
    open({10});
    TextBlocks(*model).addText(TextStylePreset::lowerThird);
    const TextOverlay& added = text(0);
    // The values are compared exactly, so any rounding or refitting of the lowerThird preset on
    // the portrait canvas would show here; the words stay the default ones.
    EXPECT_EQ(added.fontSize, 48);
    EXPECT_EQ(added.weight, 0.48);
    EXPECT_EQ(added.alignment, TextAlignment::left);
    EXPECT_EQ(added.x, 0.06);
    EXPECT_EQ(added.y, 0.72);
    EXPECT_EQ(added.width, 0.62);
    EXPECT_TRUE(added.backgroundEnabled);
    EXPECT_EQ(added.background, (RGBAColor{0.05, 0.32, 0.86, 0.9}));
    EXPECT_FALSE(added.shadow);
    EXPECT_EQ(added.text, "Your story");
}

TEST_F(TextBlockCommands, StartsStayOnTheTimelineAndSnapToTheNearerOfStartAndEnd) {
    struct Case {
        const char* name;
        double length;
        std::vector<double> beatMarkers;
        double value;
        std::optional<double> tolerance;
        double start;
    };
    // Scenes of 5.03 s and 4.97 s: boundaries at 0, 5.03 and 10.
    const Case cases[] = {
        {"past the end", 4, {}, 8, std::nullopt, 6},
        {"before zero", 4, {}, -2, std::nullopt, 0},
        {"not a number", 4, {}, nan, std::nullopt, 0},
        {"start snaps to a boundary", 2, {}, 5.0, 0.05, 5.03},
        {"nearer end snap wins", 2, {6.99}, 5.0, 0.05, 4.99},
        {"nearer start snap wins", 2, {7.5}, 5.0, 0.5, 5.03},
        {"no tolerance, no snap", 2, {}, 5.0, std::nullopt, 5.0},
        {"a beat marker past the end takes the block along", 4, {6.2}, 8, 0.3, 6.2},
    };
    // Each case reopens the same two-scene project, so snapping sees the boundaries at 0, 5.03 and
    // 10 plus the case's markers.
    for (const Case& c : cases) {
        FramblyProject project = AppModel::emptyProject();
        project.scenes = {test::video(5.03), test::video(4.97)};
        project.beatMarkers = c.beatMarkers;
        project.texts = {textBlock(1, c.length)};
        openProject(project);
        // The last argument true commits an undo step. A tolerance of nullopt turns snapping off
        // for that call.
        TextBlocks(*model).setTextStart(text(0).id, c.value, c.tolerance, true);
        // For example, "nearer end snap wins" moves start 5 and end 7: the marker at 6.99 is 0.01
        // from the end while 5.03 is 0.03 from the start, so the block shifts by −0.01 to 4.99. In
        // "a beat marker past the end", the clamp to 6 leaves the start 0.2 from 6.2, within 0.3,
        // and the block follows the marker to end at 10.2.
        EXPECT_NEAR(text(0).start, c.start, 1e-9) << c.name;
    }
}

TEST_F(TextBlockCommands, AStartAndEndEquallyNearAreDecidedForTheStart) {
    // Start 5 may move +0.25 to the boundary at 5.25, or its end 7 may move
    // −0.25 to the marker at 6.75: exact halves, a true tie.
    FramblyProject project = AppModel::emptyProject();
    project.scenes = {test::video(5.25), test::video(4.75)};
    project.beatMarkers = {6.75};
    project.texts = {textBlock(0, 2)};
    openProject(project);
    TextBlocks(*model).setTextStart(text(0).id, 5, 0.5, true);
    // 5.25 and 6.75 are exact in binary, so the tie is exact and EXPECT_EQ can compare.
    EXPECT_EQ(text(0).start, 5.25);

    // With snapping off the tolerance changes nothing.
    model->settings().snappingEnabled.set(false);
    TextBlocks(*model).setTextStart(text(0).id, 5, 0.5, true);
    EXPECT_EQ(text(0).start, 5);
}

TEST_F(TextBlockCommands, DurationsAreAtLeastATenthAndEndWithTheTimeline) {
    struct Case {
        double start, value, duration;
    };
    // On a 10 s timeline, a block at 8 asking for 20 s gets the 2 s left. One at 9.95 still gets
    // the 0.1 floor, which runs past 10. NaN, −1 and 0.05 all become 0.1, and 3 at 2 is kept as it
    // is.
    const Case cases[] = {{0, 0.05, 0.1}, {8, 20, 2}, {2, nan, 0.1}, {9.95, 5, 0.1}, {2, 3, 3}, {2, -1, 0.1}};
    for (const Case& c : cases) {
        open({6, 4}, {textBlock(c.start, 1)});
        TextBlocks(*model).setTextDuration(text(0).id, c.value, true);
        EXPECT_NEAR(text(0).duration, c.duration, 1e-9) << c.start << " " << c.value;
    }
}

TEST_F(TextBlockCommands, ADragWritesLiveAndItsLastWriteMakesOneUndoStep) {
    open({10}, {textBlock(1, 2)});
    const FramblyProject before = project();
    const Uuid id = text(0).id;
    // A false last argument writes to the project live without committing: no history entry and no
    // dirty flag.
    TextBlocks(*model).setTextStart(id, 2, std::nullopt, false);
    TextBlocks(*model).setTextStart(id, 3, std::nullopt, false);
    TextBlocks(*model).setTextDuration(id, 4, false);
    TextBlocks(*model).setTextPosition(id, 0.05, 0.5, false);
    EXPECT_EQ(text(0).start, 3);
    EXPECT_EQ(text(0).duration, 4);
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_FALSE(model->document().isDirty());

    // The committing write records one step, and its undo returns to the project as it was before
    // the whole drag, not just before the last move.
    TextBlocks(*model).setTextPosition(id, 0.05, 0.4, true);
    ASSERT_EQ(undoSteps(), 1u);
    model->undo();
    EXPECT_EQ(project(), before);
}

TEST_F(TextBlockCommands, UnknownBlocksAndNoSelectionChangeNothing) {
    open({10}, {textBlock(1, 2)});
    const FramblyProject before = project();
    const Uuid unknown = Uuid::random();
    TextBlocks(*model).setTextStart(unknown, 3, 0.1, true);
    TextBlocks(*model).setTextDuration(unknown, 3, true);
    TextBlocks(*model).setTextPosition(unknown, 0.3, 0.3, true);
    TextBlocks(*model).resetTextPosition(unknown);
    TextBlocks(*model).normalizeTextLayout(unknown);
    // applyTextPreset works on the selected block, and nothing is selected after `open`.
    TextBlocks(*model).applyTextPreset(TextStylePreset::title);
    EXPECT_EQ(project(), before);
    EXPECT_FALSE(model->document().isDirty());
}

TEST_F(TextBlockCommands, PlacingABlockKeepsItsWidthAndBoxOnTheCanvas) {
    struct Case {
        double width, x;
        double expectedWidth, expectedX;
    };
    // A width of 1.4 is capped at the full canvas (1), which forces x to 0. A width of 0.1 is
    // raised to 0.2. A 0.8 box at x 0.95 is pulled back to 0.2 so that it ends at the right edge,
    // and one at −0.5 is raised to 0.
    const Case cases[] = {{1.4, 0.3, 1, 0}, {0.1, 0.3, 0.2, 0.3}, {0.8, 0.95, 0.8, 0.2}, {0.8, -0.5, 0.8, 0}};
    // The same fractions are expected on both canvases, because width and x are measured in canvas
    // widths.
    for (const CanvasPreset canvas : {CanvasPreset::portrait, CanvasPreset::landscape}) {
        for (const Case& c : cases) {
            TextOverlay block = textBlock(0, 2);
            block.width = c.width;
            open({10}, {block}, canvas);
            TextBlocks(*model).setTextPosition(text(0).id, c.x, 0.5, true);
            EXPECT_NEAR(text(0).width, c.expectedWidth, 1e-12) << c.width;
            EXPECT_NEAR(text(0).x, c.expectedX, 1e-12) << c.width << " " << c.x;
            EXPECT_EQ(text(0).y, 0.5);
        }
    }
}

TEST_F(TextBlockCommands, AQuarterTurnedBlockIsBoundedAcrossByItsHeightAndDownByItsWidth) {
    TextOverlay block = textBlock(0, 2, "A line\nand another");
    block.rotation = 90;
    open({10}, {block}, CanvasPreset::portrait);
    const QSizeF canvas = canvasSize(CanvasPreset::portrait);
    const Uuid id = text(0).id;

    // Positions of −1 and 2 lie off the canvas and push the block to its top-left and then its
    // bottom-right limit.
    for (const double corner : {-1.0, 2.0}) {
        TextBlocks(*model).setTextPosition(id, corner, corner, true);
        // The unrotated box as the renderer lays it out, turned about its centre.
        const engine::TextRenderLayout box = engine::TextRenderer::layout(text(0), canvas, 0, false);
        // The width and height checks below can only tell the two sides apart when the box is
        // wider than it is tall.
        ASSERT_LT(box.height, box.width);
        // x and y place the unrotated box's top-left corner in canvas fractions, so its centre is
        // that point plus half the box. Turned a quarter, the box spans box.height across and
        // box.width down.
        const double centreX = text(0).x * canvas.width() + box.width / 2;
        const double centreY = text(0).y * canvas.height() + box.height / 2;
        if (corner < 0) {
            EXPECT_NEAR(centreX - box.height / 2, 0, 1e-9);
            EXPECT_NEAR(centreY - box.width / 2, 0, 1e-9);
        } else {
            EXPECT_NEAR(centreX + box.height / 2, canvas.width(), 1e-9);
            EXPECT_NEAR(centreY + box.width / 2, canvas.height(), 1e-9);
        }
    }
}

TEST_F(TextBlockCommands, TheLimitsAreTheRenderersForTheSameBlock) {
    struct Case {
        const char* words;
        double rotation, width, fontSize;
        CanvasPreset canvas;
    };
    const Case cases[] = {
        {"Short", 0, 0.5, 64, CanvasPreset::square},
        {"A longer line that wraps over several lines of the box", 30, 0.4, 90, CanvasPreset::landscape},
        {"Tall\ntext\nin\nmany\nlines", -120, 0.3, 200, CanvasPreset::portraitFourFive},
        {"A box taller than the canvas", 0, 0.2, 400, CanvasPreset::landscape},
    };
    for (const Case& c : cases) {
        TextOverlay block = textBlock(0, 2, c.words);
        block.rotation = c.rotation;
        block.width = c.width;
        block.fontSize = c.fontSize;
        open({10}, {block}, c.canvas);
        const engine::TextPositionLimits limits =
            engine::TextRenderer::positionLimits(text(0), canvasSize(c.canvas));
        // Asking for x −5 and y 5 must give exactly minX and maxY, and 5 and −5 must give maxX and
        // minY. The command's clamp therefore matches the renderer's limits for rotated, wrapped,
        // multi-line and oversized boxes.
        TextBlocks(*model).setTextPosition(text(0).id, -5, 5, true);
        EXPECT_EQ(text(0).x, limits.minX) << c.words;
        EXPECT_EQ(text(0).y, limits.maxY) << c.words;
        TextBlocks(*model).setTextPosition(text(0).id, 5, -5, true);
        EXPECT_EQ(text(0).x, limits.maxX) << c.words;
        EXPECT_EQ(text(0).y, limits.minY) << c.words;
    }
}

TEST_F(TextBlockCommands, ResetPutsTheBoxWhereNewBlocksGoAndFitsIt) {
    TextOverlay block = textBlock(0, 2);
    block.x = 0.5;
    block.y = 0.1;
    block.width = 1.4;
    open({10}, {block});
    TextBlocks(*model).resetTextPosition(text(0).id);
    EXPECT_EQ(text(0).width, 1);
    EXPECT_EQ(text(0).x, 0); // 0.1 no longer fits a box as wide as the canvas
    // 0.72 is the y the reset gives, and it is checked exactly.
    EXPECT_EQ(text(0).y, 0.72);
    EXPECT_EQ(undoSteps(), 1u);

    // A reset that changes nothing still commits.
    editableDocument(*model).isDirty.set(false);
    TextBlocks(*model).resetTextPosition(text(0).id);
    EXPECT_EQ(undoSteps(), 1u);
    // The count stays at 1 while isDirty turns true again, so the commit marks the document
    // without adding a second step for an unchanged project.
    EXPECT_TRUE(model->document().isDirty());
}

TEST_F(TextBlockCommands, APresetOnTheSelectedBlockIsFittedOntoTheCanvas) {
    TextOverlay block = textBlock(0, 2, "Upright on a landscape canvas");
    block.rotation = 90;
    open({10}, {block}, CanvasPreset::landscape);
    model->selection().selectText(text(0).id);
    TextBlocks(*model).applyTextPreset(TextStylePreset::title);
    // The preset's font size is taken as it is, even though the box is then refitted.
    EXPECT_EQ(text(0).fontSize, 84);
    const engine::TextPositionLimits limits =
        engine::TextRenderer::positionLimits(text(0), canvasSize(CanvasPreset::landscape));
    // A box 0.84 of the width standing upright is taller than the canvas, so
    // it is centred from top to bottom instead of at the title's 0.12.
    EXPECT_EQ(text(0).y, limits.minY);
    EXPECT_GT(text(0).y, 0.12);
    EXPECT_EQ(undoSteps(), 1u);
}

TEST_F(TextBlockCommands, ACaptionPresetRestylesEveryCaptionInOneStepAndOnlyThem) {
    TextOverlay plain = textBlock(0, 2);
    TextOverlay first = textBlock(2, 2);
    first.isCaption = true;
    // A copy with a new id and a later start, so that there are two separate caption blocks.
    TextOverlay second = first;
    second.id = Uuid::random();
    second.start = 4;
    open({10}, {plain, first, second});

    TextBlocks(*model).applyTextPresetToCaptions(TextStylePreset::quote);
    // The plain block keeps every field, because only captions are restyled.
    EXPECT_EQ(text(0), plain);
    for (std::size_t index : {1u, 2u}) {
        EXPECT_EQ(text(index).fontSize, 64);
        EXPECT_EQ(text(index).y, 0.34);
        EXPECT_EQ(text(index).x, 0.12);
    }
    // Both captions change in a single history entry.
    EXPECT_EQ(undoSteps(), 1u);
}

TEST_F(TextBlockCommands, ACaptionPresetWithoutCaptionsCommitsNothing) {
    open({10}, {textBlock(0, 2)});
    const FramblyProject before = project();
    TextBlocks(*model).applyTextPresetToCaptions(TextStylePreset::caption);
    EXPECT_EQ(project(), before);
    EXPECT_FALSE(model->document().isDirty());
    // No autosave task is queued either, since nothing was committed.
    EXPECT_FALSE(model->recovery().autosaveTask());
}

TEST_F(TextBlockCommands, NoTextCommandBuildsThePreview) {
    TextOverlay caption = textBlock(4, 2);
    caption.isCaption = true;
    open({10}, {textBlock(0, 2), caption});
    const Uuid id = text(0).id;
    model->selection().selectText(id);
    TextBlocks blocks = TextBlocks(*model);
    blocks.addText(TextStylePreset::subtitle);
    blocks.applyTextPreset(TextStylePreset::quote);
    blocks.applyTextPresetToCaptions(TextStylePreset::caption);
    blocks.setTextStart(id, 3, 0.1, true);
    blocks.setTextDuration(id, 1, true);
    blocks.setTextPosition(id, 0.2, 0.2, true);
    blocks.resetTextPosition(id);
    // Five steps is only a lower bound that shows the commands did commit. The check that matters
    // is that none of them starts or runs a preview build.
    EXPECT_GE(undoSteps(), 5u);
    EXPECT_FALSE(model->preview().previewTask());
    EXPECT_FALSE(model->preview().isBuildingPreview());
}

} // namespace
} // namespace norvo::editor
