// Which scene the canvas edits, which layers it shows over the player, the
// crop draft, and the empty state.

#include "CanvasFixture.h"

#include "editor/EditableDocument.h"
#include "engine/build/BuiltVideo.h"
#include "ui/canvas/BuildingPreviewCard.h"
#include "ui/canvas/CanvasEmptyState.h"
#include "ui/canvas/EditableScene.h"
#include "ui/canvas/SafeAreaGuide.h"
#include "ui/canvas/StatusStrip.h"

#include <QLabel>

#include <array>
#include <limits>

namespace norvo::ui::test {
namespace {

using editor::Inspector;

using CanvasLayers = CanvasTest;

// Reads the current project on each call, so the ids stay right after setProject.
Uuid sceneID(const editor::AppModel& model, std::size_t index) {
    return model.document().project().scenes[index].id;
}

// Progress is where the playhead lies in the selected scene, clamped to 0…1. At 5 in the 4–8 scene
// it is (5 − 4) / 4 = 0.25; before the start it is 0 and after the end it is 1. With no selection,
// and for the zero-length third scene, it is 0.
TEST_F(CanvasLayers, ProgressRunsFromZeroAtTheScenesStartToOneAtItsEnd) {
    FramblyProject project = model->document().project();
    Scene instant = editor::test::video(4);
    instant.playbackRate = std::numeric_limits<double>::infinity(); // takes no time
    project.scenes.push_back(instant);
    setProject(project);
    struct Case {
        const char* what;
        std::optional<std::size_t> selected;
        double playhead, progress;
    };
    // The scenes lie at 0–4, 4–8 and 8–8.
    const Case cases[] = {
        {"no selected scene", std::nullopt, 6, 0},
        {"before the start", 1, 1, 0},
        {"inside", 1, 5, 0.25},
        {"after the end", 1, 8.5, 1},
        {"zero length", 2, 8, 0},
    };
    for (const Case& c : cases) {
        model->selection().selectedSceneID.set(c.selected ? std::optional(sceneID(*model, *c.selected))
                                                          : std::nullopt);
        // The selection and the playhead are set in every case, so no case depends on the one
        // before.
        model->playback().playhead.set(c.playhead);
        EXPECT_DOUBLE_EQ(editableSceneProgress(*model), c.progress) << c.what;
    }
}

// Stand-ins for the layers other views fill, so that their places can be
// watched.
class CanvasLayerPlaces : public CanvasLayers {
protected:
    // Puts plain widgets in the four places that other views fill, and adds one default text so
    // that selectText has a text to pick.
    CanvasLayerPlaces() {
        for (const CanvasLayer layer : {CanvasLayer::editableStill, CanvasLayer::textLayer,
                                        CanvasLayer::selectedTextOutline, CanvasLayer::cropEditor})
            canvas()->setLayer(layer, new QWidget);
        FramblyProject project = model->document().project();
        project.texts.push_back({});
        setProject(project);
    }

    // One not-hidden flag per place, in canvasLayersBackToFront order. The case arrays and
    // shown()[4] below index into it.
    std::array<bool, 6> shown() const {
        std::array<bool, 6> layers{};
        for (std::size_t i = 0; i < canvasLayersBackToFront.size(); ++i)
            layers[i] = !canvas()->layer(canvasLayersBackToFront[i])->isHidden();
        return layers;
    }

