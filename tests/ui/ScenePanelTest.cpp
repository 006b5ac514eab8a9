// The Scene tab with one scene: which panel the tab shows, the rows in order
// and the ones that come and go, the position texts, "Center Image", one undo
// step per drag of the framing and background sliders (with keyframes the
// keyframe at the playhead), the crop rows, the crop draft, the groups that
// stay open for the next scene, actions on a scene that is gone, and walking
// the tabs without editing anything.

#include "ui/inspector/ScenePanel.h"
#include "PanelItems.h"
#include "ScenePanelFixture.h"
#include "editor/EditableDocument.h"
#include "editor/JobHandles.h"
#include "editor/SignalCounter.h"
#include "support/editor/FakeDesktop.h"
#include "ui/canvas/CanvasLayers.h"
#include "ui/inspector/ColorWell.h"
#include "ui/inspector/InspectorColumn.h"
#include "ui/inspector/MissingMediaBanner.h"
#include "ui/inspector/MultiScenePanel.h"
#include "ui/inspector/PanelEmptyState.h"
#include "ui/widgets/ContentViewState.h"
#include "ui/widgets/PercentText.h"

#include <QComboBox>
#include <QTabBar>

#include <cmath>
#include <functional>
#include <limits>
#include <utility>

namespace norvo::ui::test {
namespace {

// Each case writes a selection into a real, shown InspectorColumn and identifies the panel it then
// holds by object name. No scene gives the empty state, one gives ScenePanel, and two or more give
// the multi-scene panel. The last case shows that a primary other than the first identifier still
// gives the multi-scene panel.
TEST_F(ScenePanelTest, TheTabShowsTheEmptyStateOneScenesPanelOrTheMultiScenePanel) {
    const std::vector<Uuid> ids = {scene(0).id, scene(1).id, scene(2).id};
    struct Case {
        const char* name;
        std::set<Uuid> selected;
        std::optional<Uuid> primary;
        const char* shows;
    };
    // The cases differ only in how many identifiers are selected and which one is primary. Each
    // expected panel is named by the object name the column's panel carries.
    const Case cases[] = {
        {"none", {}, std::nullopt, "sceneEmptyState"},
        {"one", {ids[1]}, ids[1], "scenePanel"},
        {"three", {ids[0], ids[1], ids[2]}, ids[0], "multiScenePanel"},
        {"two with a primary", {ids[0], ids[2]}, ids[2], "multiScenePanel"},
    };
    InspectorColumn column(*model, state);
    column.resize(InspectorColumn::columnWidth, 800);
    column.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The panel is read only after processEvents, so anything the selection change posted to
        // the event queue has run first.
        model->selection().writeSceneSelection(c.selected, c.primary);
        QCoreApplication::processEvents();
        ASSERT_EQ(column.panel()->objectName(), c.shows);
    }

    // From here on the panel is read straight after each write, with no event processing in
    // between, so the test expects the column to swap panels at once.
    model->selection().writeSceneSelection({}, std::nullopt);
    auto* empty = qobject_cast<PanelEmptyState*>(column.panel());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->titleLabel()->text(), "Select a scene");
    // The scene empty state offers no action button, unlike empty states that have one.
    EXPECT_EQ(empty->button(), nullptr);
    model->selection().writeSceneSelection({ids[0], ids[1], ids[2]}, ids[0]);
    // The title counts the selected scenes, so three identifiers read "3 Scenes".
    EXPECT_EQ(qobject_cast<MultiScenePanel*>(column.panel())->titleLabel()->text(), "3 Scenes");
    model->selection().setSceneSelection({ids[1]}, ids[1]);
    auto* one = qobject_cast<ScenePanel*>(column.panel());
    ASSERT_NE(one, nullptr);
    // The 110% comes from the scale the fixture gives its second scene, shown as a whole percent.
    EXPECT_EQ(one->zoomRow()->valueLabel()->text(), "110%");
}

