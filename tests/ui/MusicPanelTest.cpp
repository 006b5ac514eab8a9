// The Music tab: the prompt without music and the panel's children in order,
// the lowering group and the banner that come and go, the ranges of the
// seconds fields, the readings, one undo step per slider drag, the waveform
// and meter over the analysed samples, and the buttons' commands.

#include "ui/inspector/MusicPanel.h"
#include "ControlWindow.h"
#include "InspectorFixture.h"
#include "PanelProbes.h"
#include "editor/EditableDocument.h"
#include "support/ui/Mouse.h"
#include "ui/inspector/AudioPeakMeter.h"
#include "ui/inspector/InspectorLayout.h"
#include "ui/inspector/InspectorPanels.h"
#include "ui/inspector/LineLimitedLabel.h"
#include "ui/inspector/MissingMediaBanner.h"
#include "ui/inspector/WaveformCard.h"
#include "ui/widgets/ContentViewState.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/DoubleSlider.h"
#include "ui/widgets/EditableNumberField.h"
#include "ui/widgets/PercentText.h"
#include "ui/widgets/ValueRow.h"
#include "ui/widgets/WaveformView.h"

#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

namespace norvo::ui::test {
namespace {

class MusicPanelTest : public InspectorTest {
protected:
    // The locale goes to the window, and the readings are formatted in it; the default is US
    // English.
    MusicPanel* show(const QLocale& locale = QLocale(QLocale::English, QLocale::UnitedStates)) {
        window = std::make_unique<ControlWindow>(locale);
        panel = window->place(new MusicPanel(*model));
        return panel;
    }
    // Opens the fixture with its music changed by `change`.
    template <class Change> void openWith(Change change) {
        // The fixture project's music is dereferenced, so `change` relies on threeOfEach having
        // music.
        FramblyProject edited = threeOfEach();
        change(*edited.music);
        open(edited);
    }
    // This dereferences the optional music, so it is only valid while the project has music.
    const MusicTrack& music() const { return *project().music; }

