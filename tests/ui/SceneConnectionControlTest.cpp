// The "Follow scene edits" switch: when it is on and when it can be turned,
// the linked scene's name under it, and what turning it does to the project.

#include "ui/inspector/SceneConnectionControl.h"
#include "ControlWindow.h"
#include "InspectorFixture.h"
#include "core/project/Timeline.h"
#include "support/ui/Mouse.h"
#include "ui/widgets/SelectionSummaryBox.h"

#include <QCheckBox>

namespace norvo::ui::test {
namespace {

// Tests call `show` after they have opened and selected what the control should reflect, except
// the table test, which relies on the control following later changes.
class SceneConnectionTest : public InspectorTest {
protected:
    SceneConnectionControl* show() {
        control = window.place(new SceneConnectionControl(*model));
        return control;
    }
    // Clicks 8 px from the toggle's left edge at mid-height.
    void click() { testing::clickMouse(control->toggle(), QPoint(8, control->toggle()->height() / 2)); }

    ControlWindow window;
    SceneConnectionControl* control = nullptr;
};

// One control is reused for every case, so it must refresh on each open, selection, tab change and
// export state change.
TEST_F(SceneConnectionTest, OnWhenLinkedAndTurnableUnlessNoSceneLiesUnderTheStartOrAnExportRuns) {
    // The three scenes end at 12 s.
    struct Case {
        const char* name;
        // The inspector tab made current for the case; the element selected matches it, and texts
        // are selected for the text and scene tabs.
        editor::Inspector tab;
        double start;
        bool linked;
        bool exporting;
        // `on` is the expected checked state; `enabled` is both the expected widget state and what
        // canToggle must return.
        bool on;
        bool enabled;
    };
    // Start 13 lies past the 12 s end, so a free element cannot be linked, yet a linked one can
    // still be switched off; exporting disables the switch either way; on the scene tab it is off
    // and disabled even when linked.
    const Case cases[] = {
        {"free, over a scene", editor::Inspector::text, 5, false, false, false, true},
        {"free, past the last scene", editor::Inspector::text, 13, false, false, false, false},
        {"linked, past the last scene", editor::Inspector::text, 13, true, false, true, true},
        {"free, while exporting", editor::Inspector::text, 5, false, true, false, false},
        {"linked, while exporting", editor::Inspector::text, 5, true, true, true, false},
        {"an audio clip past the end", editor::Inspector::audio, 12.5, false, false, false, false},
        {"a linked overlay", editor::Inspector::overlay, 2, true, false, true, true},
        {"the scene tab", editor::Inspector::scene, 5, true, false, false, false},
    };
    show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FramblyProject edited = threeOfEach();
        // Either every kind links to the first scene or none of them does, so only the case's tab
        // decides which element is read.
        const std::optional<Uuid> link = c.linked ? std::optional(edited.scenes[0].id) : std::nullopt;
        edited.texts[0].start = edited.audioClips[0].start = edited.overlays[0].start = c.start;
        edited.texts[0].linkedSceneID = edited.audioClips[0].linkedSceneID =
            edited.overlays[0].linkedSceneID = link;
        open(edited);
        // Selecting one kind clears the others.
        if (c.tab == editor::Inspector::audio)
            model->selection().selectAudio(edited.audioClips[0].id);
        else if (c.tab == editor::Inspector::overlay)
            model->selection().selectOverlay(edited.overlays[0].id);
        else
            model->selection().selectText(edited.texts[0].id);
        model->selection().inspector.set(c.tab);
        model->exportState().isExporting.set(c.exporting);
        EXPECT_EQ(control->toggle()->isChecked(), c.on);
        EXPECT_EQ(control->toggle()->isEnabled(), c.enabled);
        // The static check must agree with the widget's enabled state in every case.
        EXPECT_EQ(SceneConnectionControl::canToggle(*model), c.enabled);
    }
    // Ends with exporting off, whatever the cases set.
    model->exportState().isExporting.set(false);
}

TEST_F(SceneConnectionTest, LinkingShowsTheSceneNameAndUnlinkingRemovesItEachOneUndoStepWithoutABuild) {
    FramblyProject edited = threeOfEach();
    // The file name of this path is what the link row shows once linked.
    edited.scenes[1].path = "/media/harbour at dawn.mov";
    // A one-second dissolve makes the second scene start before the first ends; the asserts below
    // check that 3.5 s lies inside both.
    edited.scenes[1].transition = TransitionKind::dissolve;
    edited.scenes[1].transitionDuration = 1;
    // Inside the dissolve from the first scene into the second.
    edited.texts[0].start = 3.5;
    open(edited);
    const std::vector<ScenePlacement> placements = Timeline::placements(edited.scenes);
    ASSERT_LT(placements[1].start, 3.5);
    ASSERT_GT(placements[0].end(), 3.5);
    model->selection().selectText(edited.texts[0].id);
    show();
    EXPECT_FALSE(control->toggle()->isChecked());
    EXPECT_TRUE(control->linkRow()->isHidden());

    // When the start falls inside an overlap, linking picks the later scene of the two.
    click();
    EXPECT_EQ(project().texts[0].linkedSceneID, edited.scenes[1].id) << "the later scene of the two";
    EXPECT_TRUE(control->toggle()->isChecked());
    EXPECT_FALSE(control->linkRow()->isHidden());
    EXPECT_EQ(control->linkName()->text(), "harbour at dawn.mov");
    EXPECT_EQ(undoSteps(), 1u);
    // Linking is one undo step and neither marks the preview for a rebuild nor starts building
    // one.
    EXPECT_FALSE(model->preview().previewNeedsRebuild());
    EXPECT_FALSE(model->preview().isBuildingPreview());

    click();
    EXPECT_EQ(project().texts[0].linkedSceneID, std::nullopt);
    EXPECT_FALSE(control->toggle()->isChecked());
    EXPECT_TRUE(control->linkRow()->isHidden());
    EXPECT_EQ(undoSteps(), 2u);
    EXPECT_FALSE(model->preview().previewNeedsRebuild());

    // Undoing the unlink restores the link, and the switch and the name refresh from the model.
    model->undo();
    EXPECT_TRUE(control->toggle()->isChecked()) << "the switch follows an undo";
    EXPECT_EQ(control->linkName()->text(), "harbour at dawn.mov");
}

TEST_F(SceneConnectionTest, ALinkToAMissingSceneShowsOnWithoutAName) {
    FramblyProject edited = threeOfEach();
    // A random id matches none of the project's scenes.
    edited.texts[0].linkedSceneID = Uuid::random();
    open(edited);
    model->selection().selectText(edited.texts[0].id);
    show();
    EXPECT_TRUE(control->toggle()->isChecked());
    EXPECT_TRUE(control->toggle()->isEnabled());
    // The switch shows the link as on and still lets it be removed, but the name row stays hidden
    // because there is no scene to name.
    EXPECT_TRUE(control->linkRow()->isHidden());
    EXPECT_EQ(control->toggle()->objectName(), "inspector.follow-scene-edits");
    EXPECT_EQ(control->toggle()->toolTip(), QString::fromUtf8(SceneConnectionControl::helpText));
}

} // namespace
} // namespace norvo::ui::test