// A fitted scene gets the background rows. Marking its identifier missing adds the banner. Setting
// both state flags opens the Precise framing and Crop values groups, so their inner rows appear in
// shownItems as well.
TEST_F(ScenePanelTest, AFittedMissingClipWithAFreeCropShowsAllRowsInOrder) {
    openWith([](Scene& s) {
        s.path = "/media/harbour at dawn.mov";
        s.fit = FitMode::fit;
        s.transition = TransitionKind::dissolve;
    });
    model->missingMedia().missingSceneIDs.set({scene().id});
    state.showsPreciseSceneControls.set(true);
    state.showsCropValues.set(true);
    show();
    const QStringList expected = {
        "header Scene",
        "text harbour at dawn.mov",
        "banner Media file is missing",
        "row Framing",
        "row Background",
        "row Background color",
        "text This canvas color is shared by every scene that uses a solid "
        "background.",
        "text Drag on the canvas to reposition. Drag the blue corner or pinch to "
        "resize.",
        "group Precise framing",
        "row Zoom",
        "slider Zoom",
        "row Position X",
        "slider Position X",
        "row Position Y",
        "slider Position Y",
        "button Center Image",
        "rotation",
        "toggle Flip horizontal",
        "toggle Flip vertical",
        "divider",
        "header Crop",
        "row Aspect ratio",
        "button Edit Crop on Canvas…",
        "button Reset to Full Image",
        "group Crop values",
        "row Left edge",
        "slider Left edge",
        "row Top edge",
        "slider Top edge",
        "row Crop width",
        "slider Crop width",
        "row Crop height",
        "slider Crop height",
        "divider",
        "header Image adjustments",
        "menu Color Preset",
        "adjustment Exposure",
        "adjustment Contrast",
        "adjustment Highlights",
        "adjustment Shadows",
        "adjustment Saturation",
        "adjustment Temperature",
        "adjustment Tint",
        "adjustment Sharpness",
        "adjustment Vignette",
        "button Reset Adjustments",
        "divider",
        "header Animation",
        "button Add Keyframe",
        "button Remove Nearest",
        "text Add a keyframe, move the playhead, then reposition or resize the image.",
        "button Reset Framing",
        "row Speed",
        "text Clip audio keeps its original pitch.",
        "row Trim start",
        "row Trim end",
        "toggle Mute original sound",
        "toggle Lower music during this clip",
        "row Original sound",
        "slider Original sound",
        "meter",
        "row Sound fade in",
        "row Sound fade out",
        "button Detach Audio",
        "divider",
        "header Transition in",
        "row Style",
        "row Duration",
        "button Apply Transition to All Scenes",
        "button Duplicate",
        "button Replace Media…",
        "button Remove Scene"};
    // The lists are joined into single strings so that a failure prints both full lists, making a
    // moved or missing row easy to spot.
    EXPECT_EQ(shownItems(panel).join("\n").toStdString(), expected.join("\n").toStdString());
    EXPECT_EQ(panel->layout()->spacing(), 20);

    QStringList framings;
    for (int i = 0; i < panel->framingPicker()->count(); ++i)
        framings << panel->framingPicker()->itemText(i);
    // Fit mode is offered as exactly two choices, and the second is the text the other tests pass
    // to choose().
    EXPECT_EQ(framings, QStringList({"Fill", "Fit with background color"}));
    QStringList presets;
    for (int i = 0; i < panel->cropPicker()->count(); ++i)
        presets << panel->cropPicker()->itemText(i);
    // The scene starts on the Free preset, which is why the Crop values group and its four edge
    // rows appear in the list above.
    EXPECT_EQ(presets, QStringList({"Original", "Free", "1:1", "4:5", "3:4", "3:2", "16:9", "9:16"}));
    EXPECT_EQ(panel->cropPicker()->currentText(), "Free");

    // Relinking asks for the folder to search.
    panel->missingBanner()->relinkButton()->click();
    // The fake desktop records the folder request instead of opening a dialog, so the test counts
    // one request per click.
    EXPECT_EQ(environment.panels->folderRequests.size(), 1u);
    model->missingMedia().missingSceneIDs.set({});
    // Clearing the missing set hides the banner while the panel stays open, with no new selection
    // needed.
    EXPECT_TRUE(panel->missingBanner()->isHidden());
}

