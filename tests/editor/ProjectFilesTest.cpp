/*
 * Tests the project file commands (save, Save As, open, open in place, new, and the
 * unsaved-changes question) against one model per case, run in virtual time with scripted panels,
 * alerts, player, engine and voice recorder. Each case builds a fresh FileHarness, queues the
 * panel and alert answers it wants before calling a command, then drives background and GUI-thread
 * jobs with runJobs, sometimes advancing the clock, and checks the document, its history, the
 * recovery file, the preview and the status message. Opening through a panel or openProjectFile
 * reads the file in the background and puts it in place only when the jobs run, while loadProject
 * puts it in place at once, so the order of commands and runJobs calls decides what each check
 * sees.
 */
#include "editor/commands/session/ProjectFiles.h"
#include "ProjectFilesFixture.h"
#include "TestScenes.h"
#include "editor/commands/edits/Arrangement.h"
#include "editor/commands/work/VoiceOverRecording.h"

#include "core/files/JsonText.h"
#include "editor/EditableDocument.h"
#include "support/FileSizeLimit.h"
#include "support/LongText.h"

#include <QDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace norvo::editor {
namespace {

using test::commitProject;
using test::FileHarness;
using test::makeRecoveryFile;
using test::photo;
using test::recoveryFileExists;
using test::runJobs;

// Indices of the alert buttons as the scripted alerts answer them; the cases expect the buttons in
// the order Save, Cancel, Don't Save, so 0 picks Save and 2 picks Don't Save.
constexpr int saveButton = 0;
constexpr int cancelButton = 1;
constexpr int dontSaveButton = 2;

// The exact status text expected when a file's format version is refused; the cases for other open
// failures compare against it too, to prove they got a different message with the same prefix.
const QString newerVersionRefusal = QStringLiteral(
    "The project could not be opened: This project was made by a newer version of Norvo Video Frambly.");

// Every field but the name and the scenes keeps its default; the default scene list is one
// 4-second photo, so a project made with no second argument is never empty of scenes.
FramblyProject namedProjectOf(const std::string& name, std::vector<Scene> scenes = {photo(4)}) {
    FramblyProject project;
    project.name = name;
    project.scenes = std::move(scenes);
    return project;
}

// The path is what the media check and the relinking look at: touched files stand for media that
// is there, paths under "/gone" for media that is missing.
Scene photoSceneAt(const std::string& path, double seconds = 4) {
    Scene scene = photo(seconds);
    scene.path = path;
    return scene;
}

// An absent message yields false rather than being dereferenced, so a check against a missing
// error message fails instead of crashing the test.
bool startsWith(const std::optional<QString>& text, const QString& prefix) {
    return text && text->startsWith(prefix);
}

// Every object member name of `value`, at any depth, that does not follow
// its predecessor in sorted order.
void collectUnsorted(const nlohmann::ordered_json& value, std::vector<std::string>& unsorted) {
    // Only object members have an order to check; arrays are walked so that objects inside them
    // are checked too, and any other value ends the descent. ordered_json keeps members in the
    // order the file wrote them, which is what makes an unsorted file visible at all.
    if (value.is_object()) {
        // Reset for each object, so the first member of every object has nothing to be compared
        // with.
        std::string previous;
        for (const auto& [key, member] : value.items()) {
            // Each key is compared only with the one just before it: keys "b", "a", "c" report "a"
            // alone, and a sorted object reports nothing.
            if (!previous.empty() && key < previous) unsorted.push_back(key);
            previous = key;
            // Recursion happens for every member, so an unsorted object nested under sorted ones
            // is still reported.
            collectUnsorted(member, unsorted);
        }
    } else if (value.is_array()) {
        for (const auto& element : value)
            collectUnsorted(element, unsorted);
    }
}

// Read as bytes so the text reaches the parser as stored; a file that cannot be opened gives empty
// text, and the parse in the test then fails.
std::string fullProjectText() {
    std::ifstream file(std::string(NORVO_TEST_DATA_DIR) + "/project/full.norvoframbly", std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// --- Saving --------------------------------------------------------------------

// The user names the file, so a project saved through the panel takes the
// file's name whatever it was called.
TEST(ProjectFilesSave, AProjectSavedThroughThePanelTakesItsFilesName) {
    // One project name, the file name the panel answers with, and the name the project is expected
    // to carry after the save.
    struct Case {
        const char* name;
        const char* file;
        const char* savedName;
    };
    // A default name in either letter case, a file name with a second dot that is kept up to the
    // extension, and a name of the user's own that is still replaced by the file's.
    const Case cases[] = {
        {"Untitled", "Trip.norvoframbly", "Trip"},
        {"untitled", "Trip.norvoframbly", "Trip"},
        {"Untitled", "Trip.final.norvoframbly", "Trip.final"},
        {"Holiday", "Trip.norvoframbly", "Trip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " saved as " + c.file);
        FileHarness h;
        commitProject(*h.model, namedProjectOf(c.name));
        // Planted so the case can see that a successful save removes the recovery file.
        makeRecoveryFile(*h.model);
        // The scripted panel answers each save request with the next queued path; with none queued
        // the panel counts as cancelled.
        h.environment.panels->saveAnswers.push_back(h.folder.qPath(c.file));

        // The project has no file yet, so even a plain save asks for one through the panel.
        h.files().saveProject();

        ASSERT_EQ(h.environment.panels->saveRequests.size(), 1u);
        const SavePanelRequest& request = h.environment.panels->saveRequests.front();
        EXPECT_EQ(request.title, "Save Frambly Project");
        EXPECT_EQ(request.prompt, "Save");
        // The suggested name comes from the project's name before the save renames it, with the
        // extension added.
        EXPECT_EQ(request.suggestedName, QString::fromLatin1(c.name) + ".norvoframbly");
        EXPECT_EQ(request.fileTypes, QStringList{"norvoframbly"});
        EXPECT_FALSE(h.model->status().errorMessage());
        EXPECT_EQ(h.document().project().name, c.savedName);
        EXPECT_EQ(readProjectFile(h.folder.qPath(c.file)), h.document().project());
        EXPECT_EQ(h.document().projectURL(), h.folder.qPath(c.file));
        EXPECT_FALSE(h.document().isDirty());
        EXPECT_FALSE(recoveryFileExists(*h.model));
        // The pending autosave is cancelled as well, so the removed recovery file is not written
        // back later for a project that is saved.
        EXPECT_TRUE(h.model->recovery().autosaveTask()->isCancelled());
        // commitProject made exactly one undo step, so a count of one shows the rename added none.
        EXPECT_EQ(h.document().history().undoProjects().size(), 1u) << "the rename is no undo step";
    }
}

TEST(ProjectFilesSave, TheFileHoldsTheProjectPrettyPrintedWithItsKeysSortedAtEveryLevel) {
    FileHarness h;
    // The full project fixture fills many kinds of members, so nested objects and arrays of
    // objects all go through the order check.
    commitProject(*h.model, readProject(fullProjectText()));
    h.environment.panels->saveAnswers.push_back(h.folder.qPath("Full.norvoframbly"));
    h.files().saveProject();

    const std::string text = h.folder.readText("Full.norvoframbly");
    const auto stored = nlohmann::ordered_json::parse(text);
    std::vector<std::string> unsorted;
    collectUnsorted(stored, unsorted);
    // gtest evaluates the streamed message only when the check fails, so unsorted.front() is never
    // reached on an empty list.
    EXPECT_TRUE(unsorted.empty()) << unsorted.front();
    EXPECT_EQ(stored.at("formatVersion"), 10);
    // A top-level member preceded by a newline and two spaces shows the file is indented rather
    // than written on one line.
    EXPECT_NE(text.find("\n  \"audioClips\""), std::string::npos) << "indented";
    EXPECT_FALSE(stored.at("overlays").empty());
    EXPECT_TRUE(stored.contains("music"));
    // The pretty printing and sorting change only the layout: reading the file back gives the same
    // project as the one open.
    EXPECT_EQ(readProjectFile(h.folder.qPath("Full.norvoframbly")), h.document().project());
}

TEST(ProjectFilesSave, LaterSavesWriteToTheProjectsFileAndSaveAsAsksAgain) {
    FileHarness h;
    // An opened project still named "Untitled" is named after its file on
    // the first save, which needs no panel.
    const QString road = h.folder.writeProject(
        namedProjectOf("Untitled", {photoSceneAt(h.folder.touch("a.png"))}), "Road.norvoframbly");
    // loadProject puts the file in place at once; the jobs then run the media check and any work
    // it schedules, so the project is settled before it is edited.
    h.files().loadProject(road);
    runJobs(h.environment);
    // An edit followed by a commit makes the project dirty, so the save that follows has something
    // to write.
    h.document().project.edit([](FramblyProject& project) { project.scenes.push_back(photo(2)); });
    h.model->commit(false);

    // The project now has a file, so a plain save writes to it without a panel and still renames
    // the project after that file.
    h.files().saveProject();
    EXPECT_TRUE(h.environment.panels->saveRequests.empty());
    EXPECT_EQ(h.document().project().name, "Road");
    EXPECT_EQ(readProjectFile(road), h.document().project());
    EXPECT_FALSE(h.document().isDirty());

    h.environment.panels->saveAnswers.push_back(h.folder.qPath("Copy.norvoframbly"));
    // Save As always asks, even though the project has a file.
    h.files().saveProject(true);
    ASSERT_EQ(h.environment.panels->saveRequests.size(), 1u);
    // The panel offers the current name, which the first save already changed from the default to
    // the file's name.
    EXPECT_EQ(h.environment.panels->saveRequests.front().suggestedName, "Road.norvoframbly");
    EXPECT_EQ(h.document().projectURL(), h.folder.qPath("Copy.norvoframbly"));
    // The copy is named after its own file, the same rule as the first save through the panel.
    EXPECT_EQ(readProjectFile(h.folder.qPath("Copy.norvoframbly")).name, "Copy");

    // A cancelled panel changes nothing.
    h.files().saveProject(true);
    // No save answer is queued, so this panel is cancelled: the project keeps the file it had and
    // no error is shown.
    EXPECT_EQ(h.document().projectURL(), h.folder.qPath("Copy.norvoframbly"));
    EXPECT_FALSE(h.model->status().errorMessage());
}

// Save As renames the project everywhere its name shows at once: the title,
// the unsaved-changes question, the recovery file, and it stays through undo
// and redo.
TEST(ProjectFilesSave, SaveAsRenamesTheProjectEverywhereItsNameShows) {
    // The project is opened from a file of its own and then edited, so Save As has unsaved changes
    // to carry to the new file.
    FileHarness h;
    const QString walk1 = h.folder.writeProject(
        namedProjectOf("walk1", {photoSceneAt(h.folder.touch("a.png"))}), "walk1.norvoframbly");
    h.files().loadProject(walk1);
    runJobs(h.environment);
    h.document().project.edit([](FramblyProject& project) { project.scenes.push_back(photo(2)); });
    h.model->commit(false);

    h.environment.panels->saveAnswers.push_back(h.folder.qPath("walk2.norvoframbly"));
    h.files().saveProject(true);
    // The title shows the new name with no suffix, since the save left the project clean.
    EXPECT_EQ(h.model->document().title(), "walk2");
    // Only the new file and the open project take the new name; the file it was opened from is not
    // rewritten.
    EXPECT_EQ(readProjectFile(walk1).name, "walk1") << "the old file keeps its own name";

    h.document().project.edit([](FramblyProject& project) { project.scenes.push_back(photo(3)); });
    h.model->commit(false);
    // An edit after the save brings back the edited suffix after the new name.
    EXPECT_EQ(h.model->document().title(), "walk2 \u2014 Edited");
    // One second of virtual time lets the autosave run; the recovery file it writes carries the
    // new name.
    h.environment.advance(1);
    runJobs(h.environment);
    EXPECT_EQ(readProjectFile(h.model->recovery().recoveryFile()).name, "walk2");

    // Answer 1 is Cancel, so confirmDiscardIfNeeded returns false and the question is only there
    // to be read.
    h.environment.alerts->answers.push_back({1, {}}); // Cancel
    EXPECT_FALSE(h.files().confirmDiscardIfNeeded());
    ASSERT_FALSE(h.environment.alerts->requests.empty());
    EXPECT_EQ(h.environment.alerts->requests.back().message, "Save changes to walk2?");

    // Two undos take back both edits; the name stays because the rename from Save As was never an
    // undo step.
    for (int step = 0; step < 2; ++step) {
        h.model->undo();
        EXPECT_EQ(h.document().project().name, "walk2") << "undo " << step;
    }
    h.model->redo();
    EXPECT_EQ(h.document().project().name, "walk2");
}

// A name of any length opens. Where it shows (the title, the unsaved-changes
// question, the name a save panel offers) a long one is elided in its middle;
// the project keeps it whole and saves it back unchanged.
TEST(ProjectFilesSave, ANameOfTwentyMegabytesIsShownShortenedAndSavedWhole) {
    // longText repeats the middle part, which mixes ASCII with escaped non-ASCII characters,
    // between the given start and end until the whole reaches twenty megabytes.
    const std::string name = norvo::testing::longText("Summer trip ", "\u00E9t\u00E9 \U0001F3AC ",
                                                      "final cut", norvo::testing::twentyMegabytes);
    FileHarness h;
    const QString file = h.folder.writeProject(namedProjectOf(name, {photoSceneAt(h.folder.touch("a.png"))}),
                                               "Long.norvoframbly");
    h.files().loadProject(file);
    runJobs(h.environment);
    ASSERT_EQ(h.document().project().name, name);

    // The beginning and the end of the name, as many characters as a title has.
    const auto isShortened = [](const QString& text, const QString& before, const QString& after) {
        if (!text.startsWith(before + QStringLiteral("Summer trip ")) ||
            !text.endsWith(QStringLiteral("final cut") + after) || !text.contains(u'\u2026'))
            return false;
        // The prefix and suffix are cut off by length, so only the shown name is counted.
        const QString shown = text.sliced(before.size(), text.size() - before.size() - after.size());
        // toUcs4 counts code points, so a character stored as a surrogate pair counts once.
        return shown.toUcs4().size() <= 100;
    };
    // The clean title is the shortened name alone, with nothing before or after it.
    EXPECT_TRUE(isShortened(h.model->document().title(), {}, {}));
    h.document().project.edit([](FramblyProject& project) { project.scenes.push_back(photo(2)); });
    h.model->commit(false);
    // After an edit the suffix follows the shortened name, so the shortening leaves room for it
    // and keeps both ends of the name.
    EXPECT_TRUE(isShortened(h.model->document().title(), {}, QStringLiteral(" \u2014 Edited")));

    h.environment.alerts->answers.push_back({1, {}}); // Cancel
    EXPECT_FALSE(h.files().confirmDiscardIfNeeded());
    ASSERT_EQ(h.environment.alerts->requests.size(), 1u);
    EXPECT_TRUE(isShortened(h.environment.alerts->requests.back().message, QStringLiteral("Save changes to "),
                            QStringLiteral("?")));

    // No save answer is queued, so the panel is cancelled, but its request is recorded with the
    // name it offered.
    h.files().saveProject(true); // the panel is cancelled
    ASSERT_EQ(h.environment.panels->saveRequests.size(), 1u);
    const QString offered = h.environment.panels->saveRequests.back().suggestedName;
    EXPECT_TRUE(isShortened(offered, {}, QStringLiteral(".norvoframbly")));
    // The offered file name is measured in UTF-8 bytes, the unit a file name's limit of 255 is
    // counted in.
    EXPECT_LE(offered.toUtf8().size(), 255) << "more than a file name can hold";

    // A plain save writes to the file the project was opened from, with no panel, and the name
    // goes into it whole.
    h.files().saveProject();
    EXPECT_EQ(readProjectFile(file).name, name);
    EXPECT_EQ(h.document().project().name, name);
}

TEST(ProjectFilesSave, AFailedSaveKeepsTheOldFileTheUnsavedChangesAndTheRecoveryFile) {
    // Two ways the text cannot be made, and three ways the bytes cannot be written to the chosen
    // place.
    enum class Failure { notFinite, missingFolder, folderIsAFile, fullDisk };
    struct Case {
        const char* name;
        Failure failure;
        const char* reason; // part of the message after the prefix
    };
    // The reason is checked only as a part of the message, after the common prefix that every
    // failed save shares.
    const Case cases[] = {
        {"a number that is not finite", Failure::notFinite, "is not a finite number"},
        {"a folder that is gone", Failure::missingFolder, "could not be written"},
        {"a file where the folder should be", Failure::folderIsAFile, "could not be written"},
        {"a full disk", Failure::fullDisk, "could not be written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileHarness h;
        // A first save that succeeds gives the case an old file whose bytes must survive the
        // failed save.
        commitProject(*h.model, namedProjectOf("Trip"));
        h.environment.panels->saveAnswers.push_back(h.folder.qPath("Trip.norvoframbly"));
        h.files().saveProject();
        const std::string saved = h.folder.readText("Trip.norvoframbly");

        FramblyProject edited = h.document().project();
        edited.scenes.push_back(photo(3));
        // A NaN volume cannot be written as a JSON number, so the save fails before anything
        // reaches the disk.
        if (c.failure == Failure::notFinite) edited.scenes.back().volume = std::nan("");
        commitProject(*h.model, edited);
        // The recovery file is there before the failure, so the case can show the failed save
        // keeps it.
        makeRecoveryFile(*h.model);

        switch (c.failure) {
        case Failure::notFinite:
            // A plain save to the file the project already has; only the content fails.
            h.files().saveProject();
            break;
        case Failure::missingFolder:
            // Save As into a folder that was never made.
            h.environment.panels->saveAnswers.push_back(h.folder.qPath("gone/Trip.norvoframbly"));
            h.files().saveProject(true);
            break;
        case Failure::folderIsAFile:
            // A plain file takes the folder's name, so the chosen path runs through a file.
            h.folder.touch("plain");
            h.environment.panels->saveAnswers.push_back(h.folder.qPath("plain/Trip.norvoframbly"));
            h.files().saveProject(true);
            break;
        case Failure::fullDisk: {
            // The limit holds only inside this block and is set to the old file's size; the edited
            // project, with one scene more, needs more bytes than that, so the write runs out of
            // room.
            const norvo::testing::FileSizeLimit full(saved.size());
            h.files().saveProject();
            break;
        }
        }

        const std::optional<QString> message = h.model->status().errorMessage();
        EXPECT_TRUE(startsWith(message, "The project could not be saved: "))
            << message.value_or("none").toStdString();
        EXPECT_TRUE(message && message->contains(QLatin1String(c.reason)));
        // The old file keeps every byte it had, so the failed save did not write to it in place.
        EXPECT_EQ(h.folder.readText("Trip.norvoframbly"), saved);
        EXPECT_TRUE(h.document().isDirty());
        // The project keeps its file even when Save As chose another one and failed.
        EXPECT_EQ(h.document().projectURL(), h.folder.qPath("Trip.norvoframbly"));
        EXPECT_TRUE(recoveryFileExists(*h.model));
        // Hidden entries are listed too, so a dot-prefixed work file left by the save would show
        // up.
        const QStringList files = QDir(h.folder.qPath("")).entryList(QDir::Files | QDir::Hidden);
        const std::set<QString> left(files.begin(), files.end());
        // Only the old project file remains, plus the plain file the folder case made itself.
        EXPECT_EQ(left, (c.failure == Failure::folderIsAFile ? std::set<QString>{"Trip.norvoframbly", "plain"}
                                                             : std::set<QString>{"Trip.norvoframbly"}))
            << "no work file stays behind";
    }
}

// --- Opening -------------------------------------------------------------------

TEST(ProjectFilesOpen, OpeningReplacesTheProjectAndItsStateAndThenBuildsThePreview) {
    FileHarness h;
    commitProject(*h.model, namedProjectOf("Old"));
    // Old state of every kind that Open is expected to clear: a selected text, thumbnails,
    // waveforms, the caption editor, the playhead and playback.
    h.model->selection().selectedTextID.set(Uuid::random());
    h.model->analysis().thumbnails.set({{Uuid::random(), QByteArray("png")}});
    h.model->analysis().audioWaveforms.set({{Uuid::random(), {{0.5f}}}});
    h.model->captions().showsCaptionEditor.set(true);
    h.model->playback().playhead.set(2);
    h.model->playback().isPlaying.set(true);
    // An installed item lets the case see that Open takes the old preview off the player.
    h.environment.player->replaceCurrentItem(std::make_shared<const engine::BuiltVideo>());
    makeRecoveryFile(*h.model);
    // Kept to prove that Open gives the document a new generation.
    const Uuid oldGeneration = h.document().projectGeneration();

    const FramblyProject opened = namedProjectOf(
        "Trip", {photoSceneAt(h.folder.touch("a.png")), photoSceneAt(h.folder.touch("b.png"))});
    // loadProject works at once, so every check up to the next runJobs sees the state right after
    // the open, before any background work.
    h.files().loadProject(h.folder.writeProject(opened, "Trip.norvoframbly"));

    EXPECT_EQ(h.document().project(), opened);
    EXPECT_EQ(h.document().projectURL(), h.folder.qPath("Trip.norvoframbly"));
    EXPECT_FALSE(h.document().isDirty());
    EXPECT_TRUE(h.document().history().undoProjects().empty());
    EXPECT_TRUE(h.document().history().redoProjects().empty());
    // The opened project is also the history's last state, so undo has nothing from the old
    // project to go back to.
    EXPECT_EQ(h.document().history().lastProjectState(), opened);
    EXPECT_NE(h.document().projectGeneration(), oldGeneration);
    const Selection& selection = h.model->selection();
    // The first scene of the opened project is selected, and it is the only selected scene.
    EXPECT_EQ(selection.selectedSceneID(), opened.scenes.front().id);
    EXPECT_EQ(selection.selectedSceneIDs(), std::set<Uuid>{opened.scenes.front().id});
    EXPECT_FALSE(selection.selectedTextID());
    EXPECT_TRUE(h.model->analysis().thumbnails().empty());
    EXPECT_TRUE(h.model->analysis().audioWaveforms().empty());
    EXPECT_FALSE(h.model->captions().showsCaptionEditor());
    EXPECT_FALSE(h.model->playback().isPlaying());
    EXPECT_EQ(h.model->playback().playhead(), 0);
    EXPECT_FALSE(h.environment.player->currentItem());
    // Unlike a save or New, Open leaves the recovery file where it was.
    EXPECT_TRUE(recoveryFileExists(*h.model)) << "Open leaves the recovery file";

    // The jobs run the media check; with every file there no error is set and a preview build is
    // requested.
    runJobs(h.environment);
    EXPECT_FALSE(h.model->status().errorMessage());
    EXPECT_EQ(h.model->missingMedia().missingMediaCount(), 0);
    EXPECT_TRUE(h.model->preview().isBuildingPreview());
    // The build waits its request delay; buildUntilResumeSeek advances past it and runs the jobs,
    // so the engine has built once and the player holds the result.
    test::buildUntilResumeSeek(h.environment);
    EXPECT_EQ(h.environment.engine->buildCount, 1);
    EXPECT_TRUE(h.environment.player->currentItem());
}

TEST(ProjectFilesOpen, AFileThatCannotBeOpenedChangesNothing) {
    // What the alert says: the project needs a newer version, the file is no
    // project at all, or it could not be opened.
    enum class Said { newerVersion, noProject, notOpened };
    struct Case {
        const char* name;
        std::function<QString(const test::FileFolder&)> make;
        Said said;
    };
    const FramblyProject project = namedProjectOf("Other");
    // Versions 11, 0 and -3 all get the newer-version message, so any version this build does not
    // read is refused with it, not only higher ones.
    const Case cases[] = {
        {"version 11", [&](const auto& f) { return f.writeProject(project, "A.norvoframbly", 11); },
         Said::newerVersion},
        {"version 0", [&](const auto& f) { return f.writeProject(project, "A.norvoframbly", 0); },
         Said::newerVersion},
        {"version -3", [&](const auto& f) { return f.writeProject(project, "A.norvoframbly", -3); },
         Said::newerVersion},
        {"version 11 with members this version cannot read",
         [](const auto& f) {
             // Members this version cannot read still give the version message, so the version is
             // judged before the rest of the file.
             f.writeText("A.norvoframbly", R"({"formatVersion": 11, "scenes": {"a": "new form"}})");
             return f.qPath("A.norvoframbly");
         },
         Said::newerVersion},
        {"text that is no JSON",
         [](const auto& f) {
             // The JSON stops after a member name, so it does not parse.
             f.writeText("A.norvoframbly", R"({"formatVersion": 10, "name": )");
             return f.qPath("A.norvoframbly");
         },
         Said::noProject},
        {"JSON that is no project",
         [](const auto& f) {
             // The JSON parses, but a member has a value of the wrong type for a project.
             f.writeText("A.norvoframbly", R"({"formatVersion": 10, "name": "A", "canvas": 3})");
             return f.qPath("A.norvoframbly");
         },
         Said::noProject},
        {"no file", [](const auto& f) { return f.qPath("Gone.norvoframbly"); }, Said::notOpened},
        {"a folder",
         [](const auto& f) {
             // A folder carries the project's file name, so the path exists but is no file.
             std::filesystem::create_directories(f.path("Folder.norvoframbly"));
             return f.qPath("Folder.norvoframbly");
         },
         Said::notOpened},
        // Reading a pipe would wait for a writer that never comes.
        {"a FIFO",
         [](const auto& f) {
             // The EXPECT inside the lambda checks that the pipe was made; opening it is expected
             // to fail rather than block waiting for a writer.
             EXPECT_EQ(mkfifo(f.path("Pipe.norvoframbly").c_str(), 0600), 0);
             return f.qPath("Pipe.norvoframbly");
         },
         Said::notOpened},
        {"a sparse file of 257 MiB",
         [](const auto& f) {
             f.writeText("Huge.norvoframbly", "{}");
             // resize_file grows the file without writing to it: 257 shifted left by 20 is 257 ×
             // 1,048,576 = 269,484,032 bytes, and opening it is expected to fail with the
             // could-not-be-opened message.
             std::filesystem::resize_file(f.path("Huge.norvoframbly"), std::uintmax_t{257} << 20);
             return f.qPath("Huge.norvoframbly");
         },
         Said::notOpened},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileHarness h;
        // A dirty project with a file, an installed item and a playhead form the state each failed
        // open must leave as it was.
        commitProject(*h.model, namedProjectOf("Open"));
        h.document().projectURL.set(h.folder.qPath("Open.norvoframbly"));
        const FramblyProject before = h.document().project();
        const Uuid generation = h.document().projectGeneration();
        const auto item = std::make_shared<const engine::BuiltVideo>();
        h.environment.player->replaceCurrentItem(item);
        h.model->playback().playhead.set(1);
        // The jobs settle what the setup started, so anything the checks later see changed came
        // from the failed open.
        runJobs(h.environment);

        // loadProject reads and fails at once, so the checks need no runJobs.
        h.files().loadProject(c.make(h.folder));

        const std::optional<QString> message = h.model->status().errorMessage();
        switch (c.said) {
        case Said::newerVersion:
            EXPECT_EQ(message, newerVersionRefusal);
            break;
        case Said::noProject:
            EXPECT_TRUE(
                startsWith(message, "\u201CA.norvoframbly\u201D is not a Norvo Video Frambly project.\n"))
                << message.value_or("none").toStdString();
            break;
        case Said::notOpened:
            EXPECT_TRUE(startsWith(message, "The project could not be opened: "))
                << message.value_or("none").toStdString();
            // The same prefix as the version refusal, but a different message.
            EXPECT_NE(message, newerVersionRefusal);
            break;
        }
        // Nothing changes: the project, its file, its dirty state, its undo step, its generation,
        // the player's item and the playhead.
        EXPECT_EQ(h.document().project(), before);
        EXPECT_EQ(h.document().projectURL(), h.folder.qPath("Open.norvoframbly"));
        EXPECT_TRUE(h.document().isDirty());
        EXPECT_EQ(h.document().history().undoProjects().size(), 1u);
        EXPECT_EQ(h.document().projectGeneration(), generation);
        EXPECT_EQ(h.environment.player->currentItem(), item);
        EXPECT_EQ(h.model->playback().playhead(), 1);
    }
}

// A damaged file is described in words, without quoting what it holds.
TEST(ProjectFilesOpen, ADamagedFileIsDescribedInWords) {
    // The text of a good project, so the case cut short differs from a file that parses only by
    // its missing end.
    const std::string whole = projectFileText(namedProjectOf("Trip"));
    struct Case {
        const char* name;
        std::string text;
        const char* said;
    };
    // Damage of four kinds, each described in its own words rather than by quoting the file.
    const Case cases[] = {
        {"cut short", whole.substr(0, whole.size() - 40), "The data ends too early: it was cut short."},
        {"a picture", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\xFF\xD8", 18), "The data is not text."},
        {"a letter", "Dear reader,\nthis is no project.\n", "The data is not valid JSON (line 1, column 1)."},
        {"empty", "", "The data is empty."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileHarness h;
        h.folder.writeText("A.norvoframbly", c.text);
        h.files().loadProject(h.folder.qPath("A.norvoframbly"));
        // The message is the quoted file name with its fixed sentence, then the reason on a new
        // line; it is compared whole.
        EXPECT_EQ(h.model->status().errorMessage(),
                  QStringLiteral("\u201CA.norvoframbly\u201D is not a Norvo Video Frambly project.\n") +
                      QString::fromUtf8(c.said));
    }
}

TEST(ProjectFilesOpen, AnOlderFileHasItsItemsLinkedToScenesAndIsSavedAsTheCurrentVersion) {
    struct Case {
        int version;
        bool linked;
    };
    // Versions 1 and 7 are expected to link the text to the scene it falls on, versions 8 and 10
    // to leave it unlinked.
    for (const Case c : {Case{1, true}, Case{7, true}, Case{8, false}, Case{10, false}}) {
        SCOPED_TRACE(c.version);
        FileHarness h;
        FramblyProject project = namedProjectOf("Old", {photoSceneAt(h.folder.touch("a.png"), 5)});
        TextOverlay text;
        text.text = "Hello";
        text.start = 1;
        // The text runs from 1 to 3 seconds, inside the one scene of 5 seconds, so that scene is
        // the one it links to.
        text.duration = 2;
        project.texts = {TextOverlay::make(text)};
        const QString file = h.folder.writeProject(project, "Old.norvoframbly", c.version);

        h.files().loadProject(file);

        ASSERT_FALSE(h.model->status().errorMessage());
        const FramblyProject& opened = h.document().project();
        // The opened project takes the current version whatever version its file claimed.
        EXPECT_EQ(opened.formatVersion, 10);
        EXPECT_EQ(opened.texts.front().linkedSceneID,
                  c.linked ? std::optional<Uuid>(project.scenes.front().id) : std::nullopt);
        // The upgrade does not make the project dirty.
        EXPECT_FALSE(h.document().isDirty());
        h.files().saveProject();
        // A plain save rewrites the old file with the current version.
        EXPECT_EQ(nlohmann::json::parse(h.folder.readText("Old.norvoframbly")).at("formatVersion"), 10);
    }
}

TEST(ProjectFilesOpen, MediaMovedBesideTheProjectFileAreFoundBeforeTheFirstCheck) {
    FileHarness h;
    const test::FileFolder& f = h.folder;
    // Each stored path names a place that is gone, except the last scene's.
    const std::string elsewhere = f.touch("elsewhere/a.png");
    FramblyProject project =
        namedProjectOf("Moved", {photoSceneAt("/gone/place/a.png"), photoSceneAt("/gone/place/b.png"),
                                 photoSceneAt("c.png"), photoSceneAt(elsewhere)});
    // An overlay, an audio clip and the music also have paths that are gone, so every kind of
    // media is looked up.
    project.overlays = {VisualOverlay::make(Uuid::random(), photoSceneAt("/gone/d.png"), 0, 2)};
    AudioClip clip;
    clip.path = "/gone/voice.wav";
    clip.sourceDuration = 2;
    project.audioClips = {AudioClip::make(clip)};
    MusicTrack music;
    music.path = "/gone/song.m4a";
    music.sourceDuration = 30;
    project.music = MusicTrack::make(music);
    // Media by the same file names beside the project file, some of them in a Media folder next to
    // it; each gone path is expected to resolve to the one with its file name.
    const std::string a = f.touch("project/a.png");
    const std::string b = f.touch("project/Media/b.png");
    const std::string c = f.touch("project/c.png");
    const std::string d = f.touch("project/d.png");
    const std::string voice = f.touch("project/Media/voice.wav");
    const std::string song = f.touch("project/song.m4a");

    // The project file is written into the same folder as the media found beside it.
    h.files().loadProject(f.writeProject(project, "project/Moved.norvoframbly"));

    const FramblyProject& opened = h.document().project();
    ASSERT_EQ(opened.scenes.size(), 4u);
    EXPECT_EQ(opened.scenes[0].path, a);
    EXPECT_EQ(opened.scenes[1].path, b);
    EXPECT_EQ(opened.scenes[2].path, c) << "a relative path is taken from the project's folder";
    EXPECT_EQ(opened.scenes[3].path, elsewhere) << "a path that exists is kept";
    EXPECT_EQ(opened.overlays.front().scene.path, d);
    EXPECT_EQ(opened.audioClips.front().path, voice);
    EXPECT_EQ(opened.music->path, song);
    // Finding moved media does not make the project dirty, and the history's last state already
    // holds the found paths, so undo does not bring the gone paths back.
    EXPECT_FALSE(h.document().isDirty());
    EXPECT_EQ(h.document().history().lastProjectState(), opened);

    // With every path found, the media check reports nothing missing and the preview build goes
    // on.
    runJobs(h.environment);
    EXPECT_FALSE(h.model->status().errorMessage());
    EXPECT_EQ(h.model->missingMedia().missingMediaCount(), 0);
    EXPECT_TRUE(h.model->preview().isBuildingPreview());
}

// The count, then the files by name with what uses them, each file once.
TEST(ProjectFilesOpen, MissingFilesAreCountedAndNamedInTheMessageAndNothingIsBuilt) {
    struct Case {
        int missing;
        const char* message;
    };
    // The count is of uses, the list of files: with five the voice file is used by two clips and
    // named once, and after three names the rest is only counted.
    const Case cases[] = {
        {1, "1 media file is missing. Choose Relink Missing Media\u2026 to locate it.\n"
            "\u201Ca.png\u201D (scene 2)"},
        {3, "3 media files are missing. Choose Relink Missing Media\u2026 to locate them.\n"
            "\u201Ca.png\u201D (scene 2), \u201Cb.png\u201D (overlay 1) and \u201Csong.m4a\u201D (music)"},
        {5, "5 media files are missing. Choose Relink Missing Media\u2026 to locate them.\n"
            "\u201Ca.png\u201D (scene 2), \u201Cb.png\u201D (overlay 1), \u201Cvoice.m4a\u201D (audio clips "
            "1 and 2) and 1 more"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        FileHarness h;
        FramblyProject project =
            namedProjectOf("Gone", {photoSceneAt(h.folder.touch("here.png")), photoSceneAt("/gone/a.png")});
        // From three missing on, an overlay and the music are missing as well as the second scene.
        if (c.missing >= 3) {
            project.overlays = {VisualOverlay::make(Uuid::random(), photoSceneAt("/gone/b.png"), 0, 2)};
            MusicTrack music;
            music.path = "/gone/song.m4a";
            music.sourceDuration = 30;
            project.music = MusicTrack::make(music);
        }
        if (c.missing == 5) {
            AudioClip voice;
            voice.path = "/gone/voice.m4a";
            voice.sourceDuration = 2;
            project.audioClips = {AudioClip::make(voice), AudioClip::make(voice)};
            // A fresh id makes the two clips separate clips of one file, so the file counts twice
            // and is named once.
            project.audioClips[1].id = Uuid::random();
        }
        // An installed item lets the case see that Open takes it off and that no build puts
        // another one on.
        h.environment.player->replaceCurrentItem(std::make_shared<const engine::BuiltVideo>());

        h.files().loadProject(h.folder.writeProject(project, "Gone.norvoframbly"));
        // The jobs run the media check; a second of virtual time and more jobs give any delayed
        // build time to start if it were going to.
        runJobs(h.environment);
        h.environment.advance(1);
        runJobs(h.environment);

        EXPECT_EQ(h.model->status().errorMessage(), QString::fromUtf8(c.message));
        EXPECT_EQ(h.model->missingMedia().missingMediaCount(), c.missing);
        EXPECT_FALSE(h.environment.player->currentItem());
        EXPECT_FALSE(h.model->preview().isBuildingPreview());
        // The engine is never asked to prepare a build while media is missing.
        EXPECT_EQ(h.environment.engine->prepareCount, 0);
    }
}

TEST(ProjectFilesOpen, AnEditBeforeTheCheckEndsGetsNeitherTheMessageNorTheBuild) {
    for (const bool missing : {true, false}) {
        SCOPED_TRACE(missing ? "a file is missing" : "every file is there");
        FileHarness h;
        // The same edit is tried with the media missing and with it there.
        const std::string media = missing ? "/gone/a.png" : h.folder.touch("a.png");
        h.files().loadProject(
            h.folder.writeProject(namedProjectOf("Trip", {photoSceneAt(media)}), "Trip.norvoframbly"));
        // An edit right after the open, before the jobs run the media check.
        h.document().project.edit([](FramblyProject& project) { project.name = "Renamed"; });
        runJobs(h.environment);
        h.environment.advance(1);
        runJobs(h.environment);

        // The check that ends after an edit neither reports missing files nor starts a build for
        // the project as it was opened.
        EXPECT_FALSE(h.model->status().errorMessage());
        EXPECT_EQ(h.environment.engine->prepareCount, 0);
        // The missing count stays at zero even when the file is missing, since that check's result
        // is dropped.
        EXPECT_EQ(h.model->missingMedia().missingMediaCount(), 0);
    }
}

TEST(ProjectFilesOpen, OpenAsksAboutUnsavedChangesBeforeItShowsItsPanel) {
    FileHarness h;
    commitProject(*h.model, namedProjectOf("Kept"));
    const QString other = h.folder.writeProject(namedProjectOf("Other", {}), "Other.norvoframbly");

    // Cancel stops Open before it shows its panel.
    h.environment.alerts->answers.push_back({cancelButton, {}});
    h.files().openProject();
    EXPECT_TRUE(h.environment.panels->openRequests.empty());

    h.environment.alerts->answers.push_back({dontSaveButton, {}});
    // Don't Save lets the panel show, but no open answer is queued, so the panel is cancelled and
    // the project is kept.
    h.files().openProject(); // the panel is cancelled
    ASSERT_EQ(h.environment.panels->openRequests.size(), 1u);
    const OpenPanelRequest& request = h.environment.panels->openRequests.front();
    EXPECT_EQ(request.title, "Open Frambly Project");
    EXPECT_EQ(request.fileTypes, QStringList{"norvoframbly"});
    EXPECT_FALSE(request.allowsMultipleSelection);
    EXPECT_EQ(h.document().project().name, "Kept");

    h.environment.alerts->answers.push_back({dontSaveButton, {}});
    // The open panel answers with a list of paths, here one.
    h.environment.panels->openAnswers.push_back({other});
    h.files().openProject();
    // The chosen file is read in the background, so until the jobs run the old project is still
    // open.
    EXPECT_EQ(h.document().project().name, "Kept") << "read on a background thread first";
    runJobs(h.environment);
    EXPECT_EQ(h.document().project().name, "Other");
    // One question for each Open, since the project stayed dirty through the first two.
    EXPECT_EQ(h.environment.alerts->requests.size(), 3u);
}

// The file is read on a background thread and put in place on the GUI
// thread; the last request wins, and one overtaken is neither put in place
// nor reported.
TEST(ProjectFilesOpen, AFileReadInTheBackgroundIsPutInPlaceUnlessANewerRequestCame) {
    struct Case {
        const char* name;
        std::function<void(FileHarness&, const QString& good, const QString& bad)> ask;
        const char* opened; // the project's name afterwards
        bool fileKept;      // the project's file is the good one
        bool said;          // an error message was set
    };
    // Each case names which request should win: the last one made, whether another file, New or an
    // open in place.
    const Case cases[] = {
        {"one file",
         [](FileHarness& h, const QString& good, const QString&) { h.files().openProjectFile(good); },
         "Other", true, false},
        {"a file that cannot be read",
         [](FileHarness& h, const QString&, const QString& bad) { h.files().openProjectFile(bad); }, "Open",
         false, true},
        {"a bad file overtaken by a good one",
         [](FileHarness& h, const QString& good, const QString& bad) {
             h.files().openProjectFile(bad);
             h.files().openProjectFile(good);
         },
         "Other", true, false},
        {"a good file overtaken by a bad one",
         [](FileHarness& h, const QString& good, const QString& bad) {
             h.files().openProjectFile(good);
             h.files().openProjectFile(bad);
         },
         "Open", false, true},
        {"a file overtaken by New",
         [](FileHarness& h, const QString& good, const QString&) {
             h.files().openProjectFile(good);
             h.files().newProject();
         },
         "Untitled", false, false},
        {"a file opened in place at once overtakes one still being read",
         [](FileHarness& h, const QString& good, const QString& bad) {
             h.files().openProjectFile(bad);
             // loadProject puts its file in place at once, and the read of the bad file still
             // pending must not land or report afterwards.
             h.files().loadProject(good);
         },
         "Other", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileHarness h;
        commitProject(*h.model, namedProjectOf("Open"));
        // The project is made clean, so the outcome of each case does not hang on a discard
        // question.
        h.document().isDirty.set(false);
        const QString good = h.folder.writeProject(namedProjectOf("Other", {}), "Other.norvoframbly");
        // The JSON stops after a member name, so reading this file fails.
        h.folder.writeText("Bad.norvoframbly", R"({"formatVersion": 10, "name": )");
        const QString bad = h.folder.qPath("Bad.norvoframbly");

        c.ask(h, good, bad);
        runJobs(h.environment);

        EXPECT_EQ(h.document().project().name, c.opened);
        // The document's file is the good one exactly when the good file won.
        EXPECT_EQ(h.document().projectURL() == good, c.fileKept);
        // A failure is reported only when the bad file's read was the last request.
        EXPECT_EQ(h.model->status().errorMessage().has_value(), c.said);
    }
}

// The window stays usable while the file is read. What the user does to the
// open project meanwhile is not dropped without the question, asked again
// with its own words when the file lands; "Cancel" keeps the project and
// drops the file. Nothing is asked when nothing was done since the first
// answer, or what was done is undone or saved.
TEST(ProjectFilesOpen, AnEditMadeWhileTheFileIsReadIsAskedAboutBeforeTheProjectGoes) {
    enum class Meanwhile { nothing, duplicate, duplicateAndUndo, duplicateAndSave };
    struct Case {
        const char* name;
        // When true the project is dirty before Open, so the first question is asked and answered
        // Don't Save.
        bool unsavedBefore; // the first question was answered "Don't Save"
        Meanwhile meanwhile;
        std::optional<int> answer; // to the question asked on landing; none: not asked
        bool replaced;
    };
    // The question is asked on landing only when the project differs from what was agreed to drop,
    // and Cancel keeps it whether it was dirty before or not.
    const Case cases[] = {
        {"nothing done, nothing asked", true, Meanwhile::nothing, std::nullopt, true},
        {"an edit of unsaved changes, Cancel keeps it", true, Meanwhile::duplicate, cancelButton, false},
        {"an edit of unsaved changes, Don't Save drops it", true, Meanwhile::duplicate, dontSaveButton, true},
        {"an edit of unsaved changes, Save writes it first", true, Meanwhile::duplicate, saveButton, true},
        {"an edit of a clean project, Cancel keeps it", false, Meanwhile::duplicate, cancelButton, false},
        {"an edit undone, nothing asked", true, Meanwhile::duplicateAndUndo, std::nullopt, true},
        {"an edit saved, nothing asked", false, Meanwhile::duplicateAndSave, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileHarness h;
        // The kept project is opened from a file, so a Save answer on landing can write to it
        // without a panel.
        const QString keptFile = h.folder.writeProject(namedProjectOf("Kept"), "Kept.norvoframbly");
        h.files().loadProject(keptFile);
        if (c.unsavedBefore) commitProject(*h.model, namedProjectOf("Kept", {photo(4), photo(6)}));
        // The first scene is selected so duplicateSelection has a scene to copy.
        h.model->selection().selectedSceneID.set(h.document().project().scenes.front().id);
        // The project as it stood when the first question was answered; landing asks again only if
        // the project differs from this.
        const FramblyProject agreed = h.document().project();
        const QString other = h.folder.writeProject(namedProjectOf("Other", {}), "Other.norvoframbly");
        if (c.unsavedBefore) h.environment.alerts->answers.push_back({dontSaveButton, {}});
        h.environment.panels->openAnswers.push_back({other});
        h.files().openProject();
        // Open asks at once only when the project is dirty, and it does not wait for the read.
        ASSERT_EQ(h.environment.alerts->requests.size(), c.unsavedBefore ? 1u : 0u);

        // The edit is made while the other file is still being read, before the jobs run.
        if (c.meanwhile != Meanwhile::nothing) Arrangement(*h.model).duplicateSelection();
        if (c.meanwhile == Meanwhile::duplicateAndUndo) h.model->undo();
        // The save writes to the kept file, so the project is clean again but no longer the agreed
        // one.
        if (c.meanwhile == Meanwhile::duplicateAndSave) h.files().saveProject();
        const FramblyProject edited = h.document().project();
        // Guards the setup: only the duplicate and the duplicate that was saved leave the project
        // changed from what was agreed.
        ASSERT_EQ(edited != agreed,
                  c.meanwhile == Meanwhile::duplicate || c.meanwhile == Meanwhile::duplicateAndSave);
        // The answer to the question on landing is queued before the jobs run, since the question
        // comes when the read lands.
        if (c.answer) h.environment.alerts->answers.push_back({*c.answer, {}});
        runJobs(h.environment);

        const std::vector<AlertRequest>& asked = h.environment.alerts->requests;
        // The question on landing comes on top of the first one, and only in cases that give it an
        // answer.
        ASSERT_EQ(asked.size(), (c.unsavedBefore ? 1u : 0u) + (c.answer ? 1u : 0u));
        if (c.answer) {
            EXPECT_EQ(asked.back().message, "Save changes to Kept?");
            // The question on landing uses the same words and buttons as the one asked before.
            EXPECT_EQ(asked.back().buttons, (QStringList{"Save", "Cancel", "Don't Save"}));
        }
        EXPECT_FALSE(h.model->status().errorMessage());
        if (c.replaced) {
            EXPECT_EQ(h.document().project().name, "Other");
            EXPECT_EQ(h.document().projectURL(), other);
            EXPECT_FALSE(h.document().isDirty());
        } else {
            EXPECT_EQ(h.document().project(), edited);
            EXPECT_EQ(h.document().projectURL(), keptFile);
            EXPECT_TRUE(h.document().isDirty());
            // Cancel keeps the history too, so the edit made during the read can still be undone.
            EXPECT_EQ(h.document().history().lastProjectState(), edited) << "the edit can still be undone";
        }
        if (c.answer == saveButton) {
            // Save on landing writes the edited project to its own file before the other file
            // replaces it.
            EXPECT_EQ(readProjectFile(keptFile), edited) << "saved before the project went";
        }
        // Whether the read landed or was dropped, no file is left named as being read.
        EXPECT_FALSE(h.document().openingFile());
    }
}

// A recording started while the file is read belongs to the open project: it
// is finished into it and asked about with it.
TEST(ProjectFilesOpen, ARecordingStartedWhileTheFileIsReadIsAddedAndAskedAbout) {
    FileHarness h;
    const QString keptFile = h.folder.writeProject(namedProjectOf("Kept"), "Kept.norvoframbly");
    h.files().loadProject(keptFile);
    const QString other = h.folder.writeProject(namedProjectOf("Other", {}), "Other.norvoframbly");
    // The other file is now being read in the background while the recording starts.
    h.files().openProjectFile(other);
    const std::string voice = h.folder.touch("voice.wav");
    // The scripted recorder hands back this file and length when the recording stops.
    h.environment.voiceRecorder->recording = {QString::fromStdString(voice), 2.5};
    VoiceOverRecording(*h.model).toggleVoiceOver();
    // Only the GUI-thread jobs run, so the recording starts while the read is still pending.
    h.environment.mainExecutor->runUntilIdle();
    ASSERT_TRUE(h.model->voiceOver().isRecordingVoice());
    // Cancel is the answer to the question asked when the read lands.
    h.environment.alerts->answers.push_back({cancelButton, {}});
    runJobs(h.environment);

    // One question only: the recording was stopped and added first, which made the project dirty
    // and so asked about.
    EXPECT_EQ(h.environment.alerts->requests.size(), 1u);
    EXPECT_FALSE(h.model->voiceOver().isRecordingVoice());
    EXPECT_EQ(h.document().project().name, "Kept");
    ASSERT_EQ(h.document().project().audioClips.size(), 1u);
    // The recording was added to the kept project, which Cancel then kept.
    EXPECT_EQ(h.document().project().audioClips.front().path, voice);
}

// While the file is read the document names it, for the window to show;
// the name goes when the read lands, fails, or is overtaken.
TEST(ProjectFilesOpen, TheFileBeingReadIsNamedUntilItsReadEnds) {
    struct Case {
        const char* name;
        std::function<void(FileHarness&, const QString& good, const QString& bad)> then;
        std::optional<const char*> pending; // the file named afterwards, before the jobs run
    };
    const Case cases[] = {
        {"the read lands", [](FileHarness&, const QString&, const QString&) {}, "Other.norvoframbly"},
        {"another file overtakes it",
         [](FileHarness& h, const QString&, const QString& bad) { h.files().openProjectFile(bad); },
         "Bad.norvoframbly"},
        {"New overtakes it", [](FileHarness& h, const QString&, const QString&) { h.files().newProject(); },
         std::nullopt},
        {"an open in place overtakes it",
         [](FileHarness& h, const QString& good, const QString&) { h.files().loadProject(good); },
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileHarness h;
        const QString good = h.folder.writeProject(namedProjectOf("Other", {}), "Other.norvoframbly");
        h.folder.writeText("Bad.norvoframbly", R"({"formatVersion": 10, "name": )");
        const QString bad = h.folder.qPath("Bad.norvoframbly");
        // Before any read nothing is named as being opened.
        EXPECT_FALSE(h.document().openingFile());

        h.files().openProjectFile(good);
        // openProjectFile names the file at once, before its read runs.
        EXPECT_EQ(h.document().openingFile(), good);
        c.then(h, good, bad);
        // Another read names its own file, while New and an open in place leave nothing pending.
        EXPECT_EQ(h.document().openingFile(),
                  c.pending ? std::optional(h.folder.qPath(*c.pending)) : std::nullopt);
        runJobs(h.environment);
        // After the jobs run nothing is pending in any case, whether the read landed, failed or
        // was dropped.
        EXPECT_FALSE(h.document().openingFile()) << "landed or failed, nothing is pending";
    }
}

// --- New and the discard question -------------------------------------------------

TEST(ProjectFilesNew, TheDiscardQuestionDecidesWhetherNewGoesOn) {
    struct Case {
        const char* name;
        bool dirty;
        std::optional<int> answer;
        std::optional<QString> saveAs; // the save panel's answer
        bool goesOn;
    };
    // A clean project is replaced without a question; for a dirty one Cancel, Don't Save and Save
    // decide, and Save goes on only if the panel gives it a file.
    const Case cases[] = {
        {"a clean project is replaced without a question", false, std::nullopt, std::nullopt, true},
        {"Cancel keeps the project", true, cancelButton, std::nullopt, false},
        {"Don't Save drops the changes", true, dontSaveButton, std::nullopt, true},
        {"Save with the panel cancelled keeps the project", true, saveButton, std::nullopt, false},
        {"Save writes the project first", true, saveButton, "Holiday.norvoframbly", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileHarness h;
        if (c.dirty) {
            commitProject(*h.model, namedProjectOf("Holiday"));
        } else {
            // Setting the project without a commit leaves it clean, so New asks nothing.
            h.document().project.set(namedProjectOf("Holiday"));
        }
        if (c.answer) h.environment.alerts->answers.push_back({*c.answer, {}});
        // The save panel's answer is queued only in the case that saves to a file.
        if (c.saveAs) h.environment.panels->saveAnswers.push_back(h.folder.qPath(c.saveAs->toStdString()));

        h.files().newProject();

        const std::vector<AlertRequest>& asked = h.environment.alerts->requests;
        ASSERT_EQ(asked.size(), c.dirty ? 1u : 0u);
        if (c.dirty) {
            EXPECT_EQ(asked.front().message, "Save changes to Holiday?");
            EXPECT_EQ(asked.front().informativeText,
                      "Your project changes will be lost if you continue without saving.");
            EXPECT_EQ(asked.front().buttons, (QStringList{"Save", "Cancel", "Don't Save"}));
        }
        // The save panel appears only when Save is chosen, because the project has no file yet.
        EXPECT_EQ(h.environment.panels->saveRequests.size(), c.answer == saveButton ? 1u : 0u);
        EXPECT_EQ(h.document().project().name, c.goesOn ? "Untitled" : "Holiday");
        // The project is left dirty only when New stopped.
        EXPECT_EQ(h.document().isDirty(), c.dirty && !c.goesOn);
        if (c.saveAs) {
            // The file keeps the name Holiday, which is also the file's own name.
            EXPECT_EQ(readProjectFile(h.folder.qPath("Holiday.norvoframbly")).name, "Holiday");
        }
    }
}

TEST(ProjectFilesNew, ARunningRecordingIsAddedBeforeTheQuestion) {
    for (const int answer : {cancelButton, dontSaveButton}) {
        SCOPED_TRACE(answer == cancelButton ? "Cancel" : "Don't Save");
        FileHarness h;
        const std::string voice = h.folder.touch("voice.wav");
        h.environment.voiceRecorder->recording = {QString::fromStdString(voice), 2.5};
        // Starting the recording takes the jobs, so it is running before New asks anything.
        VoiceOverRecording(*h.model).toggleVoiceOver();
        runJobs(h.environment);
        ASSERT_TRUE(h.model->voiceOver().isRecordingVoice());
        h.environment.alerts->answers.push_back({answer, {}});

        h.files().newProject();

        // New stops the recorder before its question whatever the answer.
        EXPECT_FALSE(h.environment.voiceRecorder->isRecording);
        EXPECT_FALSE(h.model->voiceOver().isRecordingVoice());
        // The project starts clean, so the single question shows the added recording made it
        // dirty.
        EXPECT_EQ(h.environment.alerts->requests.size(), 1u) << "the recording made the project dirty";
        const std::vector<AudioClip>& clips = h.document().project().audioClips;
        if (answer == cancelButton) {
            ASSERT_EQ(clips.size(), 1u);
            EXPECT_EQ(clips.front().path, voice);
            // Cancel keeps the project with the recording as a clip of its full length.
            EXPECT_EQ(clips.front().sourceDuration, 2.5);
        } else {
            // Don't Save drops the project and the clip with it.
            EXPECT_TRUE(clips.empty());
        }
    }
}

TEST(ProjectFilesVoiceOver, NewOpenAndAHandedOverFileFinishTheRecordingIntoItsOwnProject) {
    // Captureless lambdas convert to the function pointer, so each command receives the files
    // object and the other file's path.
    const struct {
        const char* label;
        void (*replace)(ProjectFiles files, const QString& other);
    } commands[] = {
        {"New", [](ProjectFiles files, const QString&) { files.newProject(); }},
        {"Open", [](ProjectFiles files, const QString&) { files.openProject(); }},
        {"handed over",
         [](ProjectFiles files, const QString& other) {
             // A file handed over from outside asks first, then opens in place only if the answer
             // lets it.
             if (files.confirmDiscardIfNeeded()) files.loadProject(other);
         }},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.label);
        FileHarness h;
        const QString other = h.folder.writeProject(namedProjectOf("Other", {}), "Other.norvoframbly");
        const std::string voice = h.folder.touch("Recordings/take.wav");
        h.environment.voiceRecorder->recording = {QString::fromStdString(voice), 2.5};
        // The playhead is where the recording starts, so the clip's start can be checked after the
        // save.
        h.model->playback().playhead.set(3);
        VoiceOverRecording(*h.model).toggleVoiceOver();
        runJobs(h.environment);
        ASSERT_TRUE(h.model->voiceOver().isRecordingVoice());
        // Save for the question, a file for its panel, and the other file for Open's panel; each
        // command uses the answers it needs.
        h.environment.alerts->answers.push_back({saveButton, {}});
        h.environment.panels->saveAnswers.push_back(h.folder.qPath("Recorded.norvoframbly"));
        h.environment.panels->openAnswers.push_back({other});

        // The jobs, a second of virtual time and more jobs let every read, save and delayed check
        // finish.
        command.replace(h.files(), other);
        runJobs(h.environment);
        h.environment.advance(1);
        runJobs(h.environment);

        EXPECT_FALSE(h.environment.voiceRecorder->isRecording);
        EXPECT_FALSE(h.model->voiceOver().isRecordingVoice());
        EXPECT_FALSE(h.model->status().errorMessage());
        const FramblyProject recorded = readProjectFile(h.folder.qPath("Recorded.norvoframbly"));
        ASSERT_EQ(recorded.audioClips.size(), 1u) << "saved with the project it was recorded for";
        EXPECT_EQ(recorded.audioClips.front().path, voice);
        // The clip starts at 3, the playhead when the recording began.
        EXPECT_EQ(recorded.audioClips.front().start, 3);
        EXPECT_TRUE(h.document().project().audioClips.empty()) << "nothing reaches the next project";
        // The project now open is not the saved one, so every command went on to replace it.
        EXPECT_NE(h.document().projectURL(), h.folder.qPath("Recorded.norvoframbly"));
    }
}

// One harness serves both commands, so the second case starts from the project the first left
// open.
TEST(ProjectFilesVoiceOver, AStartStillUnderWayWhenAnotherProjectComesRecordsNothing) {
    FileHarness h;
    const QString other = h.folder.writeProject(namedProjectOf("Other", {}), "Other.norvoframbly");
    const struct {
        const char* label;
        std::function<void()> replace;
    } commands[] = {
        {"New", [&] { h.files().newProject(); }},
        {"Open", [&] { h.files().loadProject(other); }},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.label);
        // No jobs run after the toggle, so the start of the recording is still under way when
        // another project comes.
        VoiceOverRecording(*h.model).toggleVoiceOver();
        command.replace();
        runJobs(h.environment);
        // The recorder was never started for the old project, and no clip reaches the new one.
        EXPECT_FALSE(h.environment.voiceRecorder->isRecording) << "the microphone was never opened";
        EXPECT_FALSE(h.model->voiceOver().isRecordingVoice());
        EXPECT_TRUE(h.document().project().audioClips.empty());

        // The next request records into the project now open.
        VoiceOverRecording(*h.model).toggleVoiceOver();
        // A start that the jobs finish does record, now into the project that is open.
        runJobs(h.environment);
        EXPECT_TRUE(h.model->voiceOver().isRecordingVoice());
        h.environment.voiceRecorder->recording = {QString::fromStdString(h.folder.touch("take.wav")), 1};
        // The second toggle stops the recording, and the check that follows with no jobs run shows
        // the clip is added at once.
        VoiceOverRecording(*h.model).toggleVoiceOver();
        ASSERT_EQ(h.document().project().audioClips.size(), 1u);
        // Clearing the dirty flag keeps the next command from asking about the clip just added.
        h.document().isDirty.set(false);
    }
}

TEST(ProjectFilesNew, NewStartsAnEmptyProjectAndForgetsEverythingOfTheOldOne) {
    FileHarness h;
    AppModel& model = *h.model;
    // One scene's path is gone and the other exists, so the media check counts one missing file.
    FramblyProject old =
        namedProjectOf("Old", {photoSceneAt("/gone/a.png"), photoSceneAt(h.folder.touch("b.png"))});
    commitProject(model, old);
    old.scenes.push_back(photo(2));
    commitProject(model, old);
    // Two commits and an undo leave entries in both the undo and the redo history.
    model.undo();
    model.selection().selectedSceneID.set(old.scenes.front().id);
    model.analysis().thumbnails.set({{old.scenes.front().id, QByteArray("png")}});
    model.analysis().sceneWaveforms.set({{old.scenes.front().id, {{0.5f}}}});
    model.analysis().musicWaveform.set({{0.25f}});
    model.captions().showsCaptionEditor.set(true);
    editableDocument(model).projectURL.set(h.folder.qPath("Old.norvoframbly"));
    model.preview().schedulePreview();
    // The whole build runs, so a preview folder exists for New to remove.
    test::finishPreviewBuild(h.environment);
    ASSERT_TRUE(model.preview().previewFolder());
    const QString previewFolder = *model.preview().previewFolder();
    ASSERT_EQ(model.missingMedia().missingMediaCount(), 1);
    model.playback().playhead.set(2);
    model.playback().isPlaying.set(true);
    makeRecoveryFile(model);
    const Uuid oldGeneration = model.document().projectGeneration();
    // The project is dirty, so New asks; Don't Save lets it go on.
    h.environment.alerts->answers.push_back({dontSaveButton, {}});

    ProjectFiles(model).newProject();

    const Document& document = editableDocument(model);
    EXPECT_EQ(document.project(), Document::emptyProject());
    EXPECT_FALSE(document.projectURL());
    EXPECT_FALSE(document.isDirty());
    EXPECT_NE(document.projectGeneration(), oldGeneration);
    EXPECT_TRUE(document.history().undoProjects().empty());
    EXPECT_TRUE(document.history().redoProjects().empty());
    EXPECT_EQ(document.history().lastProjectState(), Document::emptyProject());
    EXPECT_FALSE(model.selection().selectedSceneID());
    EXPECT_TRUE(model.selection().selectedSceneIDs().empty());
    EXPECT_TRUE(model.analysis().thumbnails().empty());
    EXPECT_TRUE(model.analysis().sceneWaveforms().empty());
    EXPECT_TRUE(model.analysis().musicWaveform().samples.empty());
    EXPECT_EQ(model.missingMedia().missingMediaCount(), 0);
    EXPECT_FALSE(model.captions().showsCaptionEditor());
    EXPECT_FALSE(model.playback().isPlaying());
    EXPECT_EQ(model.playback().playhead(), 0);
    EXPECT_FALSE(h.environment.player->currentItem());
    EXPECT_FALSE(model.preview().previewFolder());
    // The old preview folder is removed from disk, not only forgotten.
    EXPECT_FALSE(QDir(previewFolder).exists());
    EXPECT_FALSE(recoveryFileExists(model));
    ASSERT_TRUE(model.recovery().autosaveTask());
    // The autosave task is still there but cancelled, so the dropped project is never written to
    // recovery.
    EXPECT_TRUE(model.recovery().autosaveTask()->isCancelled())
        << "the old project is not autosaved after all";

    // Nothing of the old project comes back later.
    const int builds = h.environment.engine->buildCount;
    // Jobs, a second of virtual time and more jobs let any delayed work of the old project run if
    // it would.
    runJobs(h.environment);
    h.environment.advance(1);
    runJobs(h.environment);
    EXPECT_EQ(model.missingMedia().missingMediaCount(), 0);
    EXPECT_EQ(h.environment.engine->buildCount, builds);
    EXPECT_FALSE(h.environment.player->currentItem());
    EXPECT_TRUE(model.analysis().thumbnails().empty());
}

TEST(ProjectFilesNew, APreviewBuildOfTheOldProjectInstallsNothing) {
    enum class When { waiting, building };
    for (const When when : {When::waiting, When::building}) {
        SCOPED_TRACE(when == When::waiting ? "New during the request's wait" : "New while the engine works");
        FileHarness h;
        // Set without a commit, so New asks no question.
        h.document().project.set(namedProjectOf("Old"));
        h.model->preview().schedulePreview();
        // Past the request delay and settled, the build is under way, so New comes while the
        // engine works; otherwise it comes during the wait.
        if (when == When::building) {
            h.environment.advance(Preview::requestDelay);
            h.environment.settle();
        }

        h.files().newProject();
        // A second of virtual time and the jobs give any leftover work of the old build time to
        // finish.
        h.environment.advance(1);
        runJobs(h.environment);

        // In both cases the engine count stays zero, and nothing is installed, kept in a folder or
        // shown as building or as an error.
        EXPECT_EQ(h.environment.engine->buildCount, 0);
        EXPECT_FALSE(h.environment.player->currentItem());
        EXPECT_FALSE(h.model->preview().previewFolder());
        EXPECT_FALSE(h.model->preview().isBuildingPreview());
        EXPECT_FALSE(h.model->status().errorMessage());
    }
}

} // namespace
} // namespace norvo::editor
