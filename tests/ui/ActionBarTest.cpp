// The action bar: its enabling over the model's states, the swaps of the
// voice-over and export buttons, and each entry reaching its command.

#include "ui/window/ActionBar.h"
#include "editor/EditableDocument.h"
#include "editor/TestScenes.h"
#include "support/editor/TestEnvironment.h"
#include "support/ui/WidgetApplication.h"
#include "ui/widgets/SelectionSummaryBox.h"
#include "ui/widgets/SystemColors.h"

#include <QCoreApplication>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace norvo::ui::test {
namespace {

// Fixture with a model from a test environment and a 1280-wide action bar that is already shown.
// Members are declared in the order environment, model, bar, so the bar is destroyed before the
// model it refers to.
class ActionBarTest : public ::testing::Test {
public:
    ActionBarTest() {
        // A QApplication must exist before the first widget is created.
        testing::ensureWidgetApplication();
        bar = std::make_unique<ActionBar>(*model);
        bar->resize(1280, ActionBar::barHeight);
        bar->show();
        // Events are processed once, so the first layout is applied before tests read geometry or
        // visibility.
        QCoreApplication::processEvents();
    }

    void runJobs() {
        // Runs both executors until one pass finds no work on either, because a job on one can
        // queue work on the other.
        while (environment.backgroundExecutor->runUntilIdle() + environment.mainExecutor->runUntilIdle() >
               0) {
        }
        QCoreApplication::processEvents();
    }

    QAction* entry(QMenu* menu, const QString& title) {
        for (QAction* action : menu->actions())
            if (action->text() == title) return action;
        // A missing title records a non-fatal failure naming it and returns null.
        ADD_FAILURE() << "no entry " << title.toStdString();
        return nullptr;
    }

    QStringList entryTitles(QMenu* menu) {
        QStringList titles;
        for (QAction* action : menu->actions())
            titles << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return titles;
    }

    // Two three-second clips, one of them with a text block.
    void addScenes(bool caption) {
        // The current project is copied, changed and set back through the editable document, so
        // the bar sees a normal document change.
        FramblyProject project = model->document().project();
        project.scenes = {editor::test::video(3), editor::test::video(3)};
        TextOverlay title;
        title.text = "Welcome";
        title.duration = 2;
        // The title text is always added. Only the optional second text is a caption, which is
        // what the export-captions entry depends on in the state table.
        project.texts = {title};
        if (caption) {
            TextOverlay line;
            line.text = "Hello there";
            line.isCaption = true;
            line.duration = 1;
            project.texts.push_back(line);
        }
        editableDocument(*model).project.set(project);
    }