// A fill scene hides every background row. A fit scene shows the picker plus either the color well
// (color) or the blur and dim sliders (blur).
TEST_F(ScenePanelTest, TheBackgroundRowsFollowTheFramingAndTheTreatment) {
    struct Case {
        FitMode fit;
        BackgroundTreatment treatment;
        bool picker, color, blur;
    };
    const Case cases[] = {
        {FitMode::fill, BackgroundTreatment::color, false, false, false},
        {FitMode::fill, BackgroundTreatment::blur, false, false, false},
        {FitMode::fit, BackgroundTreatment::color, true, true, false},
        {FitMode::fit, BackgroundTreatment::blur, true, false, true},
    };
    show();
    for (const Case& c : cases) {
        // The fit and treatment are printed as integers, so a failing case can be identified.
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.fit) << static_cast<int>(c.treatment));
        // The edit goes through the document rather than the panel, so these checks cover the
        // panel refreshing from a model change.
        editableDocument(*model).project.edit([&](FramblyProject& p) {
            p.scenes[0].fit = c.fit;
            p.scenes[0].backgroundTreatment = c.treatment;
        });
        // isVisibleTo(panel) asks whether the widget would show if the panel were visible, so the
        // hidden state of an ancestor window cannot affect the result.
        EXPECT_EQ(panel->backgroundPicker()->isVisibleTo(panel), c.picker);
        EXPECT_EQ(panel->backgroundColorWell()->isVisibleTo(panel), c.color);
        EXPECT_EQ(panel->blurSlider()->isVisibleTo(panel), c.blur);
        EXPECT_EQ(panel->dimSlider()->isVisibleTo(panel), c.blur);
    }

    // Switching to fit in the picker shows the rows at once, as one undo step.
    editableDocument(*model).project.edit([](FramblyProject& p) { p.scenes[0].fit = FitMode::fill; });
    choose(panel->framingPicker(), "Fit with background color");
    EXPECT_EQ(scene().fit, FitMode::fit);
    EXPECT_TRUE(panel->backgroundPicker()->isVisibleTo(panel));
    EXPECT_EQ(undoSteps(), 1u);
    choose(panel->backgroundPicker(), "Blurred media");
    EXPECT_EQ(scene().backgroundTreatment, BackgroundTreatment::blur);
    EXPECT_TRUE(panel->blurSlider()->isVisibleTo(panel));
    // The values shown come from the scene as the fixture leaves it, printed as whole percents.
    EXPECT_EQ(panel->blurRow()->valueLabel()->text(), "50%");
    EXPECT_EQ(panel->dimRow()->valueLabel()->text(), "15%");
}

// Magnitudes print as whole percents followed by the direction word for the sign: -0.25 reads "25%
// left" and 1 reads "100% down". Values of ±0.004, and NaN, read "Centered".
TEST_F(ScenePanelTest, APositionReadsAsCenteredOrAsADistanceAndADirection) {
    struct Case {
        double value;
        const char* negative;
        const char* positive;
        const char* text;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {-0.25, "left", "right", "25% left"}, {0.3, "left", "right", "30% right"},
        {0.004, "left", "right", "Centered"}, {-0.004, "up", "down", "Centered"},
        {nan, "left", "right", "Centered"},   {-0.1, "up", "down", "10% up"},
        {1, "up", "down", "100% down"},
    };
    // A fixed US English locale keeps the percent text the same whatever the machine's locale is.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    for (const Case& c : cases)
        EXPECT_EQ(ScenePanel::positionDescription(c.value, c.negative, c.positive, english), c.text)
            << c.value;

    // These offsets repeat the first and last "left"/"up" cases, checking that the X and Y rows
    // use the same wording as positionDescription.
    openWith([](Scene& s) {
        s.offsetX = -0.25;
        s.offsetY = -0.1;
    });
    state.showsPreciseSceneControls.set(true);
    show();
    EXPECT_EQ(panel->positionXRow()->valueLabel()->text(), "25% left");
    EXPECT_EQ(panel->positionYRow()->valueLabel()->text(), "10% up");
}

