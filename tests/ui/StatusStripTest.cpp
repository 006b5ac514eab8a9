// The one line of status under the canvas: export, background build,
// voice-over recording, status message.

#include "CanvasFixture.h"

#include "editor/commands/session/ProjectFiles.h"
#include "editor/commands/work/VoiceOverRecording.h"
#include "engine/build/BuiltVideo.h"
#include "support/ui/Mouse.h"
#include "ui/canvas/BuildingPreviewCard.h"
#include "ui/canvas/StatusStrip.h"
#include "ui/widgets/PercentText.h"

#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <cmath>
#include <limits>

namespace norvo::ui::test {
namespace {

using editor::ExportPhase;

// Finds the strip's parts by object name. When no child has the name, part records a failure that
// names it.
class StatusStripTest : public CanvasTest {
protected:
    StatusStrip* strip() const { return view->editor()->statusStrip(); }
    // T defaults to QWidget so that shows() can look up any part without naming its class.
    template <class T = QWidget> T* part(const char* name) const {
        T* found = strip()->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QString text(const char* name) const { return part<QLabel>(name)->text(); }
    // isVisible() is true only when the part and all its ancestors are shown, so a hidden line
    // also hides its children.
    bool shows(const char* name) const { return part(name)->isVisible(); }
    // Which lines show, in the strip's order: export, build, recording, message.
    std::array<bool, 4> lines() const {
        // The opening-project line is not among these four, so while a project opens all four read
        // false.
        return {shows("canvas.status-strip.export"), shows("canvas.status-strip.preview"),
                shows("canvas.status-strip.recording"), shows("canvas.status-strip.message")};
    }

    // Phase and progress are set before isExporting, so they are already in place when the export
    // is switched on.
    void export_(ExportPhase phase, double progress) {
        model->exportState().exportPhase.set(phase);
        model->exportState().exportProgress.set(progress);
        model->exportState().isExporting.set(true);
    }
    void startRecording() {
        editor::VoiceOverRecording(*model).toggleVoiceOver();
        environment.settle();
        ASSERT_TRUE(model->voiceOver().isRecordingVoice());
    }
    // The player is given a current item before the build starts, which puts the build on the
    // strip rather than on the building card.
    void buildWithItem() {
        environment.player->replaceCurrentItem(std::make_shared<engine::BuiltVideo>());
        model->preview().isBuildingPreview.set(true);
    }
};

// Four sources are active at once: a build with a player item, a recording, a message and an
// export. Only the export line shows. At 0.427 the label reads 42.7 rounded to "43%". The bar
// keeps the exact share, so its range must resolve thousandths, for example 427 of 1000.
TEST_F(StatusStripTest, TheExportHidesEverythingElseAndShowsItsProgressWhileRendering) {
    buildWithItem();
    startRecording();
    model->status().statusMessage.set(QStringLiteral("Saved"));
    export_(ExportPhase::rendering, 0.427);
    settleLayout();
    EXPECT_EQ(strip()->line(), StatusStripLine::exporting);
    EXPECT_EQ(lines(), (std::array<bool, 4>{true, false, false, false}));
    EXPECT_EQ(text("canvas.status-strip.export.phase"), QStringLiteral("Rendering video\u2026"));
    EXPECT_EQ(text("canvas.status-strip.export.percent"), QStringLiteral("43%"));
    EXPECT_TRUE(shows("canvas.status-strip.export.progress"));
    const auto* bar = part<QProgressBar>("canvas.status-strip.export.progress");
    EXPECT_DOUBLE_EQ(double(bar->value()) / bar->maximum(), 0.427);

    // The percent follows a progress change without a layout pass: 0.996 is 99.6, which rounds to
    // "100%".
    model->exportState().exportProgress.set(0.996);
    EXPECT_EQ(text("canvas.status-strip.export.percent"), QStringLiteral("100%"));
}

// The same export runs through each phase without being reset, so the phase alone changes the
// label. Its progress of 0.5 is set but never shown.
TEST_F(StatusStripTest, EveryOtherExportPhaseShowsASpinnerAndItsLabelWithoutPercent) {
    struct Case {
        ExportPhase phase;
        const char* label;
    };
    const Case cases[] = {
        {ExportPhase::preparing, "Preparing media\u2026"},
        {ExportPhase::assembling, "Building video and audio\u2026"},
        {ExportPhase::saving, "Saving finished video\u2026"},
        {ExportPhase::cancelling, "Stopping export\u2026"},
    };
    for (const Case& c : cases) {
        export_(c.phase, 0.5);
        EXPECT_EQ(text("canvas.status-strip.export.phase"), QString::fromUtf8(c.label));
        EXPECT_FALSE(shows("canvas.status-strip.export.progress")) << c.label;
        EXPECT_FALSE(shows("canvas.status-strip.export.percent")) << c.label;
    }
}

// Without a player item the build shows only on the canvas card. Once an item arrives the build
// moves to the strip and the card hides. When the build ends nothing shows and the strip
// collapses.
TEST_F(StatusStripTest, ABuildShowsInTheStripWhileThePlayerHasAnItemAndOnTheCardOtherwise) {
    BuildingPreviewCard* card = canvas()->buildingCard();
    model->preview().isBuildingPreview.set(true);
    EXPECT_EQ(strip()->line(), StatusStripLine::none);
    EXPECT_TRUE(card->isVisible());
    EXPECT_EQ(card->findChild<QLabel*>()->text(), QStringLiteral("Building preview\u2026"));

    environment.player->replaceCurrentItem(std::make_shared<engine::BuiltVideo>());
    EXPECT_EQ(lines(), (std::array<bool, 4>{false, true, false, false}));
    EXPECT_EQ(text("canvas.status-strip.preview.label"),
              QStringLiteral("Updating playback effects in the background\u2026"));
    EXPECT_FALSE(card->isVisible());

    model->preview().isBuildingPreview.set(false);
    EXPECT_EQ(strip()->line(), StatusStripLine::none);
    EXPECT_EQ(lines(), (std::array<bool, 4>{false, false, false, false}));
    // The height is checked only after the layout settles, since the strip shrinks in the layout
    // pass, not when the line changes.
    settleLayout();
    EXPECT_EQ(strip()->height(), 0);
}

// 65.4 seconds reads "1:05", which is 1 minute and 5 seconds with the fraction dropped. The level
// bar keeps the 0.25 share at a fixed width. "Saved" is set first, so it waits under the
// recording.
TEST_F(StatusStripTest, ARecordingShowsItsTimeAndLevelAndStopFinishesIt) {
    model->status().statusMessage.set(QStringLiteral("Saved"));
    startRecording();
    environment.voiceRecorder->update(65.4, 0.25);
    EXPECT_EQ(lines(), (std::array<bool, 4>{false, false, true, false}));
    EXPECT_EQ(text("canvas.status-strip.recording.time"), QStringLiteral("Recording voice-over  1:05"));
    const auto* level = part<QProgressBar>("canvas.status-strip.recording.level");
    EXPECT_DOUBLE_EQ(double(level->value()) / level->maximum(), 0.25);
    EXPECT_EQ(level->width(), StatusStrip::levelBarWidth);

    auto* stop = part<QPushButton>("canvas.status-strip.recording.stop");
    EXPECT_EQ(stop->text(), QStringLiteral("Stop"));
    // The layout settles before the click, so the Stop button has its final geometry and the
    // centre of its rect lands on it.
    settleLayout();
    testing::clickMouse(stop, stop->rect().center());
    EXPECT_FALSE(model->voiceOver().isRecordingVoice());
    EXPECT_FALSE(environment.voiceRecorder->isRecording);
    // The message waiting beneath shows again.
    EXPECT_EQ(lines(), (std::array<bool, 4>{false, false, false, true}));
}

TEST_F(StatusStripTest, TheStatusMessageShowsAsTyped) {
    const QString typed = QStringLiteral("Added <b>a</b>.mov");
    model->status().statusMessage.set(typed);
    settleLayout();
    EXPECT_EQ(lines(), (std::array<bool, 4>{false, false, false, true}));
    auto* label = part<QLabel>("canvas.status-strip.message.label");
    EXPECT_EQ(label->text(), typed);
    // Drawn as the characters typed, tags and all, not as bold text.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    // The label asks for the width of the typed characters, within 2 pixels, not the width of
    // rendered markup.
    EXPECT_NEAR(label->sizeHint().width(), QFontMetrics(label->font()).horizontalAdvance(typed), 2);

    // A message too long for the column is cut at its edge: the column
    // keeps its width between the sidebar and the inspector.
    const int column = view->editor()->width();
    // 400 'w' characters are wider than the column. The editor column and the 1280-wide window
    // keep their widths, so the message is cut.
    model->status().statusMessage.set(QString(400, u'w'));
    settleLayout();
    EXPECT_EQ(view->editor()->width(), column);
    EXPECT_EQ(view->width(), 1280);

    // Clearing the message with nullopt leaves no line at all.
    model->status().statusMessage.set(std::nullopt);
    EXPECT_EQ(strip()->line(), StatusStripLine::none);
}

// A project file being read shows until the read ends, over everything but
// an export, its name on one line however it is spelt.
TEST_F(StatusStripTest, AProjectBeingOpenedShowsItsFileUntilTheReadEnds) {
    // The path holds a newline and a tag. The label shows only the file name, with the newline
    // turned into a space and the tag kept as typed.
    const QString path = QStringLiteral("/nowhere/Long\nTrip <b>2.norvoframbly");
    buildWithItem();
    model->status().statusMessage.set(QStringLiteral("Saved"));
    editor::ProjectFiles(*model).openProjectFile(path);
    settleLayout();
    // Opening outranks the build and the message set just before it.
    EXPECT_EQ(strip()->line(), StatusStripLine::openingProject);
    EXPECT_TRUE(shows("canvas.status-strip.opening"));
    EXPECT_EQ(lines(), (std::array<bool, 4>{false, false, false, false}));
    auto* label = part<QLabel>("canvas.status-strip.opening.label");
    EXPECT_EQ(label->text(), QStringLiteral("Opening \u201CLong Trip <b>2.norvoframbly\u201D\u2026"));
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(openingProjectLabel(QStringLiteral("/a/Trip.norvoframbly")),
              QStringLiteral("Opening \u201CTrip.norvoframbly\u201D\u2026"));

    // An export outranks opening. Once it ends, the opening line comes back.
    export_(ExportPhase::preparing, 0);
    EXPECT_EQ(strip()->line(), StatusStripLine::exporting);
    EXPECT_FALSE(shows("canvas.status-strip.opening"));
    model->exportState().isExporting.set(false);
    EXPECT_EQ(strip()->line(), StatusStripLine::openingProject);

    // The read fails: the line goes, the alert tells why.
    while (environment.backgroundExecutor->runUntilIdle() + environment.mainExecutor->runUntilIdle() > 0) {
    }
    // Both executors are drained until neither runs anything, so the read of the missing file has
    // failed. The build started by buildWithItem is still on, so its line takes over.
    EXPECT_TRUE(model->status().errorMessage());
    EXPECT_FALSE(shows("canvas.status-strip.opening"));
    EXPECT_EQ(strip()->line(), StatusStripLine::updatingPreview);
}

// Shares are rounded half to even: 0.125 gives 12.5 and then 12, while 0.135 gives 14. NaN and
// infinity both read "0%". Digits and sign come from the locale.
TEST(WholePercent, RoundsToWholePercentsInTheLocalesDigitsAndSign) {
    struct Case {
        double share;
        QLocale locale;
        QString text;
    };
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale arabic(QLocale::Arabic, QLocale::Egypt);
    const Case cases[] = {
        {0.427, english, QStringLiteral("43%")},
        {0.125, english, QStringLiteral("12%")}, // a half goes to the even neighbour
        {0.135, english, QStringLiteral("14%")},
        {1, english, QStringLiteral("100%")},
        {0, english, QStringLiteral("0%")},
        {std::numeric_limits<double>::quiet_NaN(), english, QStringLiteral("0%")},
        {std::numeric_limits<double>::infinity(), english, QStringLiteral("0%")},
        {0.427, QLocale(QLocale::German, QLocale::Germany), QStringLiteral("43%")},
        {0.427, arabic, arabic.toString(43) + arabic.percent()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wholePercent(c.share, c.locale), c.text) << c.share << " " << c.locale.name().toStdString();
    // Egyptian Arabic writes 43 in its own digits, so the Arabic case checks locale digits and not
    // just ASCII text.
    EXPECT_NE(arabic.toString(43), QStringLiteral("43")); // the locale's own digits
}

} // namespace
} // namespace norvo::ui::test
