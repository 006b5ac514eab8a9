// Each kind of file's panels open in the folder the last one of that kind
// was left in, kept in the settings, and every command asks for its kind.

#include "editor/adapters/RememberedFolders.h"

#include "editor/EditableDocument.h"
#include "editor/TestScenes.h"
#include "editor/commands/edits/CaptionCommands.h"
#include "editor/commands/edits/Music.h"
#include "editor/commands/session/Collecting.h"
#include "editor/commands/session/ProjectFiles.h"
#include "editor/commands/work/AudioImport.h"
#include "editor/commands/work/ExportRun.h"
#include "editor/commands/work/MediaImport.h"
#include "support/editor/TestEnvironment.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace norvo::editor::test {
namespace {

using testing::FakeFilePanels;

// Each test gets a fresh temporary root with four real subfolders, a fake panel service that
// records requests and replays queued answers, and a settings file inside the root that the
// RememberedFolders under test writes to.
class RememberedFoldersTest : public ::testing::Test {
protected:
    // The folders are made before any panel answer names a path in them, because a kept folder
    // must exist to be offered and the gone-folder test must have a real directory to delete.
    RememberedFoldersTest() {
        for (const char* name : {"clips", "projects", "movies", "subtitles"})
            EXPECT_TRUE(QDir(root.path()).mkdir(QString::fromLatin1(name)));
    }
    // Paths are joined with '/', so folder("clips") is the root path followed by "/clips".
    QString folder(const char* name) const { return root.path() + u'/' + QString::fromLatin1(name); }
    QString file(const char* folderName, const char* name) const {
        return folder(folderName) + u'/' + QString::fromLatin1(name);
    }
    // The same settings file read afresh, as in a later run.
    RememberedFolders nextRun() const {
        // A second instance over a new store on the same file, sharing the fake panels, so its
        // requests land in the same request lists the test reads back.
        return RememberedFolders(panels, std::make_shared<QSettingsStore>(settingsFile()));
    }
    // The settings file lives inside the temporary root, so it is created and removed with the
    // test folders.
    QString settingsFile() const { return root.path() + QStringLiteral("/settings.ini"); }

