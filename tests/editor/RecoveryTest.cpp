/*
 * Tests the crash-recovery file: the autosave that writes the open project to it after a delay,
 * which test-chosen locations are accepted, the offer to recover at start, and what quitting does
 * to jobs and files. Each test drives a simulated clock: `advance` moves time, and `runJobs` runs
 * the work posted by then, so deadlines can be checked to the hundredth of a second. The first
 * test's timings pin the autosave delay at half a second after the first unwritten commit.
 * `readBack` returns nullopt for an absent file, so one comparison checks both the content and the
 * absence.
 */
#include "JobHandles.h"
#include "ProjectFilesFixture.h"
#include "TestScenes.h"
#include "editor/commands/session/Session.h"

#include "editor/EditableDocument.h"
#include "editor/files/RecoveryLocation.h"
#include "editor/files/RecoveryWrites.h"

#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace norvo::editor {
namespace {

using test::commitProject;
using test::FileHarness;
using test::photo;
using test::recoveryFileExists;
using test::runJobs;

namespace fs = std::filesystem;

// Indexes of the alert's answer buttons, in the order Recover, Discard that the offer test checks.
constexpr int recoverButton = 0;
constexpr int discardButton = 1;

// Builds a project named `name` with `scenes` photo scenes, each from `photo(2 + index)`, so three
// scenes use 2, 3 and 4. With `scenes` 0 it has no scenes, which tests use where only the name
// matters.
FramblyProject namedProjectOfPhotos(const std::string& name, int scenes = 1) {
    FramblyProject project;
    project.name = name;
    for (int index = 0; index < scenes; ++index)
        project.scenes.push_back(photo(2 + index));
    return project;
}

// Returns nullopt when the file is absent, so `EXPECT_EQ(readBack(file), std::nullopt)` asserts
// that no file exists.
std::optional<FramblyProject> readBack(const QString& file) {
    if (!QFile::exists(file)) return std::nullopt;
    return readProjectFile(file);
}

// A model whose environment sets the recovery file's variable to `variable`.
struct RecoveryRun {
    // Sets the variable before `makeModel`, so the model is built from an environment that already
    // holds it. `runJobs` then lets the start-up work end before the test looks at anything.
    explicit RecoveryRun(std::optional<QString> variable) {
        environment.testRecoveryFile = std::move(variable);
        model = environment.makeModel();
        runJobs(environment);
    }

    QString recoveryFile() const { return model->recovery().recoveryFile(); }
    // The usual place, `Recovery.norvoframbly` in the data folder. A refused variable shows up as
    // `recoveryFile()` being equal to this.
    QString defaultRecoveryFile() const {
        return QDir(environment.folders->dataFolder()).filePath(QStringLiteral("Recovery.norvoframbly"));
    }
    // Commits `project` and lets its autosave run.
    void autosave(const FramblyProject& project) {
        commitProject(*model, project);
        // One commit followed by exactly the delay is enough for its write to land.
        environment.advance(Recovery::autosaveDelay);
        runJobs(environment);
    }

    // Declared before `model`, so the model is destroyed first and never outlives the environment
    // it was made from.
    testing::TestEnvironment environment;
    std::unique_ptr<AppModel> model;
};

// A private folder beside the temporary folder's, outside it.
struct OutsideFolder {
    // `mkdtemp` replaces the trailing XXXXXX in place, which is why it gets the string's mutable
    // buffer. On failure nothing is made and the constructor throws.
    OutsideFolder() {
        std::string pattern = "/var/tmp/norvo-outside-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a folder in /var/tmp");
        path = pattern;
    }
    // Uses the error_code overload so that a failed removal cannot throw from the destructor.
    ~OutsideFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    // Copying is deleted so that only one object ever removes the folder.
    OutsideFolder(const OutsideFolder&) = delete;
    OutsideFolder& operator=(const OutsideFolder&) = delete;
    fs::path path;
};

// --- Autosave ---------------------------------------------------------------------