    std::unique_ptr<ControlWindow> window;
    MusicPanel* panel = nullptr;
};

// What a child of a panel's stack is, for comparing the order.
QString describeMusicPanelItem(QWidget* child) {
    if (auto* row = qobject_cast<ValueRow*>(child)) {
        // Only rows with a value label gain "=text", as in "row Volume=65%". The seconds rows list
        // their title alone.
        const QString value = row->valueLabel() != nullptr ? "=" + row->valueLabel()->text() : QString();
        return "row " + row->titleLabel()->text() + value;
    }
    if (child->objectName() == "sectionHeader") return "header " + child->accessibleName();
    if (auto* name = qobject_cast<LineLimitedLabel*>(child)) return "name " + name->text();
    if (child->objectName() == "waveformCard") return "waveform";
    if (dynamic_cast<AudioPeakMeter*>(child) != nullptr) return "meter";
    if (auto* banner = qobject_cast<MissingMediaBanner*>(child))
        return "banner " + banner->messageLabel()->text() + " / " + banner->relinkButton()->text();
    if (auto* slider = qobject_cast<DoubleSlider*>(child)) return "slider " + slider->accessibleName();
    if (auto* box = qobject_cast<QCheckBox*>(child)) return "toggle " + box->text();
    if (dynamic_cast<Divider*>(child) != nullptr) return "divider";
    if (child->objectName() == "buttonRow") {
        // A button row becomes one item listing its buttons' titles joined by commas, such as
        // "buttons Detect Beats, Clear".
        QStringList titles;
        for (const QPushButton* button : child->findChildren<QPushButton*>())
            titles << button->text();
        return "buttons " + titles.join(", ");
    }
    if (auto* button = qobject_cast<QPushButton*>(child)) return "button " + button->text();
    if (auto* label = qobject_cast<QLabel*>(child)) return "note " + label->text();
    return child->metaObject()->className();
}

// This walks the panel's items through the shared panelItems helper, naming each with the music
// describer.
QStringList shownChildren(const QWidget* panel) {
    return panelItems(panel, describeMusicPanelItem);
}

// Ducking is turned on and the music is marked missing so that every optional child appears: the
// banner, the ducked row, its slider and the ducking note.
TEST_F(MusicPanelTest, WithEverythingShownTheChildrenComeInOrder) {
    openWith([](MusicTrack& track) {
        track.duckingEnabled = true;
        track.duckingLevel = 0.3;
    });
    model->missingMedia().isMusicMissing.set(true);
    show();
    EXPECT_EQ(shownChildren(panel),
              QStringList({"header Music",
                           "name music.m4a",
                           "waveform",
                           "meter",
                           "banner Music file is missing / Relink Missing Media…",
                           "row Timeline start",
                           "row Trim start",
                           "row Trim end",
                           "row Volume=65%",
                           "slider Volume",
                           "toggle Automatically lower music",
                           "row Ducked volume=30%",
                           "slider Ducked volume",
                           "note Music eases down for clips with \u2018Lower music during this clip\u2019 "
                           "enabled. This follows clip timing, not speech detection, and keeps your fades "
                           "intact.",
                           "row Fade in",
                           "row Fade out",
                           "toggle Loop to fill video",
                           "divider",
                           "header Beat markers",
                           "buttons Detect Beats, Clear",
                           "note Markers appear in the timeline and become snap points.",
                           "buttons Replace…, Remove"}));

    // Clearing the missing flag hides the banner on the same panel, without a rebuild.
    model->missingMedia().isMusicMissing.set(false);
    EXPECT_TRUE(panel->missingBanner()->isHidden());
}

TEST_F(MusicPanelTest, WithoutMusicTheTabShowsOnlyTheTitleTheNoteAndChooseMusic) {
    ContentViewState state;
    // The tab is built through the inspector's panel factory, so its key can be compared before
    // and after the music changes.
    const InspectorPanel tab = inspectorPanel(editor::Inspector::music, *model, state);
    const QString withMusic = tab.key();
    editableDocument(*model).project.edit([](FramblyProject& edited) { edited.music.reset(); });
    // The key changes when the music goes, which is what makes the column build the tab again as
    // the prompt.
    EXPECT_NE(tab.key(), withMusic) << "the column builds the tab again";

    window = std::make_unique<ControlWindow>();
    QWidget* prompt = window->place(tab.build());
    ASSERT_TRUE(qobject_cast<MusicPrompt*>(prompt));
    EXPECT_EQ(shownChildren(prompt),
              QStringList({"header Music", "note Add one music track beneath the complete sequence.",
                           "button Choose Music…"}));

    // An empty answer is queued for the open request that the click makes, so the request is
    // served without a file.
    environment.panels->openAnswers.push_back({});
    qobject_cast<MusicPrompt*>(prompt)->chooseButton()->click();
    ASSERT_EQ(environment.panels->openRequests.size(), 1u) << "Choose Music asks for a file";

    editableDocument(*model).project.edit([](FramblyProject& edited) { edited.music = MusicTrack{}; });
    // Restoring music gives back the original key, and building the tab yields the full panel
    // again; the unique_ptr deletes that built widget.
    EXPECT_EQ(tab.key(), withMusic);
    EXPECT_TRUE(qobject_cast<MusicPanel*>(std::unique_ptr<QWidget>(tab.build()).get()));
}

// The level is set to 0.4 with ducking off, so showing the group must read the stored level rather
// than a default.
TEST_F(MusicPanelTest, LoweringAddsThreeChildrenAndTakesThemAwayKeepingTheLevel) {
    openWith([](MusicTrack& track) { track.duckingLevel = 0.4; });
    show();
    const QStringList without = shownChildren(panel);
    panel->loweringToggle()->click();
    EXPECT_TRUE(music().duckingEnabled);
    const QStringList with = shownChildren(panel);
    // Turning lowering on adds exactly three children right after the toggle: the ducked volume
    // row, its slider and the note.
    ASSERT_EQ(with.size(), without.size() + 3);
    const auto toggle = with.indexOf("toggle Automatically lower music");
    EXPECT_EQ(with[toggle + 1], "row Ducked volume=40%");
    EXPECT_EQ(with[toggle + 2], "slider Ducked volume");
    EXPECT_TRUE(with[toggle + 3].startsWith("note Music eases down"));

    panel->loweringToggle()->click();
    EXPECT_FALSE(music().duckingEnabled);
    EXPECT_EQ(shownChildren(panel), without);
    // Turning lowering off hides those three children but keeps the stored level of 0.4. The two
    // clicks make two undo steps.
    EXPECT_DOUBLE_EQ(music().duckingLevel, 0.4);
    EXPECT_EQ(undoSteps(), 2u);
}

TEST_F(MusicPanelTest, ClearIsOffWithoutMarkersAndDetectStaysOn) {
    show();
    EXPECT_FALSE(panel->clearBeatsButton()->isEnabled());
    EXPECT_TRUE(panel->detectBeatsButton()->isEnabled());

    // The markers are added by an edit, not through the panel, yet Clear becomes enabled at once.
    editableDocument(*model).project.edit([](FramblyProject& edited) { edited.beatMarkers = {1, 2.5}; });
    EXPECT_TRUE(panel->clearBeatsButton()->isEnabled());
    panel->clearBeatsButton()->click();
    EXPECT_TRUE(project().beatMarkers.empty());
    EXPECT_FALSE(panel->clearBeatsButton()->isEnabled());
    EXPECT_TRUE(panel->detectBeatsButton()->isEnabled());
}

TEST_F(MusicPanelTest, SecondsFieldsRanges) {
    struct Case {
        const char* name;
        double source, trimStart, trimEnd;
        bool scenes;
        double trimStartUpper, trimEndUpper, startUpper;
    };
    // The cases fit upper = source − other trim − 0.05, floored at 0. For example, 30 − 5 − 0.05 =
    // 24.95, and with a 10 s start trim 30 − 10 − 0.05 = 19.95. A 0.03 s source gives a negative
    // value, so the bound is 0. The start's upper bound is 12 with the fixture's scenes and 0 with
    // none.
    const Case cases[] = {
        {"5 s cut at the end of 30 s", 30, 0, 5, true, 24.95, 29.95, 12},
        {"both trims", 30, 10, 5, true, 24.95, 19.95, 12},
        {"a source shorter than what must remain", 0.03, 0, 0, true, 0, 0, 12},
        {"no scenes", 30, 0, 0, false, 29.95, 29.95, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FramblyProject edited = threeOfEach();
        edited.music->sourceDuration = c.source;
        edited.music->trimStart = c.trimStart;
        edited.music->trimEnd = c.trimEnd;
        // Without scenes the timeline start can only be 0, while the trims still follow the
        // source.
        if (!c.scenes) edited.scenes.clear();
        open(edited);
        show();
        EXPECT_EQ(panel->startField()->lower(), 0);
        EXPECT_DOUBLE_EQ(panel->startField()->upper(), c.startUpper);
        EXPECT_EQ(panel->trimStartField()->lower(), 0);
        EXPECT_DOUBLE_EQ(panel->trimStartField()->upper(), c.trimStartUpper);
        EXPECT_DOUBLE_EQ(panel->trimEndField()->upper(), c.trimEndUpper);
        EXPECT_EQ(panel->fadeInField()->upper(), 10) << "fades reach 10 s whatever the music's length";
        EXPECT_EQ(panel->fadeOutField()->upper(), 10);
    }
}

TEST_F(MusicPanelTest, ATrimTypedPastItsRangeStopsAtTheRangeAndMovesTheOtherRange) {
    openWith([](MusicTrack& track) {
        track.sourceDuration = 30;
        track.trimEnd = 5;
    });
    show();
    // Typing 40 is clamped to the trim start's upper bound, 30 − 5 − 0.05 = 24.95.
    typeInto(panel->trimStartField()->textBox(), "40");
    // Moving focus away commits the typed text. Until then the track is unchanged.
    window->focusElsewhere();
    EXPECT_DOUBLE_EQ(music().trimStart, 24.95);
    // The trim end's bound then shrinks to 30 − 24.95 − 0.05, which is about 5, so the two trims
    // cannot overlap.
    EXPECT_DOUBLE_EQ(panel->trimEndField()->upper(), 30 - 24.95 - 0.05);
    EXPECT_EQ(undoSteps(), 1u);
}

TEST_F(MusicPanelTest, ReadingsFollowTheLocale) {
    struct Case {
        QLocale locale;
        double volume, ducked;
        const char* volumeText;
        const char* duckedText;
    };
    // The last case shows where halfway values land: a volume of 0.655 reads 66% and a ducked
    // level of 0.125 reads 12%.
    const Case cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), 0.65, 0.25, "65%", "25%"},
        {QLocale(QLocale::English, QLocale::UnitedStates), 1, 0, "100%", "0%"},
        {QLocale(QLocale::English, QLocale::UnitedStates), 0.655, 0.125, "66%", "12%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volumeText);
        openWith([&](MusicTrack& track) {
            track.volume = c.volume;
            track.duckingLevel = c.ducked;
            track.duckingEnabled = true;
        });
        show(c.locale);
        EXPECT_EQ(panel->volumeRow()->valueLabel()->text(), QString::fromUtf8(c.volumeText));
        EXPECT_EQ(panel->duckedVolumeRow()->valueLabel()->text(), QString::fromUtf8(c.duckedText));
    }
}

TEST_F(MusicPanelTest, ADragOfEitherSliderIsOneUndoStepWhileTheReadingFollows) {
    openWith([](MusicTrack& track) {
        track.volume = 0.3;
        track.duckingEnabled = true;
        track.duckingLevel = 0.3;
    });
    show();
    struct Slider {
        DoubleSlider* slider;
        // The member pointer picks which MusicTrack field each slider writes, so one loop checks
        // both sliders.
        double MusicTrack::*field;
        ValueRow* row;
    };
    const Slider sliders[] = {
        {panel->volumeSlider(), &MusicTrack::volume, panel->volumeRow()},
        {panel->duckedVolumeSlider(), &MusicTrack::duckingLevel, panel->duckedVolumeRow()}};
    std::size_t steps = 0;
    for (const Slider& s : sliders) {
        SCOPED_TRACE(s.slider->accessibleName().toStdString());
        QPoint at = handleCentre(s.slider);
        testing::pressMouse(s.slider, at, Qt::LeftButton);
        // `last` starts at the stored value, so each one-pixel move must raise the field above the
        // previous reading.
        double last = music().*s.field;
        for (int i = 0; i < 20; ++i) {
            at += QPoint(1, 0);
            testing::moveMouse(s.slider, at, Qt::LeftButton);
            EXPECT_GT(music().*s.field, last);
            last = music().*s.field;
        }
        EXPECT_EQ(s.row->valueLabel()->text(),
                  wholePercent(last, QLocale(QLocale::English, QLocale::UnitedStates)));
        // The count still equals the steps from earlier sliders: nothing is recorded until the
        // button is released.
        EXPECT_EQ(undoSteps(), steps);
        testing::releaseMouse(s.slider, at, Qt::LeftButton);
        // Release adds exactly one step and keeps the last dragged value.
        EXPECT_EQ(undoSteps(), ++steps);
        EXPECT_DOUBLE_EQ(music().*s.field, last);
    }
}

TEST_F(MusicPanelTest, WaveformAndMeterShowTheAnalysedSamplesAtTheVolume) {
    show();
    EXPECT_TRUE(panel->waveform()->view()->waveform().samples.empty());
    EXPECT_EQ(panel->peakMeter()->reading().peak, 0);
    // The card is 58 px high and spans the panel less its padding on each side.
    EXPECT_EQ(panel->waveform()->height(), 58);
    EXPECT_EQ(panel->waveform()->width(), panel->width() - 2 * InspectorLayout::panelPadding)
        << "as wide as the panel";

    model->analysis().musicWaveform.set({{0.25f, 1.0f, 0.5f}, 0.8f});
    // The view takes the samples, with an empty second field and 1 as the third.
    EXPECT_EQ(panel->waveform()->view()->waveform(), (Waveform{{0.25f, 1.0f, 0.5f}, std::nullopt, 1}));
    // The meter shows the analysed peak scaled by the track volume: 0.8 × 0.65 = 0.52.
    EXPECT_NEAR(panel->peakMeter()->reading().peak, 0.8 * 0.65, 1e-6);

    // A file may hold a louder volume than the slider sets.
    editableDocument(*model).project.edit([](FramblyProject& edited) { edited.music->volume = 1.5; });
    // At volume 1.5 the peak is 0.8 × 1.5 = 1.2, which reads as clipping.
    EXPECT_NEAR(panel->peakMeter()->reading().peak, 0.8 * 1.5, 1e-6);
    EXPECT_TRUE(panel->peakMeter()->reading().isClipping());
}

TEST_F(MusicPanelTest, ButtonsCallTheirCommands) {
    model->missingMedia().isMusicMissing.set(true);
    show();
    // A nullopt answer cancels the folder request, so only the request count is checked.
    environment.panels->folderAnswers.push_back(std::nullopt);
    panel->missingBanner()->relinkButton()->click();
    EXPECT_EQ(environment.panels->folderRequests.size(), 1u) << "relinking asks for a folder";

    environment.panels->openAnswers.push_back({});
    panel->replaceButton()->click();
    EXPECT_EQ(environment.panels->openRequests.size(), 1u) << "Replace chooses music";
    EXPECT_TRUE(project().music.has_value()) << "cancelled: the music stays";

    editableDocument(*model).project.edit([](FramblyProject& edited) { edited.beatMarkers = {3}; });
    panel->removeButton()->click();
    // Remove drops the music, but the beat markers stay in the project.
    EXPECT_FALSE(project().music.has_value());
    EXPECT_EQ(project().beatMarkers, std::vector<double>({3})) << "the markers stay";
}

// A long file name keeps to its two lines, broken inside a word where it must.
TEST(LineLimitedLabelTest, NamesKeepToTheirLines) {
    testing::ensureWidgetApplication();
    LineLimitedLabel label(MusicPanel::nameLines);
    const QFontMetrics metrics(label.font());
    // The width is the wider of two ten-letter words, so each of them fits one line and the long
    // unbroken name cannot.
    const int width = std::max(metrics.horizontalAdvance(QStringLiteral("abcdefghij")),
                               metrics.horizontalAdvance(QStringLiteral("klmnopqrst")));
    struct Case {
        QString text;
        QStringList lines; // "…": elided there; "^": the text's beginning, broken inside a word
    };
    const Case cases[] = {
        {"song.mp3", {"song.mp3"}},
        {"abc def", {"abc def"}},
        {"abcdefghij klmnopqrst", {"abcdefghij", "klmnopqrst"}},
        {"abcdefghijklmnopqrstuvwxyz0123456789.mp3", {"^", "…"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        label.setText(c.text);
        const QStringList shown = label.shownLines(width);
        ASSERT_EQ(shown.size(), c.lines.size());
        for (qsizetype i = 0; i < shown.size(); ++i) {
            // Every shown line must fit the width, whether it is whole, broken inside a word or
            // elided.
            EXPECT_LE(metrics.horizontalAdvance(shown[i]), width);
            if (c.lines[i] == "…") {
                EXPECT_TRUE(shown[i].endsWith(u'…')) << shown[i].toStdString();
            } else if (c.lines[i] == "^") {
                // A name with no break point fills its first line with the beginning of the text,
                // broken inside the word, and the last line ends in an ellipsis.
                EXPECT_TRUE(!shown[i].isEmpty() && c.text.startsWith(shown[i])) << shown[i].toStdString();
            } else {
                EXPECT_EQ(shown[i], c.lines[i]);
            }
        }
    }
}

} // namespace
} // namespace norvo::ui::test
