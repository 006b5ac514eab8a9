// The scene panel's timing, sound and transition rows and its footer: a
// photo's single row, a clip's speed, the trim and fade bounds, muting, the
// level meter, detaching, the transition rows and the footer buttons.

#include "PanelItems.h"
#include "ScenePanelFixture.h"
#include "editor/EditableDocument.h"
#include "ui/inspector/AudioPeakMeter.h"
#include "ui/widgets/EditableNumberField.h"

#include <QCheckBox>
#include <QLineEdit>

namespace norvo::ui::test {
namespace {

using ScenePanelTimingTest = ScenePanelTest;

// The items between "Reset Framing" and the transition's divider.
QStringList timingItems(ScenePanel* panel) {
    // The slice runs from just after "button Reset Framing" to just before the divider that
    // precedes "header Transition in". For example, with Reset Framing at 10 and the header at 24,
    // the divider is 23 and mid(11, 12) returns items 11 to 22.
    const QStringList items = shownItems(panel);
    const qsizetype from = items.indexOf("button Reset Framing");
    const qsizetype to = items.indexOf("header Transition in") - 1;
    return items.mid(from + 1, to - from - 1);
}

// A photo has only a duration, from 0.25 to 180 seconds. Typing a value commits it once focus
// leaves the field, as one undo step.
TEST_F(ScenePanelTimingTest, APhotoShowsOnlyItsDurationAndAClipItsSpeedTrimsAndSound) {
    openWith([](Scene& s) {
        s.kind = MediaKind::image;
        s.imageDuration = 4;
    });
    show();
    EXPECT_EQ(timingItems(panel), QStringList({"row Duration"}));
    EXPECT_EQ(panel->imageDurationField()->lower(), 0.25);
    EXPECT_EQ(panel->imageDurationField()->upper(), 180);
    typeInto(panel->imageDurationField()->textBox(), "6.5");
    window->focusElsewhere();
    EXPECT_DOUBLE_EQ(scene().imageDuration, 6.5);
    EXPECT_EQ(undoSteps(), 1u);
    // Destroying the window drops the photo's panel before the clip is opened.
    window.reset();

    // With no changes, the fixture's own scene is a clip, so every speed, trim and sound row is
    // shown.
    openWith([](Scene&) {});
    show();
    const QStringList video = {"row Speed",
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
                               "button Detach Audio"};
    EXPECT_EQ(timingItems(panel), video);
    EXPECT_EQ(panel->ducksMusicToggle()->objectName(), "scene.ducks-music");
    EXPECT_EQ(panel->ducksMusicToggle()->toolTip(),
              "Used when automatic music lowering is enabled in the Music inspector. Turn off for sound "
              "effects or ambience.");
    EXPECT_EQ(panel->detachAudioButton()->toolTip(), "Move the clip's sound to an independent Audio track");
}

// A rate of 0.8 is none of the six offered rates, so no item is selected. The picker must not
// replace the rate when it refreshes.
TEST_F(ScenePanelTimingTest, TheSpeedPickerOffersSixRatesAndLeavesAnyOtherAlone) {
    openWith([](Scene& s) { s.playbackRate = 0.8; });
    show();
    QStringList labels;
    for (int i = 0; i < panel->speedPicker()->count(); ++i)
        labels << panel->speedPicker()->itemText(i);
    EXPECT_EQ(labels, QStringList({"0.5×", "0.75×", "1×", "1.25×", "1.5×", "2×"}));
    EXPECT_EQ(panel->speedPicker()->currentIndex(), -1);
    // Refreshes write nothing back.
    editableDocument(*model).project.edit([](FramblyProject& p) { p.scenes[0].volume = 0.5; });
    model->playback().playhead.set(1);
    EXPECT_EQ(scene().playbackRate, 0.8);
    EXPECT_EQ(panel->speedPicker()->currentIndex(), -1);
    EXPECT_EQ(undoSteps(), 0u);

    choose(panel->speedPicker(), "1.5×");
    EXPECT_EQ(scene().playbackRate, 1.5);
    EXPECT_EQ(undoSteps(), 1u);
}

// Each trim leaves 0.1 s: 10 − 3 − 0.1 = 6.9. A fade is half the scene's played length, capped at
// 10. For example, (10 − 3) / 1 / 2 = 3.5, 30 / 2 = 15 capped at 10, and 12 / 2 / 2 = 3. A 0.05 s
// source clamps both trims to 0 and allows a 0.025 s fade.
TEST_F(ScenePanelTimingTest, TrimsLeaveATenthOfASecondAndFadesCoverAtMostHalfTheSceneUpToTenSeconds) {
    struct Case {
        const char* name;
        double source, trimStart, trimEnd, rate;
        double longestStart, longestEnd, longestFade;
    };
    const Case cases[] = {
        {"10 s, 3 s cut at the end", 10, 0, 3, 1, 6.9, 9.9, 3.5},
        {"10 s untrimmed", 10, 0, 0, 1, 9.9, 9.9, 5},
        {"30 s", 30, 0, 0, 1, 29.9, 29.9, 10},
        {"6 s", 6, 0, 0, 1, 5.9, 5.9, 3},
        {"12 s at double speed", 12, 0, 0, 2, 11.9, 11.9, 3},
        {"trimmed to nothing", 0.05, 0, 0, 1, 0, 0, 0.025},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openWith([&](Scene& s) {
            s.sourceDuration = c.source;
            s.trimStart = c.trimStart;
            s.trimEnd = c.trimEnd;
            s.playbackRate = c.rate;
        });
        show();
        EXPECT_NEAR(panel->trimStartField()->upper(), c.longestStart, 1e-9);
        EXPECT_NEAR(panel->trimEndField()->upper(), c.longestEnd, 1e-9);
        EXPECT_NEAR(panel->fadeInField()->upper(), c.longestFade, 1e-9);
        EXPECT_NEAR(panel->fadeOutField()->upper(), c.longestFade, 1e-9);
        window.reset();
    }

    // The bounds follow a change: a trim at the start shortens the end's.
    openWith([](Scene& s) { s.sourceDuration = 10; });
    show();
    // Typing 20 is clamped to 10 − 0.1 = 9.9. The trim end's bound then drops to 10 − 9.9 − 0.1 =
    // 0.
    typeInto(panel->trimStartField()->textBox(), "20");
    window->focusElsewhere();
    EXPECT_NEAR(scene().trimStart, 9.9, 1e-9);
    EXPECT_NEAR(panel->trimEndField()->upper(), 0, 1e-9);
    EXPECT_EQ(undoSteps(), 1u);
}

TEST_F(ScenePanelTimingTest, MutingSilencesTheMeterAndTurnsOffDuckingAndVolumeButKeepsTheVolume) {
    openWith([](Scene& s) { s.volume = 0.8; });
    // The meter reads 0.4 from this waveform for the scene's identifier.
    model->analysis().sceneWaveforms.set({{scene().id, {{0.4f, 1.0f, 0.5f}, 0.5f}}});
    show();
    EXPECT_EQ(panel->volumeRow()->valueLabel()->text(), "80%");
    EXPECT_DOUBLE_EQ(panel->peakMeter()->reading().peak, 0.4);
    EXPECT_TRUE(panel->ducksMusicToggle()->isEnabled());

    // Muting disables the ducking toggle and the volume slider and silences the meter. It keeps
    // the stored volume of 0.8, so unmuting restores it.
    panel->muteToggle()->click();
    EXPECT_TRUE(scene().muted);
    EXPECT_FALSE(panel->ducksMusicToggle()->isEnabled());
    EXPECT_FALSE(panel->volumeSlider()->isEnabled());
    EXPECT_EQ(panel->peakMeter()->reading().peak, 0);
    EXPECT_EQ(scene().volume, 0.8);
    EXPECT_EQ(undoSteps(), 1u);

    panel->muteToggle()->click();
    EXPECT_DOUBLE_EQ(panel->peakMeter()->reading().peak, 0.4);
    // A scene not yet analysed reads silence.
    model->analysis().sceneWaveforms.set({});
    EXPECT_EQ(panel->peakMeter()->reading().peak, 0);
}

TEST_F(ScenePanelTimingTest, AVolumeDragIsOneUndoStep) {
    show();
    // While the handle is held, every movement writes the scene's volume, but the undo step only
    // comes on release.
    const QPoint held = dragHandle(panel->volumeSlider(), 15, [&] {
        EXPECT_DOUBLE_EQ(scene().volume, panel->volumeSlider()->doubleValue());
        EXPECT_EQ(undoSteps(), 0u);
    });
    releaseHandle(panel->volumeSlider(), held);
    EXPECT_EQ(undoSteps(), 1u);
}

TEST_F(ScenePanelTimingTest, ASceneWhoseSoundWasDetachedCannotDetachItAgain) {
    FramblyProject detached = threeOfEach();
    // Linking audio clip 0 to scene 0 marks that scene's sound as already detached.
    detached.audioClips[0].sourceSceneID = detached.scenes[0].id;
    open(detached);
    show();
    EXPECT_FALSE(panel->detachAudioButton()->isEnabled());
    window.reset();
    show(1);
    EXPECT_TRUE(panel->detachAudioButton()->isEnabled());
    // An export in progress disables the button even for a scene whose sound can be detached.
    model->exportState().isExporting.set(true);
    EXPECT_FALSE(panel->detachAudioButton()->isEnabled());
}

// The second scene starts as a cut, which has no duration rows. Picking Push left shows them, with
// a duration range of 0.1 to 2 seconds.
TEST_F(ScenePanelTimingTest, ACutHasNoDurationAndTheOthersCanBeGivenToEveryScene) {
    show(1);
    EXPECT_FALSE(panel->transitionDurationRows()->isVisibleTo(panel));
    choose(panel->transitionPicker(), "Push left");
    EXPECT_TRUE(panel->transitionDurationRows()->isVisibleTo(panel));
    typeInto(panel->transitionDurationField()->textBox(), "1.2");
    window->focusElsewhere();
    EXPECT_DOUBLE_EQ(scene(1).transitionDuration, 1.2);
    EXPECT_EQ(panel->transitionDurationField()->lower(), 0.1);
    EXPECT_EQ(panel->transitionDurationField()->upper(), 2);

    panel->applyTransitionButton()->click();
    // Applying to all leaves the first scene a cut while the later scenes take the style and the
    // 1.2 s. The pick, the duration and the apply make three undo steps.
    EXPECT_EQ(scene(0).transition, TransitionKind::cut);
    for (std::size_t i : {1u, 2u}) {
        EXPECT_EQ(scene(i).transition, TransitionKind::pushLeft) << i;
        EXPECT_DOUBLE_EQ(scene(i).transitionDuration, 1.2) << i;
    }
    EXPECT_EQ(undoSteps(), 3u);
    choose(panel->transitionPicker(), "Cut");
    EXPECT_FALSE(panel->transitionDurationRows()->isVisibleTo(panel));
}

TEST_F(ScenePanelTimingTest, TheFooterDuplicatesAndRemovesTheScene) {
    show(1);
    const Uuid id = scene(1).id;
    panel->duplicateButton()->click();
    ASSERT_EQ(project().scenes.size(), 4u);
    EXPECT_EQ(undoSteps(), 1u);
    // The original scene is selected again so Remove acts on it. Afterwards no scene carries its
    // identifier, so the copy that remains has a different one.
    model->selection().setSceneSelection({id}, id);
    panel->removeButton()->click();
    EXPECT_EQ(project().scenes.size(), 3u);
    EXPECT_TRUE(std::none_of(project().scenes.begin(), project().scenes.end(),
                             [&](const Scene& s) { return s.id == id; }));
}

} // namespace
} // namespace norvo::ui::test
