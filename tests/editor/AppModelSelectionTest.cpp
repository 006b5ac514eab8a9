/*
 * Tests how the model's selection and playback respond to scene clicks, item selection,
 * context-menu and sidebar reveals, undo/redo repair and seeks. Each test starts from the fixture
 * project, which is loaded into a fresh model through the editable document and also recorded as
 * the history's last project state. Assertions read the selection, inspector and playhead back
 * from the model, and check the seeks the fake player recorded. The table-driven tests reset the
 * selection, playhead and recorded seeks before each row, so no row depends on an earlier one.
 */
#include "TestScenes.h"

#include "editor/EditableDocument.h"
#include "support/editor/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>

namespace norvo::editor {
namespace {

using test::photo;
using test::video;
using testing::TestEnvironment;
using Inspector = AppModel::Inspector;

// Modifier shorthands for the click tables; flags combine with |, as in shift | ctrl.
constexpr Qt::KeyboardModifiers plain = Qt::NoModifier;
constexpr Qt::KeyboardModifiers shift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers ctrl = Qt::ControlModifier;

// Each helper makes an item that starts at `start` and lasts one second, so the fixture's second
// item of each kind spans 2 to 3 s.
TextOverlay selectableText(double start) {
    TextOverlay block;
    block.start = start;
    block.duration = 1;
    return block;
}

AudioClip selectableAudio(double start) {
    AudioClip clip;
    clip.path = "/audio/voice.wav";
    clip.sourceDuration = 1;
    clip.start = start;
    return clip;
}

VisualOverlay selectableOverlay(double start) {
    return VisualOverlay::make(Uuid::random(), photo(1), start);
}

// Eight one-second photos (scene i from i to i + 1 s), then a 0.06-second clip
// from 8 s, two text blocks, two audio clips and two overlays.
class AppModelSelection : public ::testing::Test {
protected:
    // Pending environment work settles before the fixture project replaces the model's document.
    void SetUp() override {
        environment.settle();
        FramblyProject project = AppModel::emptyProject();
        for (int i = 0; i < 8; ++i)
            project.scenes.push_back(photo(1));
        // This clip is shorter than twice the 0.05 s entry offset, so a plain click enters it at
        // its middle, 8 + 0.03 = 8.03 s, instead.
        project.scenes.push_back(video(0.06));
        project.texts = {selectableText(0), selectableText(2)};
        project.audioClips = {selectableAudio(0), selectableAudio(2)};
        project.overlays = {selectableOverlay(0), selectableOverlay(2)};
        // The project is set and then recorded as the history's last state, so the tests that
        // commit and undo measure their changes against this fixture.
        editableDocument(*model).project.set(project);
        editableDocument(*model).history().setLastProjectState(project);
    }

    // Ids are read from the model's current project, so after an undo or redo an index names
    // whichever scene now sits there.
    Uuid scene(std::size_t index) const { return model->document().project().scenes[index].id; }
    std::set<Uuid> scenes(std::initializer_list<std::size_t> indices) const {
        std::set<Uuid> ids;
        for (std::size_t index : indices)
            ids.insert(scene(index));
        return ids;
    }
    const TextOverlay& textAt(std::size_t index) const { return model->document().project().texts[index]; }
    const AudioClip& audioAt(std::size_t index) const {
        return model->document().project().audioClips[index];
    }
    const VisualOverlay& overlayAt(std::size_t index) const {
        return model->document().project().overlays[index];
    }

