// Files handed over on the command line or by a second launch: which reach
// the model, and how.

#include "app/FileHandOver.h"
#include "app/LaunchArguments.h"
#include "editor/EditableDocument.h"
#include "editor/PreviewBuilds.h"
#include "editor/files/ProjectFile.h"
#include "support/editor/TestEnvironment.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace norvo::app {
namespace {

using editor::AlertResponse;

// Everything up to the first "--" counts as an option if it starts with "-", and as a file
// otherwise. The program name stays first among the options. After the separator every word is a
// file, even "--" or a leading dash. Relative files are made absolute against "/work" and cleaned,
// so "a/../b.png" becomes "/work/b.png". Absolute ones pass as given.
TEST(LaunchArguments, OnlyOptionsBeforeTheSeparatorReachTheModelAndFilesAreAbsolute) {
    const struct {
        QStringList arguments;
        QStringList options;
        QStringList files;
    } cases[] = {
        {{"frambly"}, {"frambly"}, {}},
        {{"frambly", "--ui-testing"}, {"frambly", "--ui-testing"}, {}},
        {{"frambly", "clip.mp4", "/m/P.norvoframbly"}, {"frambly"}, {"/work/clip.mp4", "/m/P.norvoframbly"}},
        {{"frambly", "--", "-x.mp4", "--ui-testing", "--", "a/../b.png"},
         {"frambly"},
         {"/work/-x.mp4", "/work/--ui-testing", "/work/--", "/work/b.png"}},
        {{"frambly", "--ui-testing", "--", "clip.mp4"}, {"frambly", "--ui-testing"}, {"/work/clip.mp4"}},
    };
    for (const auto& c : cases) {
        const LaunchArguments parsed = LaunchArguments::parse(c.arguments, "/work");
        EXPECT_EQ(parsed.modelArguments, c.options) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(parsed.files, c.files) << c.arguments.join(' ').toStdString();
    }
}

class FileHandOverTest : public ::testing::Test {
protected:
    FileHandOverTest() {
        // The stubbed inspection calls a .png an image and anything else a video, so both media
        // kinds reach the model without real decoding.
        environment.engine->onInspect = [](const QString& path) {
            return path.endsWith(".png") ? engine::MediaInspection{MediaKind::image, 3, false}
                                         : engine::MediaInspection{MediaKind::video, 4, false};
        };
        editor::test::runJobs(environment);
    }

    // A name ending in norvoframbly, matched in any case, becomes a real project file named after
    // its base name. Any other name becomes a five-byte placeholder the stubbed engine inspects.
    QString file(const QString& name) {
        const QString path = environment.root() + "/" + name;
        if (QFileInfo(name).suffix().toLower() == "norvoframbly") {
            FramblyProject project;
            project.name = QFileInfo(name).completeBaseName().toStdString();
            editor::writeProjectFile(project, path);
        } else {
            QFile media(path);
            media.open(QIODevice::WriteOnly);
            media.write("MEDIA");
        }
        return path;
    }
    // Only file names are compared, since every scene's folder is the environment's root.
    std::vector<std::string> scenePaths() const {
        std::vector<std::string> paths;
        for (const Scene& scene : model->document().project().scenes)
            paths.push_back(QFileInfo(QString::fromStdString(scene.path)).fileName().toStdString());
        return paths;
    }