// The button is enabled once either offset moves past 0.0001 from zero. Both at ±0.00005 keep it
// disabled, while 0.0002 on one axis alone enables it.
TEST_F(ScenePanelTest, CenterImageIsOffOnlyWhenBothOffsetsAreWithinATenThousandth) {
    struct Case {
        double x, y;
        bool enabled;
    };
    const Case cases[] = {{0.00005, -0.00005, false}, {0.0002, 0, true}, {0, -0.0002, true}, {0, 0, false}};
    show();
    for (const Case& c : cases) {
        editableDocument(*model).project.edit([&](FramblyProject& p) {
            p.scenes[0].offsetX = c.x;
            p.scenes[0].offsetY = c.y;
        });
        EXPECT_EQ(panel->centerButton()->isEnabled(), c.enabled) << c.x << ", " << c.y;
    }

    editableDocument(*model).project.edit([](FramblyProject& p) { p.scenes[0].offsetX = 0.4; });
    // The history is reset after the setup edit, so the click's step is the only one counted.
    editableDocument(*model).history().reset(project());
    // This opens the Precise framing group, which holds the Center Image button.
    state.showsPreciseSceneControls.set(true);
    panel->centerButton()->click();
    EXPECT_EQ(scene().offsetX, 0);
    EXPECT_EQ(scene().offsetY, 0);
    EXPECT_EQ(undoSteps(), 1u);
    // After centering, both offsets are exactly zero, so the button turns disabled again.
    EXPECT_FALSE(panel->centerButton()->isEnabled());
}