TEST(Autosave, ABurstOfCommitsIsWrittenOnceHalfASecondAfterItsFirstCommit) {
    // Timeline: commits at 0, 0.1 and 0.2, and the clock reaches 0.3 after the loop. At 0.49
    // nothing is written; by 0.51 the single write holds "Three".
    FileHarness h;
    const QString file = h.model->recovery().recoveryFile();
    const FramblyProject three = namedProjectOfPhotos("Three");
    // No jobs run inside the loop, so the only chance to write is after the burst.
    for (const FramblyProject& project : {namedProjectOfPhotos("One"), namedProjectOfPhotos("Two"), three}) {
        commitProject(*h.model, project);
        h.environment.advance(0.1);
    }
    h.environment.advance(0.19);
    runJobs(h.environment);
    EXPECT_FALSE(QFile::exists(file)) << "no write before 0.5 s after the first commit";
    h.environment.advance(0.02);
    runJobs(h.environment);
    EXPECT_EQ(readBack(file), three) << "the write holds the last commit";
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_FALSE(written.readAll().contains('\n')) << "the recovery file is compact";

    // Removing the file makes any second write visible. Two quiet seconds must not bring it back.
    ASSERT_TRUE(QFile::remove(file));
    h.environment.advance(2);
    runJobs(h.environment);
    EXPECT_FALSE(QFile::exists(file)) << "one write for the burst, none after it";
}

// Six hundred commits 0.1 s apart, one minute in all. After each step the file's content shows
// which edit it holds, from which the lag and the number of distinct writes are measured.
TEST(Autosave, EditsEveryTenthOfASecondForAMinuteKeepTheFileAtMostHalfASecondBehind) {
    FileHarness h;
    const QString file = h.model->recovery().recoveryFile();
    constexpr double step = 0.1;
    constexpr int commits = 600;
    double worstLag = 0;
    int writes = 0;
    std::optional<int> lastWritten;
    for (int index = 0; index < commits; ++index) {
        commitProject(*h.model, namedProjectOfPhotos("Edit " + std::to_string(index), 0));
        h.environment.advance(step);
        runJobs(h.environment);
        // The clock after this step: edit `index` was made at `index * step`, and `now` is one
        // step later.
        const double now = (index + 1) * step;
        // The first edit the file does not hold yet, and how long ago it was made.
        int firstMissing = 0;
        if (const std::optional<FramblyProject> held = readBack(file)) {
            // The held project's name is "Edit N", so N is the newest edit the file holds.
            const int heldIndex = std::stoi(held->name.substr(std::string("Edit ").size()));
            ASSERT_LE(heldIndex, index);
            // A write counts only when the held edit changes, so re-reading the same content is
            // not counted twice.
            if (heldIndex != lastWritten) ++writes;
            lastWritten = heldIndex;
            firstMissing = heldIndex + 1;
        }
        // Example: at index 9 `now` is 1.0; if the file holds edit 4, the first missing edit is 5,
        // made at 0.5, so the lag is 0.5. When the file holds the latest edit, `firstMissing`
        // exceeds `index` and there is no lag.
        if (firstMissing <= index) worstLag = std::max(worstLag, now - firstMissing * step);
    }
    // The 1e-6 absorbs the rounding of the repeated multiplications by 0.1.
    EXPECT_LE(worstLag, Recovery::autosaveDelay + 1e-6);
    // About two writes a second, not one per edit.
    EXPECT_GE(writes, 100);
    // Sixty seconds at one write per half second comes to about 120, well below the 600 edits.
    EXPECT_LE(writes, 125);
    // One final delay flushes the last edit, which no later commit would otherwise push out.
    h.environment.advance(Recovery::autosaveDelay);
    runJobs(h.environment);
    EXPECT_EQ(readBack(file), namedProjectOfPhotos("Edit " + std::to_string(commits - 1), 0));
}

