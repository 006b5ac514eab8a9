// The Audio tab: the panel's items in order and its title, the speed text,
// the trim and fade ranges, one undo step and one build per volume drag with
// the meter following it, the music-lowering switch, the waveform before and
// after analysis, the relink banner of missing clips only, removal, and the
// empty state that an undone clip brings back.

#include "ui/inspector/AudioPanel.h"
#include "ControlWindow.h"
#include "InspectorFixture.h"
#include "InspectorTabFixture.h"
#include "PanelProbes.h"
#include "editor/EditableDocument.h"
#include "editor/PreviewBuilds.h"
#include "support/ui/Mouse.h"
#include "ui/inspector/AudioPeakMeter.h"
#include "ui/inspector/LineLimitedLabel.h"
#include "ui/inspector/MissingMediaBanner.h"
#include "ui/inspector/SceneConnectionControl.h"
#include "ui/inspector/WaveformCard.h"
#include "ui/widgets/DoubleSlider.h"
#include "ui/widgets/EditableNumberField.h"
#include "ui/widgets/ValueRow.h"
#include "ui/widgets/WaveformView.h"

#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>

namespace norvo::ui::test {
namespace {

// Each test builds its panel through show, which reassigns `window` and so destroys the previous
// ControlWindow; `panel` then refers only to the latest panel.
class AudioPanelTest : public InspectorTest {
protected:
    // Shows the panel of clip `index` of the open project, selected.
    AudioPanel* show(std::size_t index = 0) {
        // The clip is selected before the panel exists, so the panel starts on a selected clip.
        // The selection uses the clip's id, while the panel takes its position in audioClips.
        model->selection().selectAudio(project().audioClips[index].id);
        window = std::make_unique<ControlWindow>();
        panel = window->place(new AudioPanel(*model, index));
        return panel;
    }
    // Opens `threeOfEach` with its first clip changed by `change`.
    template <class Change> void openWith(Change change) {
        // Edits a copy of the three-of-each project so that only clip 0 differs, then opens that
        // copy as the current project.
        FramblyProject edited = threeOfEach();
        change(edited.audioClips[0]);
        open(edited);
    }
    // Reads the open project afresh on each call, so checks made after an edit, a drag or an undo
    // see the current clip.
    const AudioClip& clip(std::size_t index = 0) const { return project().audioClips[index]; }