    // One scene selected on the scene tab, paused, no guide, no build, an
    // empty player, no crop.
    void reset() {
        // Each case starts from this baseline, because a case only adds its own changes and never
        // undoes them.
        model->selection().selectedTextID.set(std::nullopt);
        model->selection().selectedSceneID.set(sceneID(*model, 0));
        model->selection().inspector.set(Inspector::scene);
        model->playback().isPlaying.set(false);
        model->settings().showsSafeArea.set(false);
        model->preview().isBuildingPreview.set(false);
        environment.player->replaceCurrentItem(nullptr);
        view->viewState().cropDraft.set(std::nullopt);
        model->playback().playhead.set(1); // on the first scene
        model->playback().unreadableFile.set(std::nullopt);
        model->missingMedia().missingSceneIDs.set({});
    }
    void giveThePlayerAnItem() {
        environment.player->replaceCurrentItem(std::make_shared<engine::BuiltVideo>());
    }
    void selectText() { model->selection().selectText(model->document().project().texts[0].id); }
};

TEST_F(CanvasLayerPlaces, OnlyOneSelectedSceneOnTheSceneTabWhilePausedAndUnscrubbedIsEditable) {
    struct Case {
        const char* what;
        Inspector inspector;
        bool playing, scrubbing;
        int selected; // scenes selected; -1: one identifier the project lacks
        bool editable;
    };
    const Case cases[] = {
        {"one scene, paused", Inspector::scene, false, false, 1, true},
        {"playing", Inspector::scene, true, false, 1, false},
        {"scrubbing", Inspector::scene, false, true, 1, false},
        {"two scenes", Inspector::scene, false, false, 2, false},
        {"no scene", Inspector::scene, false, false, 0, false},
        {"a scene the project lacks", Inspector::scene, false, false, -1, false},
        {"text tab", Inspector::text, false, false, 1, false},
        {"output tab", Inspector::output, false, false, 1, false},
    };
    // Every editable case selects the second scene, so the scene that editableScene returns must
    // be scene 1.
    model->playback().playhead.set(5); // on the second scene
    for (const Case& c : cases) {
        editor::Selection& selection = model->selection();
        // Selects two scenes with the second as the focus, one scene, none, or, for -1, a random
        // id the project lacks, which must count as no editable scene.
        if (c.selected == 2)
            selection.setSceneSelection({sceneID(*model, 0), sceneID(*model, 1)}, sceneID(*model, 1));
        else if (c.selected == 1)
            selection.selectedSceneID.set(sceneID(*model, 1));
        else if (c.selected == 0)
            selection.selectedSceneID.set(std::nullopt);
        else
            selection.writeSceneSelection({Uuid::random()}, std::nullopt);
        selection.inspector.set(c.inspector);
        model->playback().isPlaying.set(c.playing);
        model->playback().isTimelineScrubbing.set(c.scrubbing);

        const Scene* scene = editableScene(*model);
        EXPECT_EQ(scene != nullptr, c.editable) << c.what;
        if (scene) {
            EXPECT_EQ(scene->id, sceneID(*model, 1)) << c.what;
        }
        // The editable-still place shows exactly when editableScene returns a scene.
        EXPECT_EQ(!canvas()->layer(CanvasLayer::editableStill)->isHidden(), c.editable) << c.what;
    }
}

TEST_F(CanvasLayerPlaces, EachLayerShowsOnlyWhenItsConditionsHold) {
    struct Case {
        const char* what;
        std::function<void()> set;
        // editable still, text layer, text outline, guide, building card, crop editor
        std::array<bool, 6> shown;
    };
    // Each case changes one input from the reset baseline. The building card shows only while a
    // build runs and the player has no item. An unreadable file hides the still once the player
    // has an item, or when it is the file of the scene under the playhead. A missing file hides
    // the still only for the scene under the playhead, and a crop draft hides everything but the
    // crop editor.
    const Case cases[] = {
        {"one scene to edit", [] {}, {true, true, false, false, false, false}},
        {"the guide asked for",
         [&] { model->settings().showsSafeArea.set(true); },
         {true, true, false, true, false, false}},
        {"playing",
         [&] { model->playback().isPlaying.set(true); },
         {false, true, false, false, false, false}},
        {"a selected text on the text tab", [&] { selectText(); }, {false, true, true, false, false, false}},
        {"a text tab without a selected text",
         [&] { model->selection().inspector.set(Inspector::text); },
         {false, true, false, false, false, false}},
        {"a build before the player has an item",
         [&] { model->preview().isBuildingPreview.set(true); },
         {true, true, false, false, true, false}},
        {"a build while the player plays an item",
         [&] {
             giveThePlayerAnItem();
             model->preview().isBuildingPreview.set(true);
         },
         {true, true, false, false, false, false}},
        {"the player stopped on a file it cannot read",
         [&] {
             giveThePlayerAnItem();
             model->playback().unreadableFile.set(QStringLiteral("/m/clipA_half.mp4"));
         },
         {false, true, false, false, false, false}},
        {"the build failed on the file of the scene under the playhead",
         [&] {
             // The path of scene 0, which is the scene the playhead at 1 lies in.
             model->playback().unreadableFile.set(
                 QString::fromStdString(model->document().project().scenes[0].path));
         },
         {false, true, false, false, false, false}},
        {"the build failed on a file the scene under the playhead does not use",
         [&] { model->playback().unreadableFile.set(QStringLiteral("/m/clipA_half.mp4")); },
         {true, true, false, false, false, false}},
        {"the scene under the playhead lost its file",
         [&] { model->missingMedia().missingSceneIDs.set({sceneID(*model, 0)}); },
         {false, true, false, false, false, false}},
        {"the playhead moved onto a scene that lost its file",
         [&] {
             model->missingMedia().missingSceneIDs.set({sceneID(*model, 1)});
             // Moving to 5 puts the playhead on scene 1, whose file is missing, so the still hides
             // even though scene 0 is selected.
             model->playback().playhead.set(5);
         },
         {false, true, false, false, false, false}},
        {"another scene lost its file",
         [&] { model->missingMedia().missingSceneIDs.set({sceneID(*model, 1)}); },
         {true, true, false, false, false, false}},
        {"a crop draft over everything",
         [&] {
             selectText();
             model->settings().showsSafeArea.set(true);
             model->preview().isBuildingPreview.set(true);
             view->viewState().cropDraft.set(model->document().project().scenes[0]);
         },
         {false, false, false, false, false, true}},
    };
    for (const Case& c : cases) {
        reset();
        c.set();
        EXPECT_EQ(shown(), c.shown) << c.what;
    }
    // The player gaining its item takes the card away on its own.
    reset();
    model->preview().isBuildingPreview.set(true);
    EXPECT_TRUE(shown()[4]);
    giveThePlayerAnItem();
    EXPECT_FALSE(shown()[4]);
    // A new picture from the player ends the failure, and the still comes back.
    reset();
    giveThePlayerAnItem();
    model->playback().unreadableFile.set(QStringLiteral("/m/clipA_half.mp4"));
    EXPECT_FALSE(shown()[0]);
    model->playback().unreadableFile.set(std::nullopt);
    EXPECT_TRUE(shown()[0]);
}

// Each place must come after the one behind it among the canvas's children, which in Qt is the
// stacking order with later children on top. Each must also fill the canvas at its new size; only
// the building card is centred instead.
TEST_F(CanvasLayerPlaces, LayersStackInTheirOrderAndCoverTheCanvasAsItResizes) {
    // A build with no player item shows the building card, whose place is then checked for
    // centring.
    model->preview().isBuildingPreview.set(true);
    // A view put in a place later still stacks in that place.
    auto* text = new QWidget;
    // A text layer set after construction still takes the text layer's slot in the stack, and
    // layer() then returns the new widget.
    canvas()->setLayer(CanvasLayer::textLayer, text);
    // A new size checks that every place follows the canvas as it resizes.
    view->resize(1500, 900);
    settleLayout();
    const QObjectList children = canvas()->children();
    qsizetype previous = -1;
    for (const CanvasLayer layer : canvasLayersBackToFront) {
        QWidget* place = canvas()->layer(layer);
        const qsizetype index = children.indexOf(place);
        EXPECT_GT(index, previous) << int(layer);
        previous = index;
        if (layer == CanvasLayer::buildingCard)
            EXPECT_EQ(place->geometry().center(), canvas()->rect().center());
        else
            EXPECT_EQ(place->geometry(), canvas()->rect()) << int(layer);
    }
    EXPECT_EQ(canvas()->layer(CanvasLayer::textLayer), text);
}

TEST_F(CanvasLayerPlaces, CancellingACropChangesNothingAndApplyingItIsOneUndoStep) {
    // A commit followed by a cleared dirty flag gives a saved baseline, so the checks can see
    // whether cancel or apply makes the document dirty.
    model->commit(false);
    editableDocument(*model).isDirty.set(false); // as if saved
    const FramblyProject before = model->document().project();
    // The undo depth before the crop, used to count the steps that cancel and apply add.
    const std::size_t undoSteps = model->document().history().undoProjects().size();
    Scene edited = before.scenes[0];
    edited.cropPreset = CropPreset::square;
    edited.cropX = 0.2;
    edited.cropWidth = 0.6;
    edited.rotation = 90; // not the crop's: stays out of the project

    ContentViewState& state = view->viewState();
    state.cropDraft.set(before.scenes[0]);
    EXPECT_EQ(shown(), (std::array<bool, 6>{false, false, false, false, false, true}));
    // Cancelling drops the draft and leaves the project, the undo history and the dirty flag as
    // they were, and the normal layers come back.
    canvas()->cancelCrop();
    EXPECT_FALSE(state.cropDraft().has_value());
    EXPECT_EQ(model->document().project(), before);
    EXPECT_EQ(model->document().history().undoProjects().size(), undoSteps);
    EXPECT_FALSE(model->document().isDirty());
    EXPECT_EQ(shown(), (std::array<bool, 6>{true, true, false, false, false, false}));

    state.cropDraft.set(before.scenes[0]);
    // Apply takes only the crop fields from the edited scene. Preset, x and width land in the
    // project while rotation keeps its old value, and the change is one undo step that dirties the
    // document.
    canvas()->applyCrop(edited);
    EXPECT_FALSE(state.cropDraft().has_value());
    const Scene& cropped = model->document().project().scenes[0];
    EXPECT_EQ(cropped.cropPreset, CropPreset::square);
    EXPECT_EQ(cropped.cropX, 0.2);
    EXPECT_EQ(cropped.cropWidth, 0.6);
    EXPECT_EQ(cropped.rotation, before.scenes[0].rotation);
    EXPECT_EQ(model->document().history().undoProjects().size(), undoSteps + 1);
    EXPECT_TRUE(model->document().isDirty());
    model->undo();
    // Undo restores the whole first scene.
    EXPECT_EQ(model->document().project().scenes[0], before.scenes[0]);
}

using CanvasEmptyStateTest = ContentViewTest;

// The empty state shows while the project has no scene, even when it holds a text and an audio
// clip. One scene shows the canvas, and removing it brings the empty state back.
TEST_F(CanvasEmptyStateTest, ShowsUntilTheFirstSceneWhateverElseTheProjectHolds) {
    CanvasArea* area = view->editor();
    ASSERT_NE(area, nullptr);
    FramblyProject project;
    project.texts.push_back({});
    project.audioClips.push_back({});
    setProject(project);
    EXPECT_FALSE(area->showsCanvas());
    EXPECT_TRUE(area->emptyState()->isVisible());
    EXPECT_FALSE(area->canvas()->isVisible());
    // Finds the empty state's labels by object name.
    const auto text = [&](const char* name) {
        return area->emptyState()->findChild<QLabel*>(QString::fromLatin1(name))->text();
    };
    EXPECT_EQ(text("canvas.empty-state.title"), QStringLiteral("Start your video"));
    EXPECT_EQ(text("canvas.empty-state.hint"),
              QStringLiteral("Add clips and photos, then layer in text and music."));
    // The symbol label carries an image rather than text.
    EXPECT_FALSE(area->emptyState()->findChild<QLabel*>("canvas.empty-state.symbol")->pixmap().isNull());

    // The status strip runs beneath the empty state too.
    model->status().statusMessage.set(QStringLiteral("Nothing to add"));
    settleLayout();
    // A status message gives the strip real height even without a canvas.
    EXPECT_TRUE(area->statusStrip()->isVisible());
    EXPECT_GT(area->statusStrip()->height(), 0);

    setScenes(1);
    EXPECT_TRUE(area->showsCanvas());
    EXPECT_TRUE(area->canvas()->isVisible());
    EXPECT_FALSE(area->emptyState()->isVisible());
    setScenes(0);
    EXPECT_FALSE(area->showsCanvas());
}

} // namespace
} // namespace norvo::ui::test