// Undo and redo reach the recovery file as a commit does, at most half a
// second after the first change it does not hold, so that a crash brings back
// what the window showed: the scene deleted and brought back by Undo is there.
TEST(Autosave, UndoAndRedoAreWrittenAtMostHalfASecondAfterTheFirstChangeNotYetWritten) {
    // A thousand scenes, with `deleted` missing the 501st. The Delete is one commit, and Undo and
    // Redo move between these two projects.
    const FramblyProject all = namedProjectOfPhotos("Scenes", 1000);
    FramblyProject deleted = all;
    deleted.scenes.erase(deleted.scenes.begin() + 500);
    enum class Step { undo, redo };
    const struct {
        const char* label;
        double afterDelete; // seconds from the Delete to the first step
        std::vector<Step> steps;
        // A reference to `all` or `deleted`, both of which outlive the table.
        const FramblyProject& shown;
    } cases[] = {
        {"Undo", 1, {Step::undo}, all},
        {"Undo, Redo", 1, {Step::undo, Step::redo}, deleted},
        {"Undo, Redo, Undo", 1, {Step::undo, Step::redo, Step::undo}, all},
        {"Undo while the Delete waits to be written", 0.3, {Step::undo}, all},
        {"Undo, Redo while the Delete waits to be written", 0.1, {Step::undo, Step::redo}, deleted},
    };
    // Each case gets a fresh harness, so no history or pending write carries over.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        FileHarness h;
        testing::TestEnvironment& environment = h.environment;
        const QString file = h.model->recovery().recoveryFile();
        double now = 0;
        // Moves the clock to an absolute time and runs the jobs due by then, which keeps the
        // deadlines below in absolute seconds.
        const auto advanceTo = [&](double time) {
            environment.advance(time - now);
            now = time;
            runJobs(environment);
        };
        commitProject(*h.model, all);
        // The initial write of `all` lands here, so any later difference comes from the Delete or
        // the steps.
        advanceTo(Recovery::autosaveDelay);
        ASSERT_EQ(readBack(file), all);

        const double deletedAt = now;
        commitProject(*h.model, deleted);
        advanceTo(deletedAt + c.afterDelete);
        // The first change the file does not hold: the Delete, or the first step.
        const double firstUnwritten = c.afterDelete < Recovery::autosaveDelay ? deletedAt : now;
        for (const Step step : c.steps) {
            if (step == Step::undo) h.model->undo();
            if (step == Step::redo) h.model->redo();
            // The steps come 0.1 s apart, so a case of three steps still falls inside one delay.
            advanceTo(now + 0.1);
        }
        ASSERT_EQ(h.model->document().project(), c.shown);
        // At the deadline the file must already match what the window shows.
        advanceTo(firstUnwritten + Recovery::autosaveDelay);
        EXPECT_EQ(readBack(file), c.shown);
        // Three more seconds check that no late write replaces it with an earlier state.
        advanceTo(now + 3);
        EXPECT_EQ(readBack(file), c.shown);
    }
}

// One run covers two rules: a failed write leaves the previous file and shows no error, and
// removing the file cancels a write that is still waiting.
TEST(Autosave, AWriteThatFailsKeepsTheOldFileAndRemovingTheFileDropsAPendingWrite) {
    FileHarness h;
    const QString file = h.model->recovery().recoveryFile();
    const FramblyProject saved = namedProjectOfPhotos("Saved");
    commitProject(*h.model, saved);
    h.environment.advance(Recovery::autosaveDelay);
    runJobs(h.environment);
    ASSERT_EQ(readBack(file), saved);

    // A number no file can hold makes the write fail, silently.
    FramblyProject unwritable = namedProjectOfPhotos("Unwritable");
    unwritable.scenes.front().volume = std::nan("");
    commitProject(*h.model, unwritable);
    h.environment.advance(Recovery::autosaveDelay);
    runJobs(h.environment);
    // The file still holds "Saved", so the failed write did not truncate or replace it.
    EXPECT_EQ(readBack(file), saved);
    EXPECT_FALSE(h.model->status().errorMessage());

    commitProject(*h.model, namedProjectOfPhotos("Given up"));
    // The "Given up" commit is still waiting for its delay when the file is removed.
    h.model->recovery().removeRecovery();
    // A full second is twice the delay, so a write that survived the removal would have landed.
    h.environment.advance(1);
    runJobs(h.environment);
    EXPECT_FALSE(QFile::exists(file)) << "the pending write was dropped with the file";
}