    std::unique_ptr<ControlWindow> window;
    AudioPanel* panel = nullptr;
};

// Turns one child of the panel into the short label that the expected lists compare, so a failure
// prints the whole order readably. Any widget that no check matches falls back to its class name.
QString describeAudioPanelItem(QWidget* child) {
    if (auto* row = qobject_cast<ValueRow*>(child)) {
        const QLabel* value = row->valueLabel();
        // A row without a value label gives its title alone, as in "row Timeline start". A row
        // with one adds its text, so the speed row at rate 1.25 gives "row Speed 1.25×".
        return "row " + row->titleLabel()->text() + (value != nullptr ? " " + value->text() : QString());
    }
    if (child->objectName() == "sectionHeader") return "header";
    if (qobject_cast<SceneConnectionControl*>(child) != nullptr) return "follow scene";
    if (auto* name = qobject_cast<LineLimitedLabel*>(child)) return "file " + name->text();
    if (qobject_cast<WaveformCard*>(child) != nullptr) return "waveform";
    if (dynamic_cast<AudioPeakMeter*>(child) != nullptr) return "meter";
    if (qobject_cast<MissingMediaBanner*>(child) != nullptr) return "missing";
    if (qobject_cast<DoubleSlider*>(child) != nullptr) return "slider";
    if (auto* box = qobject_cast<QCheckBox*>(child)) return "toggle " + box->text();
    if (auto* button = qobject_cast<QPushButton*>(child)) return "button " + button->text();
    return child->metaObject()->className();
}

QStringList shownAudioPanelItems(const QWidget* panel) {
    return panelItems(panel, describeAudioPanelItem);
}

TEST_F(AudioPanelTest, AMissingDetachedClipShowsAllItemsInOrder) {
    // Sets every feature that adds an item or changes a text: a source scene id for the detached
    // title, a path for the file name, and a rate and a volume for the row values.
    openWith([](AudioClip& detached) {
        detached.sourceSceneID = Uuid::random();
        detached.path = "/media/harbour at dawn.mov";
        detached.playbackRate = 1.25;
        // 0.427 shows as 43%: the volume times 100, rounded to a whole percent.
        detached.volume = 0.427;
    });
    // The clip is marked missing before show, so the banner is already in the order when the items
    // are read.
    model->missingMedia().missingAudioIDs.set({clip().id});
    show();
    const QStringList expected = {"header",
                                  "follow scene",
                                  "file harbour at dawn.mov",
                                  "waveform",
                                  "meter",
                                  "missing",
                                  "row Timeline start",
                                  "row Trim start",
                                  "row Trim end",
                                  "row Speed 1.25×",
                                  "row Volume 43%",
                                  "slider",
                                  "toggle Lower music during this clip",
                                  "row Fade in",
                                  "row Fade out",
                                  "button Remove Audio"};
    EXPECT_EQ(shownAudioPanelItems(panel), expected);
    EXPECT_EQ(panel->titleLabel()->text(), "Detached audio");
    EXPECT_EQ(panel->missingBanner()->messageLabel()->text(), "Audio source is missing");
    EXPECT_EQ(panel->waveform()->height(), 58);
    EXPECT_EQ(panel->ducksMusicToggle()->objectName(), "audio.ducks-music");
    EXPECT_EQ(panel->ducksMusicToggle()->toolTip(),
              "Used when automatic music lowering is enabled in the Music inspector. Turn off for sound "
              "effects or ambience.");
}

// The title depends only on whether sourceSceneID is set. A random id that names no scene in the
// project still gives "Detached audio", and the static title and the shown label must agree.
TEST_F(AudioPanelTest, TheTitleSaysWhetherTheSoundCameFromAScene) {
    struct Case {
        std::optional<Uuid> source;
        const char* title;
    };
    const Case cases[] = {{std::nullopt, "Audio"}, {Uuid::random(), "Detached audio"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Each case reopens the project, so the second case does not start from the first case's
        // edit.
        openWith([&](AudioClip& edited) { edited.sourceSceneID = c.source; });
        show();
        EXPECT_EQ(AudioPanel::title(clip()), c.title);
        EXPECT_EQ(panel->titleLabel()->text(), c.title);
    }
}

TEST_F(AudioPanelTest, SpeedTextsHaveUpToTwoFractionDigitsInTheLocale) {
    struct Case {
        double rate;
        QLocale locale;
        const char* text;
    };
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    // Rates show at most two fraction digits, with trailing zeros dropped. 1.333 becomes 1.33,
    // 0.999 rounds to 1.00 and so shows as 1×, and the German locale gives a comma, as in 1,25×.
    const Case cases[] = {{1, english, "1×"},        {0.75, english, "0.75×"}, {1.25, english, "1.25×"},
                          {1.25, german, "1,25×"},   {0.5, english, "0.5×"},   {2, german, "2×"},
                          {1.333, english, "1.33×"}, {0.999, english, "1×"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(AudioPanel::speedText(c.rate, c.locale), QString::fromUtf8(c.text));
    }
    openWith([](AudioClip& edited) { edited.playbackRate = 0.75; });
    show();
    EXPECT_EQ(panel->speedRow()->valueLabel()->text(), "0.75×");
}

TEST_F(AudioPanelTest, TrimsLeaveAFewHundredthsAndFadesTakeAtMostHalfTheClipAndTenSeconds) {
    struct Case {
        const char* name;
        double source, trimStart, trimEnd, rate;
        double trimStartUpper, trimEndUpper, fade;
    };
    // Each trim upper leaves 0.05 s of the source. For "trimmed to 4 s" the start can reach 10 − 4
    // − 0.05 = 5.95 and the end 10 − 2 − 0.05 = 7.95. The fade upper is half the played length,
    // (source − trims) / rate, capped at 10 s: 8 s at half speed gives 4, 2 s at double speed
    // gives 1, and a minute gives 10. A 0.03 s source leaves both trim uppers at 0 and a fade
    // upper of 0.025.
    const Case cases[] = {
        {"4 s at half speed", 4, 0, 0, 0.5, 3.95, 3.95, 4},
        {"4 s at double speed", 4, 0, 0, 2, 3.95, 3.95, 1},
        {"a minute", 60, 0, 0, 1, 59.95, 59.95, 10},
        {"trimmed to 4 s", 10, 2, 4, 1, 5.95, 7.95, 2},
        {"shorter than the least range", 0.03, 0, 0, 1, 0, 0, 0.025},
    };
    // The panel is shown only once. Each edit goes through the document, and the fields must pick
    // up the new ranges on the live panel.
    show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editableDocument(*model).project.edit([&](FramblyProject& edited) {
            AudioClip& changed = edited.audioClips[0];
            changed.sourceDuration = c.source;
            changed.trimStart = c.trimStart;
            changed.trimEnd = c.trimEnd;
            changed.playbackRate = c.rate;
        });
        // The clip's own fadeLimits and both fade fields must give the same upper bound.
        EXPECT_NEAR(clip().fadeLimits().upper, c.fade, 1e-9);
        EXPECT_EQ(panel->trimStartField()->lower(), 0);
        EXPECT_NEAR(panel->trimStartField()->upper(), c.trimStartUpper, 1e-9);
        EXPECT_NEAR(panel->trimEndField()->upper(), c.trimEndUpper, 1e-9);
        for (EditableSecondsField* fade : {panel->fadeInField(), panel->fadeOutField()}) {
            EXPECT_EQ(fade->lower(), 0);
            EXPECT_NEAR(fade->upper(), c.fade, 1e-9);
        }
    }
}

TEST_F(AudioPanelTest, AShorterTrimPullsALongFadeBackIntoTheClip) {
    openWith([](AudioClip& edited) {
        edited.sourceDuration = 10;
        edited.fadeOut = 4;
    });
    show();
    // A 6 s trim end on a 10 s source leaves 4 s, whose half, 2 s, is below the 4 s fade out.
    // Committing with Return clamps the fade in the same edit, so the change is one undo step, not
    // two.
    typeInto(panel->trimEndField()->textBox(), "6");
    QTest::keyClick(panel->trimEndField()->textBox(), Qt::Key_Return);
    EXPECT_EQ(clip().trimEnd, 6);
    EXPECT_EQ(clip().fadeOut, 2) << "half of the 4 s left";
    EXPECT_EQ(panel->fadeOutField()->upper(), 2);
    EXPECT_EQ(undoSteps(), 1u);
}

TEST_F(AudioPanelTest, AVolumeDragIsOneUndoStepAndOneBuildWhileTheMeterFollows) {
    openWith([](AudioClip& edited) { edited.volume = 0.3; });
    // The meter must read this stored 0.9 times the clip's volume, and this is checked on every
    // drag step below.
    model->analysis().audioWaveforms.edit([&](auto& waveforms) {
        // Drawn scaled to its loudest bin; the file itself peaks at 0.9.
        waveforms[clip().id] = {{0.25f, 1.0f, 0.5f}, 0.9f};
    });
    show();
    // The engine's build count before the drag, so the end can check that exactly one build ran
    // for the whole drag.
    const int builds = environment.engine->buildCount;
    ASSERT_FALSE(model->preview().isBuildingPreview());

    DoubleSlider* slider = panel->volumeSlider();
    QPoint at = handleCentre(slider);
    testing::pressMouse(slider, at, Qt::LeftButton);
    double last = clip().volume;
    // Twenty 3-pixel moves to the right. Each one must raise the volume, move the meter and
    // relabel the volume row before the mouse is released.
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        at += QPoint(3, 0);
        testing::moveMouse(slider, at, Qt::LeftButton);
        EXPECT_GT(clip().volume, last);
        last = clip().volume;
        EXPECT_NEAR(panel->peakMeter()->reading().peak, 0.9 * clip().volume, 1e-6);
        // The row shows the volume times 100, rounded to the nearest whole number, followed by a
        // percent sign.
        EXPECT_EQ(panel->volumeRow()->valueLabel()->text(),
                  QString::number(std::nearbyint(clip().volume * 100)) + "%");
    }
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_FALSE(model->preview().isBuildingPreview()) << "no build is asked for while dragging";
    // Release commits the whole drag as one undo step and starts the only build.
    testing::releaseMouse(slider, at, Qt::LeftButton);
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_TRUE(model->preview().isBuildingPreview());
    editor::test::buildUntilResumeSeek(environment);
    EXPECT_EQ(environment.engine->buildCount, builds + 1);
    // Release keeps the value that the last move set; it does not move the volume again.
    EXPECT_DOUBLE_EQ(clip().volume, last);
}

TEST_F(AudioPanelTest, LoweringTheMusicIsOneUndoStepWithABuild) {
    show();
    QCheckBox* ducks = panel->ducksMusicToggle();
    ASSERT_TRUE(ducks->isChecked());
    // The switch starts on. Clicking it turns off ducksMusic on clip 0 only, as one undo step that
    // starts a build, and undo ticks the box again.
    testing::clickMouse(ducks, ducks->rect().center());
    EXPECT_FALSE(clip().ducksMusic);
    EXPECT_TRUE(clip(1).ducksMusic);
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_TRUE(model->preview().isBuildingPreview());
    model->undo();
    EXPECT_TRUE(ducks->isChecked());
}

TEST_F(AudioPanelTest, BeforeAnalysisTheWaveformIsEmptyAndTheMeterAtZero) {
    show();
    EXPECT_TRUE(panel->waveform()->view()->waveform().samples.empty());
    EXPECT_EQ(panel->peakMeter()->reading().peak, 0);

    model->analysis().audioWaveforms.edit([&](auto& waveforms) {
        // Clip 1's entry is set too, so the checks below show that the panel picks its own clip's
        // samples and peak.
        waveforms[clip(1).id] = {{1.0f}, 0.7f};
        waveforms[clip().id] = {{0.2f, 1.0f}, 0.5f};
    });
    EXPECT_EQ(panel->waveform()->view()->waveform(), (Waveform{{0.2f, 1.0f}, std::nullopt, 1}));
    // The meter reads clip 0's file peak of 0.5 times its volume, which is 0.6 in threeOfEach.
    EXPECT_NEAR(panel->peakMeter()->reading().peak, 0.5 * 0.6, 1e-6);
}

// With threeOfEach's scenes the timeline start can reach 12. Once every scene is gone, both bounds
// fall to 0 while the panel stays shown.
TEST_F(AudioPanelTest, WithoutScenesTheTimelineStartIsZeroToZero) {
    show();
    EXPECT_EQ(panel->startField()->upper(), 12);
    editableDocument(*model).project.edit([](FramblyProject& edited) { edited.scenes.clear(); });
    EXPECT_EQ(panel->startField()->lower(), 0);
    EXPECT_EQ(panel->startField()->upper(), 0);
}

// Only clip 2 is missing. The panel of clip 1 hides the banner, clip 2's panel shows it, and
// emptying the set hides it again on the live panel.
TEST_F(AudioPanelTest, TheMissingBannerShowsOnlyForAMissingClip) {
    model->missingMedia().missingAudioIDs.set({project().audioClips[2].id});
    show(1);
    EXPECT_TRUE(panel->missingBanner()->isHidden());
    show(2);
    EXPECT_FALSE(panel->missingBanner()->isHidden());
    model->missingMedia().missingAudioIDs.set({});
    EXPECT_TRUE(panel->missingBanner()->isHidden()) << "gone once a relink found the file";
}

// --- The tab in the inspector column ----------------------------------------------------------

using AudioTabTest = InspectorTabTest<editor::Inspector::audio, AudioPanel>;

TEST_F(AudioTabTest, TheEmptyStateOffersToAddAudio) {
    ASSERT_NE(emptyState(), nullptr);
    EXPECT_EQ(emptyState()->titleLabel()->text(), "No audio selected");
    EXPECT_EQ(emptyState()->noteLabel(), nullptr);
    EXPECT_EQ(emptyState()->button()->text(), "Add Audio…");
    // An empty answer is queued for the file dialog, so clicking the button records one open
    // request, which allows several files, and adds nothing.
    environment.panels->openAnswers.push_back({});
    emptyState()->button()->click();
    ASSERT_EQ(environment.panels->openRequests.size(), 1u);
    EXPECT_TRUE(environment.panels->openRequests[0].allowsMultipleSelection);
}

// The only clip is added and committed as its own step, so the undo below removes it. The tab must
// then clear the selection and bring back the empty state.
TEST_F(AudioTabTest, UndoingTheOnlyClipsCreationShowsTheEmptyState) {
    FramblyProject silent = threeOfEach();
    silent.audioClips.clear();
    open(silent);
    AudioClip added;
    added.path = "/media/gulls.wav";
    added.sourceDuration = 3;
    editableDocument(*model).project.edit(
        [&](FramblyProject& edited) { edited.audioClips.push_back(added); });
    model->commit(true);
    model->selection().selectAudio(added.id);
    // Events are flushed so the tab can react to the selection before the check.
    QCoreApplication::processEvents();
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(panel()->fileName()->text(), "gulls.wav");

    model->undo();
    QCoreApplication::processEvents();
    EXPECT_FALSE(model->selection().selectedAudioIndex().has_value());
    EXPECT_NE(emptyState(), nullptr);
}

// Removing the middle of three clips leaves two, neither with the removed id, as one undo step.
TEST_F(AudioTabTest, RemoveAudioRemovesTheSelectedClip) {
    model->selection().selectAudio(project().audioClips[1].id);
    QCoreApplication::processEvents();
    ASSERT_NE(panel(), nullptr);
    const Uuid removed = project().audioClips[1].id;
    panel()->removeButton()->click();
    QCoreApplication::processEvents();
    ASSERT_EQ(project().audioClips.size(), 2u);
    EXPECT_NE(project().audioClips[0].id, removed);
    EXPECT_NE(project().audioClips[1].id, removed);
    EXPECT_EQ(undoSteps(), 1u);
}

} // namespace
} // namespace norvo::ui::test