// A drag of Zoom or a position slider is one undo step. Without keyframes it
// moves the scene's own framing; with keyframes it writes the keyframe at the
// playhead and leaves the scene's own framing alone.
TEST_F(ScenePanelTest, AFramingDragIsOneUndoStepAndWithKeyframesEditsTheKeyframeAtThePlayhead) {
    struct Case {
        const char* name;
        // A pointer to the slider getter and a pointer to the matching VisualTransform field let
        // one loop body drive the zoom, X and Y sliders alike.
        DoubleSlider* (ScenePanel::*slider)() const;
        double VisualTransform::*shown;
        bool keyframes;
    };
    const Case cases[] = {
        {"zoom", &ScenePanel::zoomSlider, &VisualTransform::scale, false},
        {"x", &ScenePanel::positionXSlider, &VisualTransform::x, false},
        {"zoom with keyframes", &ScenePanel::zoomSlider, &VisualTransform::scale, true},
        {"x with keyframes", &ScenePanel::positionXSlider, &VisualTransform::x, true},
        {"y with keyframes", &ScenePanel::positionYSlider, &VisualTransform::y, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openWith([&](Scene& s) {
            s.scale = 1;
            if (c.keyframes)
                s.transformKeyframes = {TransformKeyframe::make({.progress = 0, .scale = 1}),
                                        TransformKeyframe::make({.progress = 1, .scale = 2})};
        });
        // A quarter into the first scene.
        model->playback().playhead.set(1);
        state.showsPreciseSceneControls.set(true);
        show();
        // This snapshot lets the checks below prove which parts of the scene the drag left
        // untouched.
        const Scene before = scene();
        DoubleSlider* slider = (panel->*c.slider)();
        // The lambda runs while the handle is still held. At that point there is no undo step yet,
        // but the scene's transform at 0.25 already equals the slider's value.
        const QPoint held = dragHandle(slider, 12, [&] {
            EXPECT_EQ(undoSteps(), 0u);
            EXPECT_NEAR(scene().visualTransform(0.25).*c.shown, slider->doubleValue(), 1e-9);
        });
        EXPECT_NE(scene().visualTransform(0.25), before.visualTransform(0.25));
        // Releasing the handle commits the whole drag as a single step and marks the preview for a
        // rebuild.
        releaseHandle(slider, held);
        EXPECT_EQ(undoSteps(), 1u);
        EXPECT_TRUE(model->preview().previewNeedsRebuild());
        if (c.keyframes) {
            // With keyframes, the drag inserts a third keyframe at progress 0.25 between the two
            // existing ones. The scene's own scale and offsets stay as they were.
            ASSERT_EQ(scene().transformKeyframes.size(), 3u);
            EXPECT_DOUBLE_EQ(scene().transformKeyframes[1].progress, 0.25);
            EXPECT_EQ(scene().scale, before.scale);
            EXPECT_EQ(scene().offsetX, before.offsetX);
            EXPECT_EQ(scene().offsetY, before.offsetY);
        } else {
            EXPECT_TRUE(scene().transformKeyframes.empty());
        }
        // Destroying the window drops the panel, so the next case opens a fresh project and panel.
        window.reset();
    }
}

// The scene's own scale of 3 is never shown. With keyframes the row reads the keyframed scale, 1
// (100%) and then 2 (200%) once the playhead reaches 3.
TEST_F(ScenePanelTest, ZoomShowsTheScaleWhereThePlayheadStandsInTheKeyframes) {
    openWith([](Scene& s) {
        s.scale = 3;
        s.transformKeyframes = {TransformKeyframe::make({.progress = 0, .scale = 1}),
                                TransformKeyframe::make({.progress = 0.5, .scale = 2})};
    });
    state.showsPreciseSceneControls.set(true);
    show();
    EXPECT_EQ(panel->zoomRow()->valueLabel()->text(), "100%");
    model->playback().playhead.set(3);
    EXPECT_EQ(panel->zoomRow()->valueLabel()->text(), "200%");
    EXPECT_NEAR(panel->zoomSlider()->doubleValue(), 2, 0.01);
}

TEST_F(ScenePanelTest, WithKeyframesTheRotationEditorTurnsTheSceneAndLeavesTheKeyframes) {
    openWith([](Scene& s) {
        s.transformKeyframes = {TransformKeyframe::make({.progress = 0, .rotation = 10}),
                                TransformKeyframe::make({.progress = 1, .rotation = -20})};
    });
    state.showsPreciseSceneControls.set(true);
    show();
    const std::vector<TransformKeyframe> keyframes = scene().transformKeyframes;
    // Rotation is the scene's own field even when keyframes exist. The click sets it to 90 and
    // leaves the keyframe list equal to its copy.
    panel->rotationEditor()->button(2)->click();
    EXPECT_EQ(scene().rotation, 90);
    EXPECT_EQ(scene().transformKeyframes, keyframes);
    EXPECT_EQ(undoSteps(), 1u);
}

TEST_F(ScenePanelTest, EachFlipIsOneUndoStep) {
    state.showsPreciseSceneControls.set(true);
    show();
    panel->flipHorizontalToggle()->click();
    panel->flipVerticalToggle()->click();
    EXPECT_TRUE(scene().flippedHorizontally);
    EXPECT_TRUE(scene().flippedVertically);
    // Each click is a separate undo step, so two flips give two steps.
    EXPECT_EQ(undoSteps(), 2u);
    EXPECT_TRUE(panel->flipHorizontalToggle()->isChecked());
}

// The blur and dim sliders write the scene at every movement, so the canvas
// redraws it, and commit once at the end with one preview build.
TEST_F(ScenePanelTest, ABackgroundDragIsOneUndoStepWithOneBuildWhileTheCanvasFollows) {
    openWith([](Scene& s) {
        s.fit = FitMode::fit;
        s.backgroundTreatment = BackgroundTreatment::blur;
        s.backgroundBlur = 0.2;
        s.backgroundDim = 0.1;
    });
    show();
    for (DoubleSlider* slider : {panel->blurSlider(), panel->dimSlider()}) {
        SCOPED_TRACE(slider->accessibleName().toStdString());
        // The history is reset for each slider, so the first slider's committed step is not
        // counted against the second.
        editableDocument(*model).history().reset(project());
        // The current preview job handle is captured so the check below can tell whether a build
        // started during or after the drag.
        const std::optional<editor::JobHandle> build = model->preview().previewTask();
        editor::test::SignalCounter redraws(model->document().project);
        // The field matching the slider being dragged is chosen, so the same checks cover
        // backgroundBlur and backgroundDim.
        const double Scene::*field =
            slider == panel->blurSlider() ? &Scene::backgroundBlur : &Scene::backgroundDim;
        int seen = 0;
        const QPoint held = dragHandle(slider, 20, [&] {
            EXPECT_DOUBLE_EQ(scene().*field, slider->doubleValue());
            // std::exchange stores the new count and returns the old one. Each callback therefore
            // requires at least one new project signal since the previous callback, meaning the
            // canvas is told to redraw at every movement.
            EXPECT_GT(redraws.count(), std::exchange(seen, redraws.count()));
            EXPECT_EQ(undoSteps(), 0u);
            // While the handle is held the preview job stays the same handle, so no build starts
            // mid-drag.
            EXPECT_EQ(model->preview().previewTask(), build);
        });
        releaseHandle(slider, held);
        EXPECT_EQ(undoSteps(), 1u);
        // After release the job handle differs from the captured one, which shows the preview
        // build restarted once.
        EXPECT_TRUE(editor::test::restarted(build, model->preview().previewTask()));
        EXPECT_EQ((slider == panel->blurSlider() ? panel->blurRow() : panel->dimRow())->valueLabel()->text(),
                  wholePercent(scene().*field, QLocale(QLocale::English)));
    }
}

// Each edge's upper bound is one minus the matching size: 1 − 0.6 = 0.4 for the left edge and 1 −
// 0.75 = 0.25 for the top edge. The width cannot go below 0.05.
TEST_F(ScenePanelTest, TheFreeCropRowsComeWithTheFreePresetAndTheirRangesFollowTheCrop) {
    openWith([](Scene& s) {
        s.cropPreset = CropPreset::free;
        s.cropX = 0.1;
        s.cropWidth = 0.6;
        s.cropHeight = 0.75;
    });
    state.showsCropValues.set(true);
    show();
    EXPECT_TRUE(panel->freeCropRows()->isVisibleTo(panel));
    EXPECT_DOUBLE_EQ(panel->cropSlider(ScenePanel::leftEdge)->upper(), 0.4);
    EXPECT_DOUBLE_EQ(panel->cropSlider(ScenePanel::topEdge)->upper(), 0.25);
    EXPECT_DOUBLE_EQ(panel->cropSlider(ScenePanel::cropWidth)->lower(), 0.05);
    EXPECT_EQ(panel->cropRow(ScenePanel::leftEdge)->valueLabel()->text(), "10%");
    EXPECT_EQ(panel->cropRow(ScenePanel::cropWidth)->valueLabel()->text(), "60%");

    // Narrowing the crop by a drag widens the left edge's range as it goes,
    // and the drag is one undo step.
    DoubleSlider* width = panel->cropSlider(ScenePanel::cropWidth);
    // A negative offset narrows the crop. The lambda checks that the left edge's upper bound
    // tracks 1 − cropWidth at every step of the drag, not only after release.
    const QPoint held = dragHandle(width, -15, [&] {
        EXPECT_DOUBLE_EQ(panel->cropSlider(ScenePanel::leftEdge)->upper(), 1 - scene().cropWidth);
    });
    releaseHandle(width, held);
    EXPECT_LT(scene().cropWidth, 0.6);
    EXPECT_EQ(undoSteps(), 1u);

    // Choosing Original resets the width to the full 1 and hides the free rows, adding the second
    // undo step.
    choose(panel->cropPicker(), "Original");
    EXPECT_EQ(scene().cropPreset, CropPreset::original);
    EXPECT_EQ(scene().cropWidth, 1);
    EXPECT_FALSE(panel->freeCropRows()->isVisibleTo(panel));
    EXPECT_EQ(undoSteps(), 2u);
}

TEST_F(ScenePanelTest, ResetToFullImageGivesTheWholePicture) {
    show();
    // The fixture's scene already has a free crop, so the reset is a real change.
    ASSERT_TRUE(panel->freeCropRows()->isVisibleTo(panel));
    panel->resetCropButton()->click();
    EXPECT_EQ(scene().cropPreset, CropPreset::original);
    EXPECT_FALSE(scene().hasCustomCrop());
    EXPECT_EQ(undoSteps(), 1u);
}

// The button copies the scene into the state's crop draft and turns on the canvas crop-editor
// layer. It leaves the project equal, clean and without undo steps, and the panel stays open.
TEST_F(ScenePanelTest, EditCropOnCanvasPutsACopyInTheCropDraftAndChangesNothing) {
    show();
    const FramblyProject before = project();
    panel->editCropButton()->click();
    ASSERT_TRUE(state.cropDraft().has_value());
    EXPECT_EQ(*state.cropDraft(), scene());
    EXPECT_TRUE(isLayerShown(CanvasLayer::cropEditor, CanvasConditions::of(*model, state)));
    EXPECT_EQ(project(), before);
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_FALSE(model->document().isDirty());
    EXPECT_TRUE(panel->isVisible());
}

// Whether a group is open lives in the shared state, not in the panel. The new panel built for the
// second scene therefore opens the groups the first panel opened, and collapsing one there clears
// the flag.
TEST_F(ScenePanelTest, TheOpenGroupsStayOpenForTheNextScene) {
    InspectorColumn column(*model, state);
    column.resize(InspectorColumn::columnWidth, 800);
    column.show();
    model->selection().setSceneSelection({scene(0).id}, scene(0).id);
    auto* first = qobject_cast<ScenePanel*>(column.panel());
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->preciseFraming()->isExpanded());
    first->preciseFraming()->titleButton()->click();
    first->cropValues()->titleButton()->click();
    EXPECT_TRUE(first->preciseFraming()->content()->isVisibleTo(first));

    model->selection().setSceneSelection({scene(1).id}, scene(1).id);
    auto* second = qobject_cast<ScenePanel*>(column.panel());
    ASSERT_NE(second, nullptr);
    // A different object shows that the column built a new panel rather than retargeting the old
    // one.
    ASSERT_NE(second, first);
    EXPECT_TRUE(second->preciseFraming()->content()->isVisibleTo(second));
    EXPECT_TRUE(second->cropValues()->content()->isVisibleTo(second));
    EXPECT_TRUE(state.showsPreciseSceneControls());

    second->preciseFraming()->titleButton()->click();
    EXPECT_FALSE(state.showsPreciseSceneControls());
    EXPECT_FALSE(second->preciseFraming()->content()->isVisibleTo(second));
}