// A large project's write takes time of its own: it is encoded and written off
// the GUI thread, and the next wait is shorter by as much as the last write
// took, so the file still holds every edit half a second after it was made.
TEST(Autosave, ALargeProjectIsWrittenOffTheGuiThreadAndStillAtMostHalfASecondBehind) {
    FileHarness h;
    testing::TestEnvironment& environment = h.environment;
    const QString file = h.model->recovery().recoveryFile();
    // The simulated time each background write takes.
    constexpr double writeSeconds = 0.3;
    // Lets the writes posted by now run, taking `writeSeconds` of the clock.
    const auto write = [&] {
        environment.advance(writeSeconds);
        runJobs(environment);
    };

    const FramblyProject first = namedProjectOfPhotos("First", 1000);
    commitProject(*h.model, first);
    environment.advance(Recovery::autosaveDelay);
    // After `settle` the file is still absent, so the GUI thread has only posted the write to the
    // background.
    environment.settle();
    EXPECT_FALSE(QFile::exists(file)) << "the GUI thread only hands the write on";
    write();
    ASSERT_EQ(readBack(file), first);

    const FramblyProject second = namedProjectOfPhotos("Second", 1000);
    commitProject(*h.model, second);
    // Trace: 0.5 − 0.3 − 0.01 = 0.19 s after the commit, the file still holds "First". Another
    // 0.01 posts the write at 0.2 s, and its 0.3 s of writing ends exactly 0.5 s after the commit.
    environment.advance(Recovery::autosaveDelay - writeSeconds - 0.01);
    runJobs(environment);
    EXPECT_EQ(readBack(file), first);
    environment.advance(0.01);
    write();
    EXPECT_EQ(readBack(file), second) << "held half a second after the commit";
}

// Writes may end in any order, each on a thread of its own: an older project
// never replaces a newer one in the file, and nothing comes back once the file
// was removed.
TEST(Autosave, AnOlderWriteEndingLastOrAfterTheRemovalWritesNothing) {
    // Drives `RecoveryWrites` directly, with sequence numbers standing for the order in which the
    // writes were posted.
    const test::FileFolder folder;
    const QString file = folder.qPath("Recovery.norvoframbly");
    RecoveryWrites writes;
    const FramblyProject newer = namedProjectOfPhotos("Newer");
    writes.write(2, newer, file);
    // Number 1 ends after number 2 but is older, so the file keeps "Newer".
    writes.write(1, namedProjectOfPhotos("Older"), file);
    EXPECT_EQ(readBack(file), newer);
    // The removal at number 3 also makes a write with the same number write nothing. Only a higher
    // number, 4 here, writes again.
    writes.remove(3, file);
    writes.write(3, namedProjectOfPhotos("Given up"), file);
    EXPECT_FALSE(QFile::exists(file));
    const FramblyProject next = namedProjectOfPhotos("Next");
    writes.write(4, next, file);
    EXPECT_EQ(readBack(file), next);

    // Through the model: a write handed on before the removal writes nothing.
    FileHarness h;
    testing::TestEnvironment& environment = h.environment;
    commitProject(*h.model, namedProjectOfPhotos("Given up"));
    environment.advance(Recovery::autosaveDelay);
    environment.settle();
    // A pending background job shows the write was posted before the removal below.
    ASSERT_GT(environment.backgroundExecutor->pendingCount(), 0u);
    h.model->recovery().removeRecovery();
    runJobs(environment);
    EXPECT_FALSE(QFile::exists(h.model->recovery().recoveryFile()));
}

// --- Where the file is --------------------------------------------------------------