    TestEnvironment environment;
    std::unique_ptr<AppModel> model = environment.makeModel();
};

// One row of the click table: the selection and primary scene before the click, the clicked scene
// and modifiers, and the expected selection, primary scene and playhead.
struct ClickCase {
    std::string name;
    std::vector<std::size_t> selected; // before the click
    std::optional<std::size_t> primary;
    std::size_t clicked;
    Qt::KeyboardModifiers modifiers;
    std::vector<std::size_t> expectedSelection;
    std::optional<std::size_t> expectedPrimary;
    std::optional<double> expectedPlayhead; // none: not moved
};

TEST_F(AppModelSelection, ClicksOnScenes) {
    const std::vector<ClickCase> cases{
        {"shift extends an existing selection to a range", {1, 7}, 1, 4, shift, {1, 2, 3, 4, 7}, 4, {}},
        {"shift ranges run backwards too", {5}, 5, 2, shift, {2, 3, 4, 5}, 2, {}},
        {"shift without a primary scene is a plain click", {}, {}, 4, shift, {4}, 4, 4.05},
        {"shift wins over ctrl", {1}, 1, 3, shift | ctrl, {1, 2, 3}, 3, {}},
        {"shift and ctrl without a primary scene toggle", {}, {}, 3, shift | ctrl, {3}, 3, {}},
        {"ctrl adds a scene", {1}, 1, 6, ctrl, {1, 6}, 6, {}},
        {"ctrl removing the primary scene makes the first one primary", {6, 2, 4}, 6, 6, ctrl, {2, 4}, 2, {}},
        {"ctrl removing another scene keeps the primary one", {2, 4, 6}, 6, 2, ctrl, {4, 6}, 6, {}},
        {"ctrl on the only selected scene empties the selection", {3}, 3, 3, ctrl, {}, {}, {}},
        {"other modifiers click plainly", {1, 2}, 1, 5, Qt::AltModifier, {5}, 5, 5.05},
        {"a plain click lands 0.05 s into the scene", {}, {}, 0, plain, {0}, 0, 0.05},
        {"a very short scene is entered at its middle", {2}, 2, 8, plain, {8}, 8, 8.03},
    };
    // Each row starts with its own selection, a playhead of 7.5 s (inside scene 7) and no recorded
    // seeks, so a 7.5 s playhead afterwards shows the click did not seek.
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::set<Uuid> selection;
        for (std::size_t index : c.selected)
            selection.insert(scene(index));
        model->selection().setSceneSelection(selection, c.primary ? std::optional<Uuid>(scene(*c.primary))
                                                                  : std::nullopt);
        // For rows that start with nothing selected, the primary scene is cleared directly, so
        // those rows begin with no primary whatever the empty set does to it.
        if (selection.empty()) model->selection().selectedSceneID.set(std::nullopt);
        model->playback().playhead.set(7.5);
        environment.player->seeks.clear();

        model->selection().selectScene(scene(c.clicked), c.modifiers);

        std::set<Uuid> expected;
        for (std::size_t index : c.expectedSelection)
            expected.insert(scene(index));
        EXPECT_EQ(model->selection().selectedSceneIDs(), expected);
        EXPECT_EQ(model->selection().selectedSceneID(),
                  c.expectedPrimary ? std::optional<Uuid>(scene(*c.expectedPrimary)) : std::nullopt);
        // A row with a playhead expects exactly one zero-tolerance seek to that time; a plain
        // click on scene 4 lands at 4 + 0.05 = 4.05 s.
        if (c.expectedPlayhead) {
            EXPECT_NEAR(model->playback().playhead(), *c.expectedPlayhead, 1e-9);
            ASSERT_EQ(environment.player->seeks.size(), 1u);
            EXPECT_EQ(environment.player->seeks[0].time, media::MediaTime::seconds(*c.expectedPlayhead));
            EXPECT_EQ(environment.player->seeks[0].toleranceBefore, media::MediaTime::zero());
            EXPECT_EQ(environment.player->seeks[0].toleranceAfter, media::MediaTime::zero());
        } else {
            EXPECT_EQ(model->playback().playhead(), 7.5);
            EXPECT_TRUE(environment.player->seeks.empty());
        }
    }
}

// An id the project lacks leaves the selection unchanged and the playhead at the 0 it starts from.
TEST_F(AppModelSelection, AClickOnAnUnknownSceneChangesNothing) {
    model->selection().setSceneSelection(scenes({1, 2}), scene(2));
    model->selection().selectScene(Uuid::random(), plain);
    EXPECT_EQ(model->selection().selectedSceneIDs(), scenes({1, 2}));
    EXPECT_EQ(model->playback().playhead(), 0);
}

TEST_F(AppModelSelection, EmptyingTheSceneSelectionLeavesTheItemSelectionsAndInspector) {
    model->selection().selectText(textAt(1).id);
    // The only id is unknown, so the scene selection ends up empty, while the text selection and
    // text inspector survive.
    model->selection().setSceneSelection({Uuid::random()}, std::nullopt);
    EXPECT_TRUE(model->selection().selectedSceneIDs().empty());
    EXPECT_EQ(model->selection().selectedTextID(), textAt(1).id);
    EXPECT_EQ(model->selection().inspector(), Inspector::text);

    // A toggle that empties the scene selection also leaves them alone.
    model->selection().writeSceneSelection(scenes({3}), scene(3));
    // Ctrl on the only selected scene empties the set, and the text selection and inspector set
    // earlier still stay.
    model->selection().selectScene(scene(3), ctrl);
    EXPECT_TRUE(model->selection().selectedSceneIDs().empty());
    EXPECT_EQ(model->selection().selectedTextID(), textAt(1).id);
    EXPECT_EQ(model->selection().inspector(), Inspector::text);

    // A scene selection clears the items and shows the scene inspector.
    model->selection().setSceneSelection(scenes({2, 3}), std::nullopt);
    // With no primary given, the earliest selected scene in project order, scene 2, becomes
    // primary.
    EXPECT_EQ(model->selection().selectedSceneID(), scene(2));
    EXPECT_FALSE(model->selection().selectedTextID());
    EXPECT_EQ(model->selection().inspector(), Inspector::scene);
}

// Each selectX call leaves exactly one kind selected and switches the inspector to that kind.
TEST_F(AppModelSelection, SelectingAnItemClearsEveryOtherKind) {
    model->selection().setSceneSelection(scenes({1, 2}), std::nullopt);
    model->selection().selectText(textAt(1).id);
    EXPECT_EQ(model->selection().selectedTextID(), textAt(1).id);
    EXPECT_TRUE(model->selection().selectedSceneIDs().empty());
    EXPECT_FALSE(model->selection().selectedSceneID());
    EXPECT_EQ(model->selection().inspector(), Inspector::text);
    // The lookups resolve the selected id to the project's item and its index in the project's
    // list.
    EXPECT_EQ(model->selection().selectedText(), textAt(1));
    EXPECT_EQ(model->selection().selectedTextIndex(), 1u);

    model->selection().selectAudio(audioAt(0).id);
    EXPECT_EQ(model->selection().selectedAudioID(), audioAt(0).id);
    EXPECT_FALSE(model->selection().selectedTextID());
    EXPECT_EQ(model->selection().inspector(), Inspector::audio);

    model->selection().selectOverlay(overlayAt(1).id);
    EXPECT_EQ(model->selection().selectedOverlayID(), overlayAt(1).id);
    EXPECT_FALSE(model->selection().selectedAudioID());
    EXPECT_EQ(model->selection().inspector(), Inspector::overlay);
    EXPECT_EQ(model->selection().selectedOverlayIndex(), 1u);

    // An identifier the project does not have changes nothing at all.
    model->selection().selectText(Uuid::random());
    // Ids are checked against their own kind, so a text block's id passed as audio is unknown and
    // changes nothing.
    model->selection().selectAudio(textAt(0).id);
    EXPECT_EQ(model->selection().selectedOverlayID(), overlayAt(1).id);
    EXPECT_FALSE(model->selection().selectedTextID());
    EXPECT_EQ(model->selection().inspector(), Inspector::overlay);
    EXPECT_EQ(model->playback().playhead(), 0);
}

// Lookups through an id that no longer names an item give empty optionals, a null scene id gives
// no scene, and a valid id resolves to its index.
TEST_F(AppModelSelection, AStaleIdentifierIsHarmlessToTheLookups) {
    model->selection().selectedTextID.set(Uuid::random());
    EXPECT_FALSE(model->selection().selectedTextIndex());
    EXPECT_FALSE(model->selection().selectedText());
    model->selection().selectedSceneID.set(std::nullopt);
    EXPECT_FALSE(model->selection().selectedScene());
    model->selection().selectedSceneID.set(scene(4));
    EXPECT_EQ(model->selection().selectedSceneIndex(), 4u);
}

// A right-click on a scene inside the current multiple selection keeps the set and its primary,
// only showing the scene inspector; neither case moves the playhead.
TEST_F(AppModelSelection, AContextMenuClickKeepsAMultipleSelectionThatHoldsTheScene) {
    model->selection().setSceneSelection(scenes({1, 2, 3}), scene(3));
    model->selection().inspector.set(Inspector::output);
    model->selection().selectSceneForContextMenu(scene(2));
    EXPECT_EQ(model->selection().selectedSceneIDs(), scenes({1, 2, 3}));
    EXPECT_EQ(model->selection().selectedSceneID(), scene(3));
    EXPECT_EQ(model->selection().inspector(), Inspector::scene);

    // Scene 6 lies outside the selection, so the selection is replaced by it alone.
    model->selection().selectSceneForContextMenu(scene(6));
    EXPECT_EQ(model->selection().selectedSceneIDs(), scenes({6}));
    EXPECT_EQ(model->selection().selectedSceneID(), scene(6));
    EXPECT_EQ(model->playback().playhead(), 0);
}

// When the editor sets several scenes, the existing primary (scene 2) stays and nothing seeks.
TEST_F(AppModelSelection, TheSidebarRevealsASingleScene) {
    model->selection().setSceneSelection(scenes({2}), std::nullopt);
    model->selection().setSceneSelectionFromEditor(scenes({1, 2, 5}));
    EXPECT_EQ(model->selection().selectedSceneID(), scene(2));
    EXPECT_EQ(model->playback().playhead(), 0);

    // One scene is revealed, even when the playhead already lies inside it.
    model->playback().playhead.set(6.5);
    // With one scene the playhead moves to 6 + 0.05 = 6.05 s, although 6.5 s already lies inside
    // scene 6.
    model->selection().setSceneSelectionFromEditor(scenes({6}));
    EXPECT_EQ(model->selection().selectedSceneID(), scene(6));
    EXPECT_DOUBLE_EQ(model->playback().playhead(), 6.05);

    // A single unknown scene leaves nothing to reveal.
    model->selection().setSceneSelectionFromEditor({Uuid::random()});
    EXPECT_TRUE(model->selection().selectedSceneIDs().empty());
    EXPECT_DOUBLE_EQ(model->playback().playhead(), 6.05);
}

// The item's edges count as on it with a small slack: 5e-7 s past either edge does not seek, while
// 1e-5 s past seeks to the item's start, 2 s.
TEST_F(AppModelSelection, RevealingAnItemSeeksOnlyWhenThePlayheadIsOffIt) {
    struct Case {
        double playhead;
        bool seeks;
    };
    // The item runs from 2 to 3 s.
    for (const Case c : {Case{3.0, false}, Case{3.0000005, false}, Case{3.00001, true}, Case{2.0, false},
                         Case{1.9999995, false}, Case{1.99999, true}, Case{5.5, true}}) {
        SCOPED_TRACE(c.playhead);
        model->playback().playhead.set(c.playhead);
        // Arguments are the item's start and duration.
        model->selection().revealTimelineItem(2, 1);
        EXPECT_DOUBLE_EQ(model->playback().playhead(), c.seeks ? 2.0 : c.playhead);
    }

    // The reveal selects the scene under the new playhead.
    model->selection().setSceneSelection(scenes({5}), std::nullopt);
    model->playback().playhead.set(5.5);
    // With a duration of -1 a playhead at 5.5 s still counts as off the item, so it seeks to 2.5 s
    // and selects scene 2, the scene under it.
    model->selection().revealTimelineItem(2.5, -1);
    EXPECT_EQ(model->playback().playhead(), 2.5);
    EXPECT_EQ(model->selection().selectedSceneID(), scene(2));
}

// Undoing a rename keeps the surviving selected scene and scene inspector, while each item kind's
// selection becomes its first item.
TEST_F(AppModelSelection, UndoKeepsSurvivingScenesAndSelectsTheFirstItemOfEachKind) {
    model->selection().setSceneSelection(scenes({3}), std::nullopt);
    editableDocument(*model).project.edit([](FramblyProject& project) { project.name = "Renamed"; });
    model->commit(false);
    model->undo();
    EXPECT_EQ(model->selection().selectedSceneIDs(), scenes({3}));
    EXPECT_EQ(model->selection().selectedSceneID(), scene(3));
    EXPECT_EQ(model->selection().inspector(), Inspector::scene);
    EXPECT_EQ(model->selection().selectedTextID(), textAt(0).id);
    EXPECT_EQ(model->selection().selectedAudioID(), audioAt(0).id);
    EXPECT_EQ(model->selection().selectedOverlayID(), overlayAt(0).id);
}

// The commit adds a text block and a scene, so the next undo removes both.
TEST_F(AppModelSelection, UndoRepairsASelectionWhoseElementsVanished) {
    const TextOverlay added = selectableText(4);
    editableDocument(*model).project.edit([&](FramblyProject& project) {
        project.texts.push_back(added);
        project.scenes.push_back(photo(1));
    });
    model->commit(false);
    const Uuid addedScene = model->document().project().scenes.back().id;

    // Selected scenes that survive stay; the primary one moves to the first.
    model->selection().setSceneSelection({scene(1), addedScene}, addedScene);
    // The added scene is gone after undo, so scene 1 is left selected and becomes primary.
    model->undo();
    EXPECT_EQ(model->selection().selectedSceneIDs(), scenes({1}));
    EXPECT_EQ(model->selection().selectedSceneID(), scene(1));
    EXPECT_EQ(model->selection().inspector(), Inspector::scene);

    // When none survives, the first scene is selected and the inspector stays.
    model->redo();
    model->selection().setSceneSelection({addedScene}, addedScene);
    model->selection().selectedTextID.set(added.id);
    model->selection().inspector.set(Inspector::music);
    // This undo removes both the selected scene and the selected text: scene 0 is selected, the
    // music inspector stays and the text selection falls back to text 0.
    model->undo();
    EXPECT_EQ(model->selection().selectedSceneIDs(), scenes({0}));
    EXPECT_EQ(model->selection().selectedSceneID(), scene(0));
    EXPECT_EQ(model->selection().inspector(), Inspector::music);
    EXPECT_EQ(model->selection().selectedTextID(), textAt(0).id);

    // With no text blocks left, none is selected.
    editableDocument(*model).project.edit([](FramblyProject& project) { project.texts.clear(); });
    // Commit, undo, then redo returns to the project with no text blocks, so the text selection is
    // empty while audio keeps its first clip.
    model->commit(false);
    model->undo();
    model->redo();
    EXPECT_FALSE(model->selection().selectedTextID());
    EXPECT_EQ(model->selection().selectedAudioID(), audioAt(0).id);
}

// Seeks clamp into 0 to 8 s, with NaN giving 0; when snapping is on and a tolerance is given they
// snap to scene boundaries or beat markers within it, and each seek sends one player seek with
// zero tolerance before.
TEST_F(AppModelSelection, SeekLimitsSnapsAndSeeksThePlayerExactly) {
    editableDocument(*model).project.edit([](FramblyProject& project) {
        // Dropping the 0.06 s clip leaves eight one-second photos, so the timeline ends at 8 s.
        project.scenes.resize(8); // 8 s
        project.beatMarkers = {5.5, 6.97};
    });
    struct Case {
        double time;
        std::optional<double> tolerance;
        bool snapping;
        double expected;
    };
    // 4.97 s is 0.03 s from the boundary at 5, so it snaps only with snapping on; 6.9 s stays
    // because 6.97 is 0.07 s away; 5.25 s is 0.25 s from both 5 and 5.5, and the boundary wins.
    for (const Case c : {Case{12, {}, true, 8}, Case{-3, {}, true, 0}, Case{std::nan(""), {}, true, 0},
                         Case{4.97, 0.05, false, 4.97}, Case{4.97, 0.05, true, 5},
                         // A scene boundary wins over an equally near beat marker.
                         Case{5.25, 0.5, true, 5}, Case{6.95, 0.05, true, 6.97}, Case{6.9, 0.05, true, 6.9},
                         Case{6.9, {}, true, 6.9}}) {
        SCOPED_TRACE(c.time);
        model->settings().snappingEnabled.set(c.snapping);
        environment.player->seeks.clear();
        model->playback().seek(c.time, c.tolerance, false);
        EXPECT_DOUBLE_EQ(model->playback().playhead(), c.expected);
        ASSERT_EQ(environment.player->seeks.size(), 1u);
        EXPECT_EQ(environment.player->seeks[0].time, media::MediaTime::seconds(c.expected));
        EXPECT_EQ(environment.player->seeks[0].toleranceBefore, media::MediaTime::zero());
    }
}

// The seek's last argument asks for the scene under the new playhead to be selected; without it
// the selection stays.
TEST_F(AppModelSelection, SeekSelectsTheSceneUnderThePlayheadOnlyWhenAsked) {
    model->selection().setSceneSelection(scenes({0}), std::nullopt);
    model->playback().seek(3.5, std::nullopt, false);
    EXPECT_EQ(model->selection().selectedSceneID(), scene(0));
    // 3.5 s lies in scene 3, which spans 3 to 4 s.
    model->playback().seek(3.5, std::nullopt, true);
    EXPECT_EQ(model->selection().selectedSceneID(), scene(3));
    // Exactly on a cut the later scene wins.
    model->playback().seek(5, std::nullopt, true);
    EXPECT_EQ(model->selection().selectedSceneID(), scene(5));
}

} // namespace
} // namespace norvo::editor