    // Members initialise in declaration order: root must come before settings, whose initialiser
    // calls settingsFile() and so reads root's path.
    QTemporaryDir root;
    std::shared_ptr<FakeFilePanels> panels = std::make_shared<FakeFilePanels>();
    std::shared_ptr<QSettingsStore> settings = std::make_shared<QSettingsStore>(settingsFile());
    // Declared last because it takes panels and settings, which must already be built.
    RememberedFolders remembered{panels, settings};
};

TEST_F(RememberedFoldersTest, EachKindOpensWhereTheLastPanelOfItsKindWasLeft) {
    // Nothing kept yet: the panel's own choice.
    panels->openAnswers.push_back({file("clips", "a.mov"), file("clips", "b.mov")});
    // The request sets no .folder, yet the media case below expects the clips folder, so a request
    // without a kind counts as media; the folder kept is the parent of the chosen files.
    remembered.chooseFilesToOpen({.title = QStringLiteral("Add Media")});
    panels->saveAnswers.push_back(file("movies", "Trip.mp4"));
    // A save panel keeps the parent of the chosen file: movies/Trip.mp4 keeps the movies folder
    // for exports.
    remembered.chooseSaveLocation({.title = QStringLiteral("Export"), .folder = PanelFolder::exports});
    panels->folderAnswers.push_back(folder("projects"));
    // A folder panel keeps the chosen folder itself, not its parent.
    remembered.chooseFolder({.title = QStringLiteral("Collect"), .folder = PanelFolder::projects});
    // The fake panel returns this queued nullopt as a cancel, so subtitles keeps nothing.
    panels->saveAnswers.push_back(std::nullopt); // cancelled: keeps nothing
    remembered.chooseSaveLocation({.title = QStringLiteral("Export SRT"), .folder = PanelFolder::subtitles});
    // The first open and save requests asked for no directory, because nothing was kept when they
    // were made.
    EXPECT_TRUE(panels->openRequests.front().directory.isEmpty());
    EXPECT_TRUE(panels->saveRequests.front().directory.isEmpty());
    // Flushes the store to disk, so the next instance can only learn the kept folders from the
    // file.
    settings->sync();

    // This instance has no state of its own, so every folder expected below must have been read
    // from settings.ini.
    RememberedFolders later = nextRun();
    struct Case {
        PanelFolder kind;
        QString expected;
    };
    // Subtitles expects an empty directory because its only panel was cancelled.
    const Case cases[] = {
        {PanelFolder::media, folder("clips")},
        {PanelFolder::exports, folder("movies")},
        {PanelFolder::projects, folder("projects")},
        {PanelFolder::subtitles, QString()},
    };
    // Every kind is tried with all three panel types, showing that one kept folder per kind serves
    // open, save and folder panels alike.
    for (const Case& c : cases) {
        // The trace names the kind's settings key, so a failure shows which kind broke.
        SCOPED_TRACE(RememberedFolders::settingsKey(c.kind).toStdString());
        later.chooseFilesToOpen({.title = QStringLiteral("Open"), .folder = c.kind});
        EXPECT_EQ(panels->openRequests.back().directory, c.expected);
        later.chooseSaveLocation({.title = QStringLiteral("Save"), .folder = c.kind});
        EXPECT_EQ(panels->saveRequests.back().directory, c.expected);
        later.chooseFolder({.title = QStringLiteral("Folder"), .folder = c.kind});
        EXPECT_EQ(panels->folderRequests.back().directory, c.expected);
    }
    // The key string is fixed here, so changing it fails this test; a different key would not find
    // folders kept under the old one.
    EXPECT_EQ(RememberedFolders::settingsKey(PanelFolder::media), "norvo.video-frambly.mediaFolder");
}

TEST_F(RememberedFoldersTest, AFolderThatIsGoneIsNotOfferedAndANewChoiceReplacesTheKeptOne) {
    panels->openAnswers.push_back({file("clips", "a.mov")});
    remembered.chooseFilesToOpen({.title = QStringLiteral("Add Media")});
    // The folder is deleted after it was kept, so the next request must not offer a directory that
    // no longer exists.
    ASSERT_TRUE(QDir(folder("clips")).removeRecursively());
    remembered.chooseFilesToOpen({.title = QStringLiteral("Add Media")});
    // An empty directory rather than the stale path; whether the key is also removed from settings
    // is not checked.
    EXPECT_TRUE(panels->openRequests.back().directory.isEmpty());

    panels->openAnswers.push_back({file("movies", "b.mov")});
    // The parent of movies/b.mov replaces the kept media folder.
    remembered.chooseFilesToOpen({.title = QStringLiteral("Add Media")});
    // No answer is queued for this call; it is made only to see which directory the request now
    // carries.
    remembered.chooseFilesToOpen({.title = QStringLiteral("Add Media")});
    // back() is the request from the second call, made after movies was kept.
    EXPECT_EQ(panels->openRequests.back().directory, folder("movies"));
}

// Every panel of the editor names the kind of file it is for.
TEST(PanelFolderKinds, EveryCommandAsksForItsKindOfFile) {
    // The environment builds the model and owns the fake panels that every command below asks.
    testing::TestEnvironment environment;
    std::unique_ptr<AppModel> model = environment.makeModel();
    FramblyProject project = model->document().project();
    // A photo scene and a one-second caption give the project content, so the commands are not run
    // against an empty project.
    project.scenes = {photo(2)};
    TextOverlay caption;
    caption.text = "Hello";
    caption.isCaption = true;
    caption.duration = 1;
    project.texts = {caption};
    // The project is installed directly through the editable document rather than through an edit
    // command.
    editableDocument(*model).project.set(project);
    FakeFilePanels& panels = *environment.panels;

    // Each case names the command for the trace, runs it, reads the kind from the newest request
    // of the panel type it should use, and gives the kind expected.
    struct Case {
        const char* command;
        std::function<void()> run;
        std::function<PanelFolder()> asked;
        PanelFolder expected;
    };
    // Each accessor reads back() of one request list, so it is only meaningful after that list has
    // grown.
    const auto lastOpen = [&panels] { return panels.openRequests.back().folder; };
    const auto lastSave = [&panels] { return panels.saveRequests.back().folder; };
    const auto lastFolder = [&panels] { return panels.folderRequests.back().folder; };
    const std::vector<Case> cases = {
        {"add media", [&] { editor::MediaImport(*model).chooseMedia(); }, lastOpen, PanelFolder::media},
        {"add audio", [&] { editor::AudioImport(*model).chooseAudio(); }, lastOpen, PanelFolder::media},
        {"choose music", [&] { editor::Music(*model).chooseMusic(); }, lastOpen, PanelFolder::media},
        {"open project", [&] { editor::ProjectFiles(*model).openProject(); }, lastOpen,
         PanelFolder::projects},
        {"save as", [&] { editor::ProjectFiles(*model).saveProject(true); }, lastSave, PanelFolder::projects},
        {"collect", [&] { editor::Collecting(*model).collectProjectMedia(); }, lastFolder,
         PanelFolder::projects},
        {"export", [&] { editor::ExportRun(*model).exportVideo(); }, lastSave, PanelFolder::exports},
        {"import SRT", [&] { editor::CaptionCommands(*model).importSRT(); }, lastOpen,
         PanelFolder::subtitles},
        {"export SRT", [&] { editor::CaptionCommands(*model).exportCaptionsSRT(); }, lastSave,
         PanelFolder::subtitles},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // The total across all three request lists before the command runs.
        const std::size_t before =
            panels.openRequests.size() + panels.saveRequests.size() + panels.folderRequests.size();
        c.run();
        // Each command must open exactly one panel of any type; a command that opens none or two
        // fails here before its kind is read.
        ASSERT_EQ(panels.openRequests.size() + panels.saveRequests.size() + panels.folderRequests.size(),
                  before + 1);
        // For example, "save as" uses a save panel and must ask for projects, while "collect" uses
        // a folder panel and also asks for projects.
        EXPECT_EQ(c.asked(), c.expected);
    }
}

} // namespace
} // namespace norvo::editor::test