TEST(RecoveryLocation, OnlyAPlainProjectFilePathInsideTheTemporaryFolderIsAccepted) {
    // A path is accepted only if it is a `.norvoframbly` file, written without `.`, `..` or a
    // doubled slash, inside the temporary folder, and not reached through a symbolic link. Folders
    // that do not exist yet are allowed.
    norvo::testing::TemporaryFolder scratch;
    const QString temporary = QString::fromStdString(scratch.path().string());
    fs::create_directories(scratch / "real");
    // `linked` is a folder link to `real`, and `link.norvoframbly` is a file link; both must be
    // refused even though they lie inside.
    fs::create_directory_symlink(scratch / "real", scratch / "linked");
    fs::create_symlink(scratch / "real" / "target.norvoframbly", scratch / "real" / "link.norvoframbly");
    // Appends to the folder's text as written, so each case controls every character after it.
    const auto inside = [&](const char* rest) { return temporary + QString::fromLatin1(rest); };
    const struct {
        QString requested;
        bool accepted;
    } cases[] = {
        {inside("/Recovery.norvoframbly"), true},
        {inside("/new/folders/Recovery.norvoframbly"), true},
        {inside("/real/Recovery.norvoframbly"), true},
        {QStringLiteral("/var/lib/Recovery.norvoframbly"), false},
        {temporary + QStringLiteral("x/Recovery.norvoframbly"), false}, // a sibling sharing the prefix
        {inside("/../Recovery.norvoframbly"), false},
        {inside("/real/../Recovery.norvoframbly"), false},
        {inside("/./Recovery.norvoframbly"), false},
        {inside("//Recovery.norvoframbly"), false},
        {inside("/Recovery.json"), false},
        {inside("/Recovery.norvoframbly/"), false},
        {inside("/linked/Recovery.norvoframbly"), false},
        {inside("/real/link.norvoframbly"), false},
        {QStringLiteral("Recovery.norvoframbly"), false},
        {QString(), false},
    };
    for (const auto& c : cases) {
        const std::optional<QString> accepted = acceptedTestRecoveryFile(c.requested, temporary);
        EXPECT_EQ(accepted.has_value(), c.accepted) << c.requested.toStdString();
        if (accepted) {
            // An accepted path is returned unchanged, not normalised.
            EXPECT_EQ(*accepted, c.requested);
        }
    }
}

TEST(RecoveryLocation, TheVariableIsReadFromTheEnvironment) {
    const QString value = QStringLiteral("/tmp/somewhere/Recovery.norvoframbly");
    // The variable is unset right after reading it, so no other test sees it. Without it,
    // `testRecoveryFile` is empty.
    qputenv(testRecoveryVariable, value.toUtf8());
    const ApplicationInfo withVariable = ApplicationInfo::current();
    qunsetenv(testRecoveryVariable);
    EXPECT_EQ(withVariable.testRecoveryFile, value);
    EXPECT_FALSE(ApplicationInfo::current().testRecoveryFile);
}

TEST(RecoveryLocation, AVariableInANewTemporaryFolderIsWrittenAndOfferedAtTheNextStart) {
    norvo::testing::TemporaryFolder scratch;
    // The folder `new` does not exist yet, so the first write must create it.
    const QString file = QString::fromStdString((scratch / "new" / "Recovery.norvoframbly").string());
    const FramblyProject project = namedProjectOfPhotos("Trip");
    {
        RecoveryRun first(file);
        EXPECT_EQ(first.recoveryFile(), file);
        first.autosave(project);
        EXPECT_EQ(readBack(file), project);
        // With the variable accepted, nothing is written to the usual place.
        EXPECT_FALSE(QFile::exists(first.defaultRecoveryFile()));
    }
    RecoveryRun next(file);
    // The answer is queued before the offer, because the alert takes queued answers in order.
    next.environment.alerts->answers.push_back({recoverButton, {}});
    Session(*next.model).offerRecoveryIfNeeded();
    ASSERT_EQ(next.environment.alerts->requests.size(), 1u);
    EXPECT_EQ(next.model->document().project(), project);
}

