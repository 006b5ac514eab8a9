// Escape answers every question the editor asks with the answer that loses
// nothing: before unsaved changes would be dropped it cancels, at the
// recovery question it keeps the interrupted work, and elsewhere it leaves
// things as they were.

#include "ProjectFilesFixture.h"
#include "TestScenes.h"
#include "editor/EditableDocument.h"
#include "editor/commands/edits/TextStyles.h"
#include "editor/commands/session/Session.h"
#include "editor/commands/session/UpdateChecks.h"
#include "editor/commands/work/AutomaticCaptions.h"

#include <gtest/gtest.h>

#include <functional>

namespace norvo::editor {
namespace {

// A model whose questions are all answered by Escape, over a project with two
// scenes, a caption and a title.
struct EscapeRun {
    EscapeRun() {
        // Runs pending jobs before the project is built, then commits a project with two video
        // scenes, a caption and a plain title.
        test::runJobs(environment);
        FramblyProject project;
        project.name = "Trip";
        project.scenes = {test::video(4), test::video(3)};
        TextOverlay caption;
        caption.text = "Hello";
        caption.duration = 2;
        caption.isCaption = true;
        TextOverlay title;
        title.text = "Trip";
        title.duration = 2;
        project.texts = {caption, title};
        test::commitProject(*model, project);
        // Escape is switched on only after the project is committed, so every alert from here on
        // is answered by Escape.
        environment.alerts->pressesEscape = true;
    }

    // The title of the button Escape gave to the one question asked.
    QString answered() const {
        const std::vector<AlertRequest>& asked = environment.alerts->requests;
        // Gives an empty string unless exactly one question was asked and it names an Escape
        // button; QStringList::value also gives an empty string for an index out of range.
        if (asked.size() != 1 || !asked.front().escapeButton) return {};
        return asked.front().buttons.value(*asked.front().escapeButton);
    }

    testing::TestEnvironment environment;
    std::unique_ptr<AppModel> model = environment.makeModel();
};

TEST(EscapeAnswers, EachQuestionGivesTheAnswerThatLosesNothing) {
    struct Case {
        const char* question;
        std::function<void(EscapeRun&)> ask;
        const char* answer;
        std::function<void(EscapeRun&)> check;
    };
    // Each entry names the question, triggers it, gives the button Escape is expected to press,
    // and checks that nothing was lost afterwards.
    const Case cases[] = {
        {"unsaved changes, New Project", [](EscapeRun& run) { ProjectFiles(*run.model).newProject(); },
         "Cancel",
         [](EscapeRun& run) {
             EXPECT_EQ(run.model->document().project().name, "Trip");
             EXPECT_TRUE(run.model->document().isDirty());
         }},
        {"unsaved changes, Open Project", [](EscapeRun& run) { ProjectFiles(*run.model).openProject(); },
         "Cancel",
         [](EscapeRun& run) {
             // Cancelling before the open panel means no panel was requested at all.
             EXPECT_TRUE(run.environment.panels->openRequests.empty());
             EXPECT_TRUE(run.model->document().isDirty());
         }},
        {"recovery at start",
         [](EscapeRun& run) {
             // Marked clean first, so no unsaved-changes question can come before the recovery
             // question.
             editableDocument(*run.model).isDirty.set(false);
             const QString file = run.model->recovery().recoveryFile();
             // The recovery folder may not exist in a fresh environment, so it is created before
             // the file is written.
             std::filesystem::create_directories(std::filesystem::path(file.toStdString()).parent_path());
             FramblyProject lost;
             lost.name = "Lost";
             writeRecoveryFile(lost, file);
             Session(*run.model).offerRecoveryIfNeeded();
         },
         "Recover",
         [](EscapeRun& run) {
             // Recovering loads the lost project and still keeps its file.
             EXPECT_TRUE(test::recoveryFileExists(*run.model)) << "the file stays";
             EXPECT_EQ(run.model->document().project().name, "Lost");
         }},
        {"replacing captions", [](EscapeRun& run) { AutomaticCaptions(*run.model).transcribeProject(); },
         "Cancel",
         [](EscapeRun& run) {
             // The project's caption makes transcription ask before replacing; cancelling starts
             // no task and keeps "Hello".
             EXPECT_FALSE(run.model->captions().transcriptionTask());
             EXPECT_EQ(run.model->document().project().texts.front().text, "Hello");
         }},
        {"naming a text style",
         [](EscapeRun& run) {
             // The title is the last text block; selecting it gives the style command a text whose
             // style it can name.
             run.model->selection().selectText(run.model->document().project().texts.back().id);
             TextStyles(*run.model).saveCurrentTextStyle();
         },
         "Cancel", [](EscapeRun& run) { EXPECT_TRUE(run.model->settings().savedTextStyles().empty()); }},
        {"a new version",
         [](EscapeRun& run) {
             run.model->updates().availableUpdate.set(
                 UpdateInfo{"2.0", "https://example.com/2.0.zip", {}, {}});
             UpdateChecks(*run.model).promptForUpdate();
         },
         "Later",
         [](EscapeRun& run) {
             // Jobs are run before checking, so an install queued by the answer would show up.
             test::runJobs(run.environment);
             EXPECT_TRUE(run.environment.updates->installs().empty());
             EXPECT_FALSE(run.model->updates().isUpdating());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        // A fresh run per case, so each question is the only one asked.
        EscapeRun run;
        c.ask(run);
        EXPECT_EQ(run.answered(), QString::fromUtf8(c.answer));
        c.check(run);
    }
}

} // namespace
} // namespace norvo::editor