    editor::testing::TestEnvironment environment;
    std::unique_ptr<editor::AppModel> model = environment.makeModel();
    std::unique_ptr<ActionBar> bar;
};

TEST_F(ActionBarTest, EntriesInTheirOrder) {
    EXPECT_EQ(entryTitles(bar->addMediaMenu()),
              QStringList({QStringLiteral("Clips and Photos\u2026"), QStringLiteral("Add Folder\u2026"),
                           QStringLiteral("Visual Overlay\u2026"), QStringLiteral("-"),
                           QStringLiteral("Title Card"), QStringLiteral("End Card")}));
    EXPECT_EQ(entryTitles(bar->addTextMenu()),
              QStringList({QStringLiteral("Text Block"), QStringLiteral("Title"), QStringLiteral("Subtitle"),
                           QStringLiteral("Caption"), QStringLiteral("Lower Third"), QStringLiteral("Quote"),
                           QStringLiteral("-"), QStringLiteral("Edit Captions\u2026"),
                           QStringLiteral("Create Automatic Captions\u2026"),
                           QStringLiteral("Import SRT Captions\u2026"),
                           QStringLiteral("Export Captions as SRT\u2026")}));
    // Left to right after the title.
    const QList<QWidget*> order = {bar->addMediaButton(), bar->addTextButton(),   bar->addAudioButton(),
                                   bar->addMusicButton(), bar->voiceOverButton(), bar->saveButton(),
                                   bar->exportButton()};
    // Each button's right edge must lie strictly left of the next one's left edge; the streamed
    // index names the failing pair.
    for (int i = 1; i < order.size(); ++i)
        EXPECT_LT(order[i - 1]->geometry().right(), order[i]->geometry().left()) << i;
    EXPECT_LT(bar->titleLabel()->geometry().right(), bar->addMediaButton()->geometry().left());
    // The entries keep to the right edge.
    EXPECT_EQ(bar->exportButton()->geometry().right(), bar->width() - ActionBar::sidePadding - 1);
}

TEST_F(ActionBarTest, EnablingFollowsTheModelOverATableOfStates) {
    // The expected state of every control that varies between cases. voiceTitle is the voice-over
    // button's text, which also decides whether its text is red.
    struct Expected {
        bool addText, addAudio, exportCaptions, voiceOver, exportShown, exportEnabled, stopShown;
        const char* voiceTitle;
    };
    struct Case {
        const char* name;
        std::function<void(ActionBarTest&)> setUp;
        Expected expected;
    };
    // Each case starts from a reset model and applies only its own set-up. The media, music and
    // save buttons are checked as always enabled.
    const Case cases[] = {
        {"no scenes", [](ActionBarTest&) {}, {false, false, false, true, true, false, false, "Voice-over"}},
        {"scenes with a title only",
         [](ActionBarTest& t) { t.addScenes(false); },
         {true, true, false, true, true, true, false, "Voice-over"}},
        {"a caption",
         [](ActionBarTest& t) { t.addScenes(true); },
         {true, true, true, true, true, true, false, "Voice-over"}},
        {"media loading",
         [](ActionBarTest& t) {
             t.addScenes(false);
             // While media is loading, export is disabled but voice-over stays available.
             t.model->status().isLoading.set(true);
         },
         {true, true, false, true, true, false, false, "Voice-over"}},
        {"exporting",
         [](ActionBarTest& t) {
             t.addScenes(false);
             // While exporting, the export button is hidden and replaced by a stop button, and
             // voice-over is disabled.
             t.model->exportState().isExporting.set(true);
         },
         {true, true, false, false, false, false, true, "Voice-over"}},
        {"after an export",
         [](ActionBarTest& t) {
             t.addScenes(false);
             t.model->exportState().isExporting.set(true);
             // Turning exporting on and off must bring every control back to the state it had
             // before the export.
             t.model->exportState().isExporting.set(false);
         },
         {true, true, false, true, true, true, false, "Voice-over"}},
        {"recording",
         [](ActionBarTest& t) {
             t.addScenes(false);
             // While recording, export is disabled and the voice-over button becomes a red "Stop
             // Voice-over".
             t.model->voiceOver().isRecordingVoice.set(true);
         },
         {true, true, false, true, true, false, false, "Stop Voice-over"}},
    };
    for (const Case& c : cases) {
        // Every flag is reset before each case, so no case depends on the state an earlier one
        // left behind.
        editableDocument(*model).project.set(editor::AppModel::emptyProject());
        model->status().isLoading.set(false);
        model->exportState().isExporting.set(false);
        model->voiceOver().isRecordingVoice.set(false);
        c.setUp(*this);
        // Lets any queued updates from the model reach the bar before the checks.
        QCoreApplication::processEvents();
        const Expected& e = c.expected;
        EXPECT_TRUE(bar->addMediaButton()->isEnabled()) << c.name;
        EXPECT_TRUE(bar->addMusicButton()->isEnabled()) << c.name;
        EXPECT_TRUE(bar->saveButton()->isEnabled()) << c.name;
        EXPECT_EQ(bar->addTextButton()->isEnabled(), e.addText) << c.name;
        EXPECT_EQ(bar->addAudioButton()->isEnabled(), e.addAudio) << c.name;
        EXPECT_EQ(bar->exportCaptionsAction()->isEnabled(), e.exportCaptions) << c.name;
        EXPECT_EQ(bar->voiceOverButton()->isEnabled(), e.voiceOver) << c.name;
        EXPECT_EQ(bar->voiceOverButton()->text(), QString::fromLatin1(e.voiceTitle)) << c.name;
        // isVisible is meaningful only because the fixture shows the bar.
        EXPECT_EQ(bar->exportButton()->isVisible(), e.exportShown) << c.name;
        EXPECT_EQ(bar->exportButton()->isEnabled(), e.exportEnabled) << c.name;
        EXPECT_EQ(bar->stopExportButton()->isVisible(), e.stopShown) << c.name;
        if (e.stopShown) {
            EXPECT_TRUE(bar->stopExportButton()->isEnabled()) << c.name;
        }
        // The voice-over button's text must be red exactly when its title is "Stop Voice-over",
        // that is while recording.
        const bool red = bar->voiceOverButton()->palette().color(QPalette::ButtonText) == systemRed();
        EXPECT_EQ(red, QString::fromLatin1(e.voiceTitle) == QStringLiteral("Stop Voice-over")) << c.name;
    }
}

TEST_F(ActionBarTest, TheTitleIsTheWindowTitleOnOneElidedLine) {
    FramblyProject project = model->document().project();
    // The name is far longer than a 1280-wide bar can show, so the label has to elide it.
    project.name = "A very long project name about a summer on the coast with the whole family, day by day, "
                   "from the first morning at the harbour to the last evening on the cliffs above the bay";
    editableDocument(*model).project.set(project);
    editableDocument(*model).isDirty.set(true);
    QCoreApplication::processEvents();
    // text() keeps the full title, while shownText() below is the elided form that ends with an
    // ellipsis.
    EXPECT_EQ(bar->titleLabel()->text(), model->document().title());
    EXPECT_TRUE(bar->titleLabel()->text().endsWith(QStringLiteral(" \u2014 Edited")));
    EXPECT_TRUE(bar->titleLabel()->shownText().endsWith(QChar(0x2026)));
    // The label is exactly one font line high, so the title never wraps.
    EXPECT_EQ(bar->titleLabel()->height(), bar->titleLabel()->fontMetrics().height());
    // Plain text, never markup.
    project.name = "<b>bold</b>";
    editableDocument(*model).project.set(project);
    // The format must stay Qt::PlainText, so "<b>" would show literally instead of making the name
    // bold.
    EXPECT_EQ(bar->titleLabel()->textFormat(), Qt::PlainText);
}

TEST_F(ActionBarTest, PanelEntriesOpenTheirCommandsPanels) {
    // A caption is added so the export-captions entry is enabled for the save rows below.
    addScenes(true);
    struct Row {
        std::function<void()> press;
        const char* title;
    };
    // Each row presses one control and names the title of the open panel it must request.
    const Row opens[] = {
        {[&] { entry(bar->addMediaMenu(), QStringLiteral("Clips and Photos\u2026"))->trigger(); },
         "Add Clips and Photos"},
        {[&] { entry(bar->addMediaMenu(), QStringLiteral("Visual Overlay\u2026"))->trigger(); },
         "Add Visual Overlay"},
        {[&] { entry(bar->addTextMenu(), QStringLiteral("Import SRT Captions\u2026"))->trigger(); },
         "Import Subtitles"},
        {[&] { bar->addAudioButton()->click(); }, "Add Audio"},
        {[&] { bar->addMusicButton()->click(); }, "Choose Music"},
    };
    for (const Row& row : opens) {
        // Requests are cleared before each press, so exactly one request per press is expected.
        environment.panels->openRequests.clear();
        row.press();
        ASSERT_EQ(environment.panels->openRequests.size(), 1u) << row.title;
        EXPECT_EQ(environment.panels->openRequests[0].title, QString::fromLatin1(row.title));
    }
    // Add Folder goes to the folder requests instead, using the same title as adding clips.
    entry(bar->addMediaMenu(), QStringLiteral("Add Folder\u2026"))->trigger();
    ASSERT_EQ(environment.panels->folderRequests.size(), 1u);
    EXPECT_EQ(environment.panels->folderRequests[0].title, QStringLiteral("Add Clips and Photos"));

    // These entries must request save panels rather than open panels.
    const Row saves[] = {
        {[&] { entry(bar->addTextMenu(), QStringLiteral("Export Captions as SRT\u2026"))->trigger(); },
         "Export Subtitles"},
        {[&] { bar->saveButton()->click(); }, "Save Frambly Project"},
        {[&] { bar->exportButton()->click(); }, "Export Video"},
    };
    for (const Row& row : saves) {
        environment.panels->saveRequests.clear();
        row.press();
        ASSERT_EQ(environment.panels->saveRequests.size(), 1u) << row.title;
        EXPECT_EQ(environment.panels->saveRequests[0].title, QString::fromLatin1(row.title));
    }
}

TEST_F(ActionBarTest, TextEntriesAddBlocksAndBothCaptionEntriesOpenTheEditor) {
    addScenes(false);
    // Counted after addScenes(false), so the count already includes the title text.
    const std::size_t before = model->document().project().texts.size();
    entry(bar->addTextMenu(), QStringLiteral("Text Block"))->trigger();
    entry(bar->addTextMenu(), QStringLiteral("Lower Third"))->trigger();
    const std::vector<TextOverlay>& texts = model->document().project().texts;
    ASSERT_EQ(texts.size(), before + 2);
    TextOverlay plain;
    TextOverlay lowerThird;
    // Applying the lower-third preset to a default overlay gives the values the new block must
    // have; a plain Text Block keeps the default font size.
    lowerThird.apply(TextStylePreset::lowerThird);
    EXPECT_EQ(texts[before].fontSize, plain.fontSize);
    EXPECT_EQ(texts[before + 1].fontSize, lowerThird.fontSize);
    EXPECT_EQ(texts[before + 1].y, lowerThird.y);

    for (const QString& title :
         {QStringLiteral("Edit Captions\u2026"), QStringLiteral("Create Automatic Captions\u2026")}) {
        // The flag is reset before each entry, so each one is shown to open the caption editor on
        // its own.
        model->captions().showsCaptionEditor.set(false);
        entry(bar->addTextMenu(), title)->trigger();
        EXPECT_TRUE(model->captions().showsCaptionEditor()) << title.toStdString();
    }
}

TEST_F(ActionBarTest, VoiceOverAndExportButtonsStartAndStopTheirWork) {
    addScenes(false);
    bar->voiceOverButton()->click();
    // Recording starts through the executors, so their jobs have to run before the state is
    // checked.
    runJobs();
    ASSERT_TRUE(model->voiceOver().isRecordingVoice());
    EXPECT_EQ(bar->voiceOverButton()->text(), QStringLiteral("Stop Voice-over"));
    EXPECT_FALSE(bar->exportButton()->isEnabled());
    bar->voiceOverButton()->click();
    runJobs();
    EXPECT_FALSE(model->voiceOver().isRecordingVoice());
    EXPECT_EQ(bar->voiceOverButton()->text(), QStringLiteral("Voice-over"));

    // A queued answer for the save panel lets the export start without a user choosing a file.
    environment.panels->saveAnswers.push_back(environment.root() + QStringLiteral("/out.mp4"));
    bar->exportButton()->click();
    // On failure the assertion prints the model's error message, if there is one.
    ASSERT_TRUE(model->exportState().isExporting())
        << model->status().errorMessage().value_or(QString()).toStdString();
    EXPECT_TRUE(bar->stopExportButton()->isVisible());
    EXPECT_FALSE(bar->exportButton()->isVisible());
    bar->stopExportButton()->click();
    // Stop only asks the export to cancel; the phase stays at cancelling until the jobs run.
    EXPECT_EQ(model->exportState().exportPhase(), editor::ExportPhase::cancelling);
    runJobs();
    EXPECT_FALSE(model->exportState().isExporting());
    EXPECT_TRUE(bar->exportButton()->isVisible());
    EXPECT_TRUE(bar->exportButton()->isEnabled());
}

TEST_F(ActionBarTest, CardEntriesAddATitleCardFirstAndAnEndCardLast) {
    addScenes(false);
    // The scenes are copied before the cards are added, for the comparison afterwards.
    const std::vector<Scene> scenes = model->document().project().scenes;
    entry(bar->addMediaMenu(), QStringLiteral("Title Card"))->trigger();
    runJobs();
    entry(bar->addMediaMenu(), QStringLiteral("End Card"))->trigger();
    runJobs();
    const std::vector<Scene>& now = model->document().project().scenes;
    ASSERT_EQ(now.size(), scenes.size() + 2);
    // The title card is an image scene put first, which moves the old first scene to position 1.
    EXPECT_EQ(now.front().kind, MediaKind::image);
    EXPECT_EQ(now[1].id, scenes.front().id);
    // The end card is an image scene put last, right after the old last scene.
    EXPECT_EQ(now.back().kind, MediaKind::image);
    EXPECT_EQ(now[now.size() - 2].id, scenes.back().id);
}

} // namespace
} // namespace norvo::ui::test