// The panel's own actions find the scene by its identifier: once it is gone
// they do nothing.
TEST_F(ScenePanelTest, OnceItsSceneIsGoneThePanelChangesNothing) {
    state.showsPreciseSceneControls.set(true);
    openWith([](Scene& s) { s.offsetX = 0.3; });
    show();
    // The panel's scene is erased after the panel is shown. The history is then reset, so any step
    // a panel action added would show up below.
    editableDocument(*model).project.edit([](FramblyProject& p) { p.scenes.erase(p.scenes.begin()); });
    editableDocument(*model).history().reset(project());
    const FramblyProject before = project();

    panel->centerButton()->click();
    panel->resetCropButton()->click();
    panel->editCropButton()->click();
    choose(panel->cropPicker(), "1:1");
    choose(panel->framingPicker(), "Fit with background color");
    panel->flipHorizontalToggle()->click();
    // triggerAction moves each slider by a page step programmatically, the same way as a click in
    // the groove.
    for (DoubleSlider* slider : {panel->zoomSlider(), panel->positionXSlider(), panel->blurSlider(),
                                 panel->cropSlider(ScenePanel::leftEdge)})
        slider->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(project(), before);
    EXPECT_EQ(undoSteps(), 0u);
    // Edit Crop on Canvas also finds no scene, so the crop draft stays empty.
    EXPECT_FALSE(state.cropDraft().has_value());
    // What the rows showed when the scene was there.
    EXPECT_EQ(panel->positionXRow()->valueLabel()->text(), "30% right");
}

