// The transport bar: each control reaches the model, and icons, help texts,
// enabled states, the timecode and the format text follow the model.

#include "editor/commands/queries/Predicates.h"
#include "support/ui/Mouse.h"
#include "ui/TimelinePaneFixture.h"
#include "ui/timeline/TimecodeText.h"

#include <QAction>
#include <QLabel>
#include <QLocale>
#include <QToolButton>

#include <optional>
#include <string>
#include <vector>

namespace norvo::ui::test {
namespace {

using TransportBarTest = TimelinePaneTest;

// Reads the button's "iconName" dynamic property as a string rather than comparing QIcon images.
// If no such property was set, QVariant::toString gives an empty string, so an unnamed icon fails
// the comparisons instead of crashing.
QString iconOf(const QToolButton* button) {
    return button->property("iconName").toString();
}

// Clicks at the centre of the button's own rect, in the button's coordinates, so the click lands
// on the button whatever its position in the bar.
void click(QToolButton* button) {
    testing::clickMouse(button, button->rect().center());
}

// Clicking Play starts playback, calls the player stub once, and swaps the icon, help text and
// accessible name to the pause versions. Stop ends playback, moves the playhead back to 0 and
// restores the play versions. The timecode reads the playhead over the total length.
TEST_F(TransportBarTest, PlayPauseTogglesPlaybackAndStopReturnsToTheStart) {
    setScenes({editor::test::video(8)});
    loadPlayer(8);
    QToolButton* playPause = bar()->playPauseButton();
    EXPECT_EQ(iconOf(playPause), "play.fill");
    EXPECT_EQ(playPause->toolTip(), "Play from the current position (Space)");
    EXPECT_EQ(playPause->accessibleName(), "Play from current position");

    click(playPause);
    EXPECT_TRUE(model->playback().isPlaying());
    EXPECT_EQ(environment.player->playCount, 1);
    EXPECT_EQ(iconOf(playPause), "pause.fill");
    EXPECT_EQ(playPause->toolTip(), "Pause playback (Space)");
    EXPECT_EQ(playPause->accessibleName(), "Pause playback");

    // At 3.4 s the timecode shows 0:03: whole seconds of the playhead, then the project's 8-second
    // total.
    model->playback().playhead.set(3.4);
    EXPECT_EQ(bar()->timecode()->text(), "0:03 / 0:08");
    click(bar()->stopButton());
    EXPECT_FALSE(model->playback().isPlaying());
    EXPECT_EQ(bar()->timecode()->text(), "0:00 / 0:08");
    EXPECT_EQ(iconOf(playPause), "play.fill");
    EXPECT_EQ(playPause->toolTip(), "Play from the current position (Space)");
}

// Two 4-second scenes give boundaries at 0, 4 and 8. A boundary closer than 0.02 s to the playhead
// is skipped. From 4.01, Previous goes past 4 to 0; from 4.03 it stops at 4. From 3.99, Next goes
// past 4 to 8. At either end the playhead stays where it is.
TEST_F(TransportBarTest, BoundaryButtonsSkipABoundaryWithinTwoHundredthsAndStopAtTheEnds) {
    setScenes({editor::test::video(4), editor::test::video(4)}); // boundaries 0, 4, 8
    struct Case {
        double playhead;
        bool next;
        double expected;
    };
    const Case cases[] = {
        {4.01, false, 0}, {4.01, true, 8}, {4.03, false, 4}, {3.99, true, 8},
        {8, true, 8},     {0, false, 0},   {2, true, 4},
    };
    // Each case sets the playhead first, so no case depends on where the previous click left it.
    for (const Case& c : cases) {
        model->playback().playhead.set(c.playhead);
        click(c.next ? bar()->nextBoundaryButton() : bar()->previousBoundaryButton());
        EXPECT_DOUBLE_EQ(model->playback().playhead(), c.expected)
            << (c.next ? "next" : "previous") << " from " << c.playhead;
    }
}

// One step is 1/30 s. Forward once and back twice ends one frame before the 1-second start.
// EXPECT_NEAR is needed because 1/30 has no exact binary value.
TEST_F(TransportBarTest, FrameStepsMoveOneFrameOfTheProjectsRate) {
    setScenes({editor::test::video(4)}); // 30 frames a second
    model->playback().playhead.set(1);
    click(bar()->nextFrameButton());
    EXPECT_NEAR(model->playback().playhead(), 1 + 1.0 / 30, 1e-9);
    click(bar()->previousFrameButton());
    click(bar()->previousFrameButton());
    EXPECT_NEAR(model->playback().playhead(), 1 - 1.0 / 30, 1e-9);
}

TEST_F(TransportBarTest, ZoomButtonsAreDisabledAtTheBoundsAndFitUsesTheMeasuredViewport) {
    setScenes({editor::test::video(10)});
    struct Case {
        double scale;
        bool zoomsOut;
        bool zoomsIn;
    };
    // The scale range is 36 to 240 points a second. At 36 only zoom in is enabled; at 240 only
    // zoom out. One point inside either bound enables both.
    for (const Case& c :
         {Case{36, false, true}, Case{240, true, false}, Case{37, true, true}, Case{239, true, true}}) {
        model->playback().timelineScale.set(c.scale);
        EXPECT_EQ(bar()->zoomOutButton()->isEnabled(), c.zoomsOut) << c.scale;
        EXPECT_EQ(bar()->zoomInButton()->isEnabled(), c.zoomsIn) << c.scale;
    }
    model->playback().timelineScale.set(37);
    // From 37, zoom out is clamped to the 36 bound, which then disables the button. Zooming in
    // from 36 lands on 54.
    click(bar()->zoomOutButton());
    EXPECT_DOUBLE_EQ(model->playback().timelineScale(), 36);
    EXPECT_FALSE(bar()->zoomOutButton()->isEnabled());
    click(bar()->zoomInButton());
    EXPECT_DOUBLE_EQ(model->playback().timelineScale(), 54);

    // The pane measured its visible width: 1228 points, 1200 for 10 s.
    ASSERT_DOUBLE_EQ(state.timelineViewportWidth(), 1228);
    // Fit picks 120 points a second: 10 s at 120 is 1200 points, which fits in the measured 1228.
    click(bar()->fitButton());
    EXPECT_DOUBLE_EQ(model->playback().timelineScale(), 120);
    // Before the timeline was measured, fit leaves the zoom alone.
    state.timelineViewportWidth.set(0);
    model->playback().timelineScale.set(72);
    // With the viewport width at 0, fit has nothing to measure against, so the scale stays at 72.
    click(bar()->fitButton());
    EXPECT_DOUBLE_EQ(model->playback().timelineScale(), 72);
}

// The text rounds the playhead to whole seconds: 1234.5 s is 20 min 34.5 s and shows 20:35. It is
// not clamped to the 3:20 total. The accessible value and description give the seconds to three
// decimals, using the locale's grouping and decimal separators: "1,234.500" in US English,
// "1.234,500" in German.
TEST_F(TransportBarTest, TimecodeReadsMinutesAndSecondsWithThePlayheadAsItsValue) {
    setScenes({editor::test::video(200)});
    struct Case {
        QLocale locale;
        double playhead;
        QString text;
        QString value;
    };
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    const Case cases[] = {
        {english, 65.25, "1:05 / 3:20", "65.250"},      {english, 0, "0:00 / 3:20", "0.000"},
        {english, 1234.5, "20:35 / 3:20", "1,234.500"}, {german, 65.25, "1:05 / 3:20", "65,250"},
        {german, 1234.5, "20:35 / 3:20", "1.234,500"},
    };
    for (const Case& c : cases) {
        // The locale is set before the playhead, so the text rebuilt for the new playhead already
        // uses it.
        bar()->timecode()->setLocale(c.locale);
        model->playback().playhead.set(c.playhead);
        EXPECT_EQ(bar()->timecode()->text(), c.text) << c.playhead;
        EXPECT_EQ(bar()->timecode()->accessibilityValue(), c.value) << c.playhead;
        EXPECT_EQ(bar()->timecode()->accessibleDescription(), c.value) << c.playhead;
    }
    EXPECT_EQ(bar()->timecode()->objectName(), "transport.timecode");
}

// The text is the canvas name, its aspect ratio and the export resolution, joined by middle dots.
// Only the social4K preset shows 4K; the high-quality and small-file presets both show 1080p.
TEST_F(TransportBarTest, FormatTextNamesTheCanvasAndFourKOnlyForTheFourKPreset) {
    struct Case {
        CanvasPreset canvas;
        ExportPreset preset;
        QString text;
    };
    const Case cases[] = {
        {CanvasPreset::portrait, ExportPreset::social1080, "Portrait \u00B7 9:16 \u00B7 1080p"},
        {CanvasPreset::landscape, ExportPreset::social4K, "Landscape \u00B7 16:9 \u00B7 4K"},
        {CanvasPreset::square, ExportPreset::highQuality, "Square \u00B7 1:1 \u00B7 1080p"},
        {CanvasPreset::portraitFourFive, ExportPreset::smallFile, "Portrait \u00B7 4:5 \u00B7 1080p"},
    };
    // Each case loads a fresh project with one 3-second video, so only canvas and export preset
    // differ between cases.
    for (const Case& c : cases) {
        FramblyProject project = editor::AppModel::emptyProject();
        project.scenes = {editor::test::video(3)};
        project.canvas = c.canvas;
        project.exportPreset = c.preset;
        setProject(project);
        EXPECT_EQ(bar()->formatText()->text(), c.text);
    }
}

// The menu starts with half resolution checked. Triggering full updates the model, stores "full"
// under the preview quality key, moves the single checkmark and rewrites the button's help text.
TEST_F(TransportBarTest, PreviewResolutionMenuChoosesOneQualityAndStoresIt) {
    EXPECT_TRUE(bar()->halfResolutionAction()->isChecked());
    EXPECT_EQ(bar()->resolutionButton()->toolTip(),
              "Preview at half resolution. Export resolution is unchanged.");
    EXPECT_EQ(bar()->resolutionButton()->accessibleName(), "Preview resolution");

    bar()->fullResolutionAction()->trigger();
    EXPECT_EQ(model->preview().previewQuality(), editor::PreviewQuality::full);
    EXPECT_EQ(environment.settings->string(editor::Preview::previewQualityKey), "full");
    EXPECT_TRUE(bar()->fullResolutionAction()->isChecked());
    EXPECT_FALSE(bar()->halfResolutionAction()->isChecked());
    EXPECT_EQ(bar()->resolutionButton()->toolTip(),
              "Preview at full resolution. Export resolution is unchanged.");

    // A change made elsewhere moves the checkmark back.
    model->preview().previewQuality.set(editor::PreviewQuality::half);
    EXPECT_TRUE(bar()->halfResolutionAction()->isChecked());
    EXPECT_FALSE(bar()->fullResolutionAction()->isChecked());
}

// Split needs a selection with the playhead strictly inside it: at the video's own start it is
// off, while freezing there is still allowed. The photo spans 4 to 6, so at 5 it splits but never
// freezes. Exporting or loading disables both buttons.
TEST_F(TransportBarTest, SplitAndFreezeFollowWhatTheModelAllows) {
    setScenes({editor::test::video(4), editor::test::photo(2)});
    const Uuid video = model->document().project().scenes[0].id;
    const Uuid photo = model->document().project().scenes[1].id;
    struct Case {
        std::string name;
        std::optional<Uuid> selected;
        double playhead;
        bool exporting;
        bool loading;
        bool splits;
        bool freezes;
    };
    const Case cases[] = {
        {"nothing selected", std::nullopt, 2, false, false, false, false},
        {"video inside", video, 2, false, false, true, true},
        {"video at its start", video, 0, false, false, false, true},
        {"photo", photo, 5, false, false, true, false},
        {"video while exporting", video, 2, true, false, false, false},
        {"video while loading", video, 2, false, true, false, false},
    };
    for (const Case& c : cases) {
        // The second argument names the same scene as primary, or none when nothing is selected.
        model->selection().setSceneSelection(c.selected ? std::set<Uuid>{*c.selected} : std::set<Uuid>{},
                                             c.selected);
        model->playback().playhead.set(c.playhead);
        model->exportState().isExporting.set(c.exporting);
        // Declared inside the loop, the optional scope is destroyed at the end of each case. Only
        // the loading case creates one, so it cannot affect later cases.
        std::optional<editor::LoadingScope> loading;
        if (c.loading) loading = model->status().beginLoading();
        EXPECT_EQ(bar()->splitButton()->isEnabled(), c.splits) << c.name;
        EXPECT_EQ(bar()->freezeFrameButton()->isEnabled(), c.freezes) << c.name;
        // Checking against Predicates as well keeps the buttons in step with the same rules the
        // commands use, not only with the expected values above.
        EXPECT_EQ(bar()->splitButton()->isEnabled(), editor::Predicates(*model).canSplitSelection())
            << c.name;
        EXPECT_EQ(bar()->freezeFrameButton()->isEnabled(), editor::Predicates(*model).canFreezeFrame())
            << c.name;
    }
}

// Splitting the 4-second video at 1.5 s leaves two scenes; the second begins 1.5 s into the
// source.
TEST_F(TransportBarTest, SplitButtonSplitsTheSelectedSceneAtThePlayhead) {
    setScenes({editor::test::video(4)});
    model->selection().setSceneSelection({model->document().project().scenes[0].id}, std::nullopt);
    model->playback().playhead.set(1.5);
    click(bar()->splitButton());
    ASSERT_EQ(model->document().project().scenes.size(), 2u);
    EXPECT_DOUBLE_EQ(model->document().project().scenes[1].trimStart, 1.5);
}

// Each case pairs a checkable button with its observed flag and settings key. A click flips the
// flag, the button's checked state and the stored boolean together.
TEST_F(TransportBarTest, TogglesStayPressedWhileTheirSettingIsOn) {
    editor::UserSettings& settings = model->settings();
    struct Case {
        QToolButton* toggle;
        editor::Observed<bool>* flag;
        const char* key;
    };
    const Case cases[] = {
        {bar()->snappingToggle(), &settings.snappingEnabled, editor::UserSettings::snappingKey},
        {bar()->loopToggle(), &settings.isLoopPlayback, editor::UserSettings::loopPlaybackKey},
        {bar()->safeAreaToggle(), &settings.showsSafeArea, editor::UserSettings::safeAreaKey},
    };
    for (const Case& c : cases) {
        const bool was = (*c.flag)();
        EXPECT_TRUE(c.toggle->isCheckable()) << c.key;
        EXPECT_EQ(c.toggle->isChecked(), was) << c.key;
        click(c.toggle);
        EXPECT_EQ((*c.flag)(), !was) << c.key;
        EXPECT_EQ(c.toggle->isChecked(), !was) << c.key;
        EXPECT_EQ(environment.settings->boolean(QString::fromLatin1(c.key)), !was) << c.key;
        // Set elsewhere, the toggle follows.
        c.flag->set(was);
        EXPECT_EQ(c.toggle->isChecked(), was) << c.key;
    }
}

// The second press at 2.52 is within 0.03 s of the marker at 2.5, so it adds nothing and one
// marker remains.
TEST_F(TransportBarTest, BeatMarkerButtonAddsAMarkerAtThePlayheadOnce) {
    setScenes({editor::test::video(8)});
    model->playback().playhead.set(2.5);
    click(bar()->beatMarkerButton());
    model->playback().playhead.set(2.52); // within 0.03 s of the first
    click(bar()->beatMarkerButton());
    EXPECT_EQ(model->document().project().beatMarkers, std::vector<double>{2.5});
}

// Help texts name Ctrl where the keys are Ctrl's; the accessible name is the
// label where one is given, else the help.
TEST_F(TransportBarTest, ItemsCarryTheirHelpAccessibleNamesAndIcons) {
    // Each row gives a control's object name, icon name, help text and accessible name. Where the
    // help text carries a shortcut or longer wording, the accessible name is often a shorter
    // label.
    struct Case {
        QToolButton* button;
        QString objectName;
        QString icon;
        QString help;
        QString name;
    };
    const Case cases[] = {
        {bar()->stopButton(), "transport.stop", "stop.fill", "Stop playback and return to the beginning",
         "Stop playback and return to beginning"},
        {bar()->previousBoundaryButton(), "transport.previous-boundary", "backward.end.fill",
         "Previous scene boundary (\u2191)", "Previous scene boundary (\u2191)"},
        {bar()->previousFrameButton(), "transport.previous-frame", "backward.frame.fill",
         "Previous frame (\u2190)", "Previous frame (\u2190)"},
        {bar()->nextFrameButton(), "transport.next-frame", "forward.frame.fill", "Next frame (\u2192)",
         "Next frame (\u2192)"},
        {bar()->freezeFrameButton(), "transport.freeze-frame", "photo.badge.plus",
         "Create a two-second freeze frame at the playhead",
         "Create a two-second freeze frame at the playhead"},
        {bar()->nextBoundaryButton(), "transport.next-boundary", "forward.end.fill",
         "Next scene boundary (\u2193)", "Next scene boundary (\u2193)"},
        {bar()->splitButton(), "transport.split", "scissors",
         "Split the selected clip or text at the playhead (Ctrl+B)", "Split selected item at playhead"},
        {bar()->resolutionButton(), "preview.resolution", "display",
         "Preview at half resolution. Export resolution is unchanged.", "Preview resolution"},
        {bar()->snappingToggle(), "transport.snapping", "arrow.left.and.right",
         "Snap moved items to scene boundaries", "Timeline snapping"},
        {bar()->loopToggle(), "transport.loop", "repeat", "Loop playback when it reaches the end",
         "Loop playback"},
        {bar()->safeAreaToggle(), "transport.safe-area", "rectangle.dashed",
         "Show the safe area for the selected canvas format", "Show safe area"},
        {bar()->beatMarkerButton(), "transport.beat-marker", "metronome", "Add a beat marker at the playhead",
         "Add beat marker at playhead"},
        {bar()->fitButton(), "transport.fit", "arrow.up.left.and.arrow.down.right",
         "Fit the complete project in the timeline", "Fit complete project"},
        {bar()->zoomOutButton(), "transport.zoom-out", "minus.magnifyingglass",
         "Zoom out timeline (Ctrl+\u2212)", "Zoom out timeline"},
        {bar()->zoomInButton(), "transport.zoom-in", "plus.magnifyingglass", "Zoom in timeline (Ctrl++)",
         "Zoom in timeline"},
    };
    // findChild returns the first descendant with the name. Getting this same button back shows no
    // earlier widget in the bar shares its object name.
    for (const Case& c : cases) {
        EXPECT_EQ(c.button->objectName(), c.objectName);
        EXPECT_EQ(iconOf(c.button), c.icon) << c.objectName.toStdString();
        // A non-empty icon name alone does not prove an image was found; this checks the button
        // actually has one.
        EXPECT_FALSE(c.button->icon().isNull()) << c.objectName.toStdString();
        EXPECT_EQ(c.button->toolTip(), c.help) << c.objectName.toStdString();
        EXPECT_EQ(c.button->accessibleName(), c.name) << c.objectName.toStdString();
        EXPECT_EQ(bar()->findChild<QToolButton*>(c.objectName), c.button);
    }
}

// The bar is 44 points high with an 18-point inset at both ends. The play button, timecode and
// format text are centred within one point of y = 22. The timecode ends before the toggles begin.
TEST_F(TransportBarTest, RowIsFortyFourHighWithTheTogglesAndFormatAtTheRightEdge) {
    EXPECT_EQ(bar()->height(), 44);
    const int right = bar()->width() - 18;
    EXPECT_EQ(bar()->formatText()->geometry().right() + 1, right);
    EXPECT_LT(bar()->timecode()->geometry().right(), bar()->snappingToggle()->mapTo(bar(), QPoint()).x());
    EXPECT_EQ(bar()->snappingToggle()->size(), QSize(32, 28));
    EXPECT_EQ(bar()->zoomInButton()->size(), QSize(30, 28));
    EXPECT_EQ(bar()->playPauseButton()->geometry().left(), 18);
    for (QWidget* item :
         {static_cast<QWidget*>(bar()->playPauseButton()), static_cast<QWidget*>(bar()->timecode()),
          static_cast<QWidget*>(bar()->formatText())})
        EXPECT_NEAR(item->mapTo(bar(), item->rect().center()).y(), 22, 1) << item->objectName().toStdString();
}

// The playhead moves 20 times a second while playing: it reaches the
// timecode and nothing is laid out again.
TEST_F(TransportBarTest, PlayheadChangesRepaintTheTimecodeWithoutLayingOutThePane) {
    setScenes({editor::test::video(200)});
    // LayoutRequest events are counted on the pane, the bar, the timecode, the timeline and its
    // content. A changed timecode text must cause none of them.
    EventCounter layouts(QEvent::LayoutRequest);
    for (QWidget* widget :
         {static_cast<QWidget*>(pane.get()), static_cast<QWidget*>(bar()),
          static_cast<QWidget*>(bar()->timecode()), static_cast<QWidget*>(timeline()), timeline()->content()})
        layouts.watch(widget);
    // Two hundred steps of 0.05 s from 55 s end at 64.95 s, which rounds to 1:05. Settling after
    // each step delivers any posted layout request, so it would be counted.
    for (int step = 0; step < 200; ++step) {
        model->playback().playhead.set(step * 0.05 + 55);
        testing::settle();
    }
    EXPECT_EQ(bar()->timecode()->text(), "1:05 / 3:20");
    EXPECT_EQ(layouts.count, 0);
}

} // namespace
} // namespace norvo::ui::test