TEST(RecoveryLocation, ARefusedVariableTouchesNothingThereAndTheUsualPlaceHolds) {
    norvo::testing::TemporaryFolder scratch;
    // Each case plants a victim file where a refused variable points, then checks that no step of
    // a run reads, offers, writes or deletes it.
    const OutsideFolder outside;
    const std::string planted = recoveryFileText(namedProjectOfPhotos("Planted"));
    fs::create_directories(scratch / "real");
    fs::create_directory_symlink(scratch / "real", scratch / "linked");
    const struct {
        const char* label;
        fs::path planted; // where a victim file lies
        QString requested;
    } cases[] = {
        {"outside", outside.path / "Recovery.norvoframbly",
         QString::fromStdString((outside.path / "Recovery.norvoframbly").string())},
        {"parent step", scratch / "Recovery.norvoframbly",
         QString::fromStdString((scratch / "real" / ".." / "Recovery.norvoframbly").string())},
        {"other suffix", scratch / "notes.txt", QString::fromStdString((scratch / "notes.txt").string())},
        {"linked folder", scratch / "real" / "Recovery.norvoframbly",
         QString::fromStdString((scratch / "linked" / "Recovery.norvoframbly").string())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The planted text is written anew for each case, so no case depends on an earlier one.
        std::ofstream(c.planted, std::ios::binary) << planted;

        RecoveryRun run(c.requested);
        // A refused request falls back to the usual place instead of failing.
        EXPECT_EQ(run.recoveryFile(), run.defaultRecoveryFile());
        Session(*run.model).offerRecoveryIfNeeded();
        EXPECT_TRUE(run.environment.alerts->requests.empty()) << "the planted file is not offered";
        const FramblyProject mine = namedProjectOfPhotos("Mine");
        run.autosave(mine);
        EXPECT_EQ(readBack(run.defaultRecoveryFile()), mine);
        // Quitting deletes the run's own recovery file, but must leave the planted one alone.
        Session(*run.model).prepareForTermination();
        std::ifstream kept(c.planted, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), planted);
    }
}

// --- The offer at start ------------------------------------------------------------

TEST(RecoveryOffer, RecoverMakesTheFilesProjectTheOpenOneUnsavedAndWithoutAFile) {
    // The stored name "Untitled" is shown as "Recovered Project", while other names stay as they
    // are. The lowercase case shows that the match is case-sensitive.
    const struct {
        std::string stored;
        std::string shown;
    } names[] = {{"Untitled", "Recovered Project"}, {"Trip", "Trip"}, {"untitled", "untitled"}};
    for (const auto& name : names) {
        SCOPED_TRACE(name.stored);
        test::FileFolder media;
        FramblyProject project = namedProjectOfPhotos(name.stored, 2);
        for (Scene& scene : project.scenes)
            scene.path = media.touch(scene.id.toString() + ".png");
        TextOverlay text;
        text.text = "Hello";
        text.duration = 2;
        project.texts = {TextOverlay::make(text)};
        AudioClip clip;
        clip.path = media.touch("voice.wav");
        clip.sourceDuration = 2;
        project.audioClips = {AudioClip::make(clip)};
        RecoveryRun run(std::nullopt);
        // Creates the data folder in case it does not exist yet, so the recovery file can be
        // placed before the offer reads it.
        fs::create_directories(fs::path(run.recoveryFile().toStdString()).parent_path());
        writeRecoveryFile(project, run.recoveryFile());

        run.environment.alerts->answers.push_back({recoverButton, {}});
        Session(*run.model).offerRecoveryIfNeeded();

        ASSERT_EQ(run.environment.alerts->requests.size(), 1u);
        const AlertRequest& alert = run.environment.alerts->requests.front();
        EXPECT_EQ(alert.message, QStringLiteral("Recover unsaved project?"));
        EXPECT_EQ(alert.informativeText,
                  QStringLiteral("Frambly found changes from an interrupted session."));
        EXPECT_EQ(alert.buttons, (QStringList{QStringLiteral("Recover"), QStringLiteral("Discard")}));
        FramblyProject expected = project;
        expected.name = name.shown;
        const Document& document = run.model->document();
        EXPECT_EQ(document.project(), expected);
        EXPECT_FALSE(document.projectURL());
        EXPECT_TRUE(document.isDirty());
        // Recovery leaves no undo step, yet the recovered project is recorded as the last state,
        // so the first edit after it can be undone back to it.
        EXPECT_TRUE(document.history().undoProjects().empty());
        EXPECT_EQ(document.history().lastProjectState(), expected);
        const Selection& selection = run.model->selection();
        // Recovery selects the first scene, text and audio clip.
        EXPECT_EQ(selection.selectedSceneID(), project.scenes.front().id);
        EXPECT_EQ(selection.selectedTextID(), project.texts.front().id);
        EXPECT_EQ(selection.selectedAudioID(), project.audioClips.front().id);
        EXPECT_TRUE(recoveryFileExists(*run.model)) << "Recover keeps the file";

        runJobs(run.environment);
        EXPECT_TRUE(run.model->preview().isBuildingPreview()) << "no media are missing";

        // Recover keeps the file until a normal quit, so a second crash before saving still has
        // it.
        Session(*run.model).prepareForTermination();
        EXPECT_FALSE(recoveryFileExists(*run.model)) << "a normal quit deletes it";
    }
}