// Showing panels must never edit: every tab under every kind of selection of
// a project leaves it clean and without undo steps.
TEST_F(ScenePanelTest, WalkingEveryTabAndSelectionEditsNothing) {
    openWith([](Scene& s) {
        s.fit = FitMode::fit;
        s.backgroundTreatment = BackgroundTreatment::blur;
        // A fit, blurred scene with one keyframe, plus an image as the second scene, gives the
        // walk panels with their background, keyframe and photo rows shown.
        s.transformKeyframes = {TransformKeyframe::make({.progress = 0.5, .scale = 1.5})};
    });
    editableDocument(*model).project.edit([](FramblyProject& p) { p.scenes[1].kind = MediaKind::image; });
    // Reopening makes the edited project the loaded one, so the clean and undo checks below start
    // from it.
    open(project());
    state.showsPreciseSceneControls.set(true);
    state.showsCropValues.set(true);
    InspectorColumn column(*model, state);
    column.resize(InspectorColumn::columnWidth, 800);
    column.show();
    const FramblyProject before = project();
    // The selections cover: nothing selected, a clip, a photo, two scenes with and without a
    // primary, and a text, an overlay and an audio clip.
    const std::vector<std::function<void()>> selections = {
        [&] { model->selection().writeSceneSelection({}, std::nullopt); },
        [&] { model->selection().setSceneSelection({before.scenes[0].id}, before.scenes[0].id); },
        [&] { model->selection().setSceneSelection({before.scenes[1].id}, before.scenes[1].id); },
        [&] {
            model->selection().writeSceneSelection({before.scenes[0].id, before.scenes[2].id},
                                                   before.scenes[2].id);
        },
        [&] {
            model->selection().writeSceneSelection({before.scenes[0].id, before.scenes[1].id}, std::nullopt);
        },
        [&] { model->selection().selectText(before.texts[1].id); },
        [&] { model->selection().selectOverlay(before.overlays[0].id); },
        [&] { model->selection().selectAudio(before.audioClips[2].id); },
    };
    for (std::size_t s = 0; s < selections.size(); ++s)
        for (int tab = 0; tab < column.tabs()->count(); ++tab) {
            SCOPED_TRACE(::testing::Message() << "selection " << s << ", tab " << tab);
            selections[s]();
            column.tabs()->setCurrentIndex(tab);
            // The playhead moves 1.5 s per tab, so refreshes at different times are covered too.
            model->playback().playhead.set(1.5 * tab);
            QCoreApplication::processEvents();
            EXPECT_EQ(undoSteps(), 0u);
            EXPECT_FALSE(model->document().isDirty());
        }
    // Beyond staying clean, the project must still equal its snapshot after every selection and
    // tab has been shown.
    EXPECT_EQ(project(), before);
}

} // namespace
} // namespace norvo::ui::test