    editor::testing::TestEnvironment environment;
    // `environment` is declared before `model`, so it is ready when `makeModel` runs in this
    // initializer.
    std::unique_ptr<editor::AppModel> model = environment.makeModel();
    FileHandOver handOver;
};

TEST_F(FileHandOverTest, AProjectWinsOverMediaAndTheFirstProjectOverTheRest) {
    const struct {
        const char* label;
        QStringList files;
        std::optional<int> discardAnswer; // to the unsaved-changes question
        std::string openedProject;        // empty: the untitled one stays
    } cases[] = {
        {"project among media", {"clip.mp4", "P.NORVOFRAMBLY", "photo.png"}, std::nullopt, "P"},
        {"two projects", {"First.norvoframbly", "Second.norvoframbly"}, std::nullopt, "First"},
        {"declined", {"clip.mp4", "P.norvoframbly"}, 1, ""},
        {"changes dropped", {"P.norvoframbly", "clip.mp4"}, 2, "P"},
    };
    // Each case starts from a fresh model, a cleared request list and a hand-over attached anew,
    // so one case's question or project cannot leak into the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        environment.alerts->requests.clear();
        model = environment.makeModel();
        editor::test::runJobs(environment);
        handOver = {};
        handOver.attach(*model);
        // A dirty document makes opening a project ask first. From the table, answer 1 leaves the
        // untitled project in place and answer 2 drops the changes and opens P.
        if (c.discardAnswer) {
            editableDocument(*model).isDirty.set(true);
            environment.alerts->answers.push_back(AlertResponse{*c.discardAnswer, {}});
        }
        QStringList paths;
        for (const QString& name : c.files)
            paths.push_back(file(name));

        handOver.handOver(paths);
        editor::test::runJobs(environment);

        // The unsaved-changes question is asked only when the document was dirty, and at most once
        // per hand-over.
        EXPECT_EQ(environment.alerts->requests.size(), c.discardAnswer ? 1u : 0u);
        // Even in the declined case none of the handed-over media are added; a project among them
        // takes the whole hand-over.
        EXPECT_TRUE(model->document().project().scenes.empty()) << "no media of that hand-over is added";
        EXPECT_EQ(model->document().projectURL().has_value(), !c.openedProject.empty());
        if (!c.openedProject.empty()) {
            EXPECT_EQ(model->document().project().name, c.openedProject);
        }
        // Once handled, nothing of the list waits for a later attach.
        EXPECT_TRUE(handOver.pending().isEmpty());
    }
}

// A project handed over by a second launch is named while it is read; an
// edit made before it lands is asked about, and "Cancel" keeps it.
TEST_F(FileHandOverTest, AnEditMadeWhileAHandedOverProjectIsReadIsAskedAbout) {
    handOver.attach(*model);
    const QString project = file("P.norvoframbly");
    // The project is only being read at this point, which is why `openingFile` already names it
    // while no question has been asked.
    handOver.handOver({project});
    EXPECT_TRUE(environment.alerts->requests.empty()) << "nothing was unsaved";
    EXPECT_EQ(model->document().openingFile(), project);

    FramblyProject edited = model->document().project();
    edited.beatMarkers = {1.5};
    editableDocument(*model).project.set(edited);
    // The edit is committed before the queued read finishes, so the document is dirty by the time
    // the read lands.
    model->commit(false);
    environment.alerts->answers.push_back(AlertResponse{1, {}});
    // Answer 1 to the question is the one that keeps the edit. Afterwards no project file is open
    // and no file is still being opened.
    editor::test::runJobs(environment);

    ASSERT_EQ(environment.alerts->requests.size(), 1u);
    EXPECT_EQ(environment.alerts->requests.front().message, "Save changes to Untitled?");
    EXPECT_EQ(model->document().project(), edited);
    EXPECT_TRUE(model->document().isDirty());
    EXPECT_FALSE(model->document().projectURL());
    EXPECT_FALSE(model->document().openingFile());
}

TEST_F(FileHandOverTest, MediaAloneAreAddedInOneGoAtTheEnd) {
    handOver.attach(*model);
    handOver.handOver({file("a.png"), file("b.png")});
    // Both images go through a single import, which leaves the status loading until the jobs run.
    EXPECT_TRUE(model->status().isLoading()) << "one import is under way";
    editor::test::runJobs(environment);
    EXPECT_EQ(scenePaths(), (std::vector<std::string>{"a.png", "b.png"}));
    EXPECT_EQ(model->document().history().undoProjects().size(), 1u) << "one step adds both";
}

// Without an attached model, a hand-over only stores its list, and a later call replaces the
// earlier one. Attaching then delivers only a.png and b.png.
TEST_F(FileHandOverTest, BeforeTheWindowShowsOnlyTheLaterListIsKept) {
    handOver.handOver({file("early.png")});
    handOver.handOver({file("a.png"), file("b.png")});
    editor::test::runJobs(environment);
    EXPECT_TRUE(scenePaths().empty()) << "nothing before the window shows";
    handOver.attach(*model);
    editor::test::runJobs(environment);
    EXPECT_EQ(scenePaths(), (std::vector<std::string>{"a.png", "b.png"}));
}

} // namespace
} // namespace norvo::app