TEST(RecoveryOffer, DiscardDeletesTheFileAndTheOfferIsMadeOncePerRun) {
    RecoveryRun run(std::nullopt);
    fs::create_directories(fs::path(run.recoveryFile().toStdString()).parent_path());
    // The file is written before the offer, and Discard is queued as the answer.
    writeRecoveryFile(namedProjectOfPhotos("Lost"), run.recoveryFile());
    run.environment.alerts->answers.push_back({discardButton, {}});
    Session(*run.model).offerRecoveryIfNeeded();
    EXPECT_EQ(run.environment.alerts->requests.size(), 1u);
    EXPECT_FALSE(recoveryFileExists(*run.model));
    // Discard leaves the empty project and a clean document.
    EXPECT_EQ(run.model->document().project(), Document::emptyProject());
    EXPECT_FALSE(run.model->document().isDirty());

    // A new file written later in the same run is neither offered nor deleted, because the offer
    // is made only once per run.
    writeRecoveryFile(namedProjectOfPhotos("Again"), run.recoveryFile());
    Session(*run.model).offerRecoveryIfNeeded();
    EXPECT_EQ(run.environment.alerts->requests.size(), 1u) << "a second offer does nothing";
    EXPECT_TRUE(recoveryFileExists(*run.model));
}

TEST(RecoveryOffer, AFileThatReadsAsNoProjectOfThisVersionIsNeitherOfferedNorDeleted) {
    const std::string valid = recoveryFileText(namedProjectOfPhotos("Trip"));
    // Rewrites only `formatVersion` in an otherwise valid file, so the version alone decides each
    // case.
    const auto withVersion = [&](int version) {
        nlohmann::json stored = nlohmann::json::parse(valid);
        stored["formatVersion"] = version;
        return stored.dump();
    };
    const struct {
        const char* label;
        std::string text;
    } cases[] = {
        {"invalid JSON", "{\"name\": "},
        {"newer version", withVersion(11)},
        {"version 0", withVersion(0)},
        {"not a project", "[]"},
    };
    // For each unreadable file there must be no alert, the project stays empty, and the file keeps
    // every byte.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        RecoveryRun run(std::nullopt);
        const fs::path file(run.recoveryFile().toStdString());
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << c.text;
        Session(*run.model).offerRecoveryIfNeeded();
        EXPECT_TRUE(run.environment.alerts->requests.empty());
        EXPECT_EQ(run.model->document().project(), Document::emptyProject());
        std::ifstream kept(file, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), c.text);
    }
}

// --- Quitting -------------------------------------------------------------------------

TEST(Termination, StopsEveryJobButTheExportAndDeletesThePreviewAndRecoveryFiles) {
    // Starts every kind of job, then captures the job handles before quitting, so cancellation can
    // be checked on the very handles that were running.
    FileHarness h;
    AppModel& model = *h.model;
    commitProject(model, namedProjectOfPhotos("Trip"));
    model.preview().schedulePreview();
    test::finishPreviewBuild(h.environment);
    ASSERT_TRUE(model.preview().previewFolder());
    const QString previewFolder = *model.preview().previewFolder();
    // A recovery file exists before the quit, and quitting must delete it.
    test::makeRecoveryFile(model);
    FramblyProject withMusic = namedProjectOfPhotos("Trip", 2);
    MusicTrack music;
    music.path = h.folder.touch("song.m4a");
    music.sourceDuration = 30;
    withMusic.music = MusicTrack::make(music);
    // This commit posts a new autosave whose delay has not passed when the quit comes.
    commitProject(model, withMusic);
    model.preview().schedulePreview();
    model.analysis().loadMusicAnalysis();
    model.analysis().loadAudioAnalysis();
    model.analysis().loadSceneAnalysis();
    model.captions().beginTranscription();
    model.voiceOver().isRecordingVoice.set(true);
    // Both the model's flag and the fake recorder say recording, so the quit is expected to cancel
    // the recorder exactly once.
    h.environment.voiceRecorder->isRecording = true;
    const test::JobHandles jobs(model);
    const std::optional<JobHandle> transcription = model.captions().transcriptionTask();

    Session(model).prepareForTermination();

    EXPECT_EQ(h.environment.voiceRecorder->cancelCount, 1);
    EXPECT_FALSE(model.voiceOver().isRecordingVoice());
    // Every listed job must have a handle and be cancelled. The export is left out of this list.
    for (const std::optional<JobHandle>* job :
         {&jobs.autosave, &jobs.preview, &jobs.missingMedia, &jobs.musicAnalysis, &jobs.audioAnalysis,
          &jobs.sceneAnalysis, &transcription}) {
        ASSERT_TRUE(*job);
        EXPECT_TRUE((*job)->isCancelled());
    }
    EXPECT_FALSE(h.environment.player->currentItem());
    EXPECT_FALSE(model.preview().previewFolder());
    EXPECT_FALSE(QDir(previewFolder).exists());
    EXPECT_FALSE(recoveryFileExists(model));
    // One second is past the delay, so a pending autosave that had not been cancelled would
    // recreate the file here.
    h.environment.advance(1);
    runJobs(h.environment);
    EXPECT_FALSE(recoveryFileExists(model)) << "the pending autosave was cancelled";
}

// With `keep` (a quit by signal) the file survives only when the project is dirty. A normal quit
// always deletes it.
TEST(Termination, AQuitWithoutQuestionsKeepsTheRecoveryFileOfADirtyProject) {
    const struct {
        const char* label;
        bool keep;
        bool dirty;
        bool kept;
    } cases[] = {
        {"signal, dirty", true, true, true},
        {"signal, saved", true, false, false},
        {"normal quit, dirty", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        FileHarness h;
        AppModel& model = *h.model;
        commitProject(model, namedProjectOfPhotos("Earlier"));
        // "Earlier" is written, then "Last" is committed 0.1 s before the quit, so its write is
        // still waiting.
        h.environment.advance(Recovery::autosaveDelay);
        runJobs(h.environment);
        const FramblyProject last = namedProjectOfPhotos("Last");
        commitProject(model, last);
        h.environment.advance(0.1);
        // Sets the dirty flag directly, so each case decides whether the project counts as
        // unsaved.
        editableDocument(model).isDirty.set(c.dirty);

        Session(model).prepareForTermination(c.keep);

        // A kept file holds "Last", not "Earlier", so a quit that keeps the file writes the
        // waiting project at once.
        EXPECT_EQ(readBack(model.recovery().recoveryFile()), c.kept ? std::optional(last) : std::nullopt);
        // In every case the waiting autosave is cancelled, and after another second the file is
        // unchanged.
        ASSERT_TRUE(model.recovery().autosaveTask());
        EXPECT_TRUE(model.recovery().autosaveTask()->isCancelled());
        h.environment.advance(1);
        runJobs(h.environment);
        EXPECT_EQ(readBack(model.recovery().recoveryFile()), c.kept ? std::optional(last) : std::nullopt);
    }
}

} // namespace
} // namespace norvo::editor
