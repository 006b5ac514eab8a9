/*
 * Checks what AppModel::commit does with an edit already made to the open project. It stores the
 * prior state as an undo step, marks the document dirty and restarts the background jobs, and it
 * rebuilds the preview when asked. It also links items to scenes and hands analysis results on to
 * new items. Each test changes the project through editableDocument(*model).project.edit, calls
 * commit, undo or redo, and reads the outcome through model->document(), the analysis, preview and
 * recovery parts and JobHandles snapshots. The last test hooks the project's change signal to show
 * that commit, undo and redo refuse to be entered again while a commit notifies.
 */
#include "JobHandles.h"
#include "SignalCounter.h"
#include "TestScenes.h"

#include "editor/EditableDocument.h"
#include "support/editor/TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace norvo::editor {
namespace {

using test::JobHandles;
using test::photo;
using test::restarted;
using test::SignalCounter;
using test::video;
using testing::TestEnvironment;

// Builds a text block at the given start and length and leaves its linked scene at its default, so
// the commit's own linking chooses the scene, as the linking test below relies on.
TextOverlay textToCommit(double start, double duration) {
    TextOverlay block;
    block.text = "Hello";
    block.start = start;
    block.duration = duration;
    return block;
}

// Builds a clip with a 2-second source; clips with one path stand for items of one file and are
// told apart here by their start.
AudioClip clipToCommit(const std::string& path, double start = 0) {
    AudioClip audio;
    audio.path = path;
    audio.sourceDuration = 2;
    audio.start = start;
    return audio;
}

// Wraps a 2-second photo scene carrying the given path in an overlay with a random id; two calls
// with one path give two overlays of the same file, which is what the thumbnail hand-on matches.
VisualOverlay overlayToCommit(const std::string& path) {
    Scene scene = photo(2);
    scene.path = path;
    return VisualOverlay::make(Uuid::random(), scene, 0);
}

class AppModelCommit : public ::testing::Test {
protected:
    void SetUp() override { environment.settle(); }

    // Makes `project` the open, unedited project, as opening a file does.
    void open(const FramblyProject& project) {
        // Both values are set because lastProjectState is what the next commit compares with and
        // pushes as its undo step, so after this a commit records a step only if something changed
        // since the open.
        editableDocument(*model).project.set(project);
        editableDocument(*model).history().setLastProjectState(project);
    }

    // With the default rebuild of false the preview is left alone; each call adds one undo step
    // whenever the name differs from the last committed state.
    void commitName(const std::string& name, bool rebuild = false) {
        editableDocument(*model).project.edit([&](FramblyProject& project) { project.name = name; });
        model->commit(rebuild);
    }

    // Two 3-second photos, so the scenes span 0–3 s and 3–6 s; a text starting at 4 s therefore
    // falls in the second one.
    FramblyProject twoPhotos() const {
        FramblyProject project = AppModel::emptyProject();
        project.scenes = {photo(3), photo(3)};
        return project;
    }

    TestEnvironment environment;
    // Declared after environment, so the model is destroyed first and the environment outlives it.
    std::unique_ptr<AppModel> model = environment.makeModel();
};

// Worked through: 101 commits would push 101 prior states, Untitled and then Edit 1 to Edit 100.
// The cap of 100 drops the oldest, so Untitled is lost, the front is Edit 1 and the current
// project is Edit 101.
TEST_F(AppModelCommit, TheHistoryKeepsTheNewestHundredSteps) {
    for (int i = 1; i <= 101; ++i)
        commitName("Edit " + std::to_string(i));
    ASSERT_EQ(model->document().history().undoProjects().size(), 100u);
    EXPECT_EQ(model->document().history().undoProjects().front().name, "Edit 1");
    EXPECT_EQ(model->document().history().undoProjects().back().name, "Edit 100");
    EXPECT_EQ(model->document().history().lastProjectState(), model->document().project());

    // Each undo moves one state onto the redo stack, so 100 undos land on Edit 1, with Edit 2 to
    // Edit 101 waiting to be redone.
    for (int i = 0; i < 100; ++i)
        model->undo();
    EXPECT_EQ(model->document().project().name, "Edit 1");
    EXPECT_TRUE(model->document().history().undoProjects().empty());
    EXPECT_EQ(model->document().history().redoProjects().size(), 100u);

    // The state before the first commit is out of reach.
    model->undo();
    EXPECT_EQ(model->document().project().name, "Edit 1");
    EXPECT_EQ(model->document().history().redoProjects().size(), 100u);
}

// A commit with no difference from the last committed state pushes no undo step. It still counts
// as an edit for the dirty flag and the job restarts; only the preview waits for an explicit
// rebuild.
TEST_F(AppModelCommit, ACommitThatChangesNothingStillMarksDirtyAndRestartsItsJobs) {
    open(twoPhotos());
    SignalCounter dirty(model->document().isDirty);
    // Snapshots the job handles before the commit, so restarted() can tell a new job from the old
    // one.
    const JobHandles before(*model);

    model->commit(false);
    EXPECT_TRUE(model->document().history().undoProjects().empty());
    EXPECT_TRUE(model->document().isDirty());
    EXPECT_EQ(dirty.count(), 1);
    EXPECT_TRUE(restarted(before.missingMedia, model->missingMedia().missingMediaTask()));
    EXPECT_TRUE(restarted(before.autosave, model->recovery().autosaveTask()));
    // With rebuild false no preview job is started at all.
    EXPECT_FALSE(model->preview().previewTask());
    EXPECT_FALSE(model->preview().isBuildingPreview());

    // Asked for, the preview is rebuilt too; the dirty flag notifies only once.
    const JobHandles second(*model);
    model->commit(true);
    EXPECT_TRUE(model->document().history().undoProjects().empty());
    // The flag is already true, so setting it again raises no second notification.
    EXPECT_EQ(dirty.count(), 1);
    EXPECT_TRUE(restarted(second.missingMedia, model->missingMedia().missingMediaTask()));
    // The write still pending takes this commit, without waiting longer.
    ASSERT_TRUE(model->recovery().autosaveTask());
    // The autosave handle is the one taken before this commit and is not cancelled, so the pending
    // write is reused rather than restarted, unlike the missing-media and preview jobs.
    EXPECT_EQ(model->recovery().autosaveTask(), second.autosave);
    EXPECT_FALSE(model->recovery().autosaveTask()->isCancelled());
    EXPECT_TRUE(restarted(second.preview, model->preview().previewTask()));
    EXPECT_TRUE(model->preview().isBuildingPreview());
}

TEST_F(AppModelCommit, ACommitThatChangesNothingLeavesTheRedoHistory) {
    commitName("Trip");
    model->undo();
    ASSERT_EQ(model->document().history().redoProjects().size(), 1u);
    // The redo stack still holds the Trip state here; unlike a commit with a real change, this one
    // keeps it.
    model->commit(false);
    EXPECT_EQ(model->document().history().redoProjects().size(), 1u);
    EXPECT_TRUE(model->document().history().undoProjects().empty());
}

TEST_F(AppModelCommit, UndoThenRedoGivesTheSameProject) {
    const FramblyProject before = twoPhotos();
    open(before);
    // Three changes in one edit become one undo step, so a single undo must restore all of them.
    editableDocument(*model).project.edit([](FramblyProject& project) {
        project.scenes[0].volume = 0.25;
        project.scenes.pop_back();
        project.texts.push_back(textToCommit(1, 1));
    });
    model->commit(true);
    const FramblyProject after = model->document().project();
    ASSERT_NE(after, before);

    // Waveforms are filled before the undo so the test can see undo clear them as well as restart
    // the analyses.
    model->analysis().musicWaveform.set({{0.5F}});
    model->analysis().audioWaveforms.set({{Uuid::random(), {{0.5F}}}});
    const JobHandles jobs(*model);
    model->undo();
    EXPECT_EQ(model->document().project(), before);
    EXPECT_EQ(model->document().history().lastProjectState(), before);
    ASSERT_EQ(model->document().history().redoProjects().size(), 1u);
    EXPECT_EQ(model->document().history().redoProjects().back(), after);
    EXPECT_TRUE(model->document().isDirty());
    // Undo restarts the missing-media check, the analyses and the preview;
    // the recovery write still pending takes the restored project, without
    // waiting longer.
    EXPECT_TRUE(restarted(jobs.missingMedia, model->missingMedia().missingMediaTask()));
    EXPECT_TRUE(restarted(jobs.audioAnalysis, model->analysis().audioAnalysisTask()));
    EXPECT_TRUE(restarted(jobs.sceneAnalysis, model->analysis().sceneAnalysisTask()));
    EXPECT_TRUE(restarted(jobs.preview, model->preview().previewTask()));
    EXPECT_EQ(model->recovery().autosaveTask(), jobs.autosave);
    EXPECT_FALSE(model->recovery().autosaveTask()->isCancelled());
    EXPECT_TRUE(model->analysis().musicWaveform().samples.empty());
    EXPECT_TRUE(model->analysis().audioWaveforms().empty());

    // Redo puts the state back on the undo stack and makes it the last committed state again.
    model->redo();
    EXPECT_EQ(model->document().project(), after);
    EXPECT_EQ(model->document().history().lastProjectState(), after);
    EXPECT_EQ(model->document().history().undoProjects().size(), 1u);
    EXPECT_TRUE(model->document().history().redoProjects().empty());
}

// Two undos reach the Untitled start with both steps on the redo stack; the Three commit then
// pushes Untitled as its undo step and drops both redo entries.
TEST_F(AppModelCommit, ACommitAfterUndoEmptiesTheRedoHistory) {
    commitName("One");
    commitName("Two");
    model->undo();
    model->undo();
    ASSERT_EQ(model->document().history().redoProjects().size(), 2u);
    commitName("Three");
    EXPECT_TRUE(model->document().history().redoProjects().empty());
    ASSERT_EQ(model->document().history().undoProjects().size(), 1u);
    EXPECT_EQ(model->document().history().undoProjects().back().name, "Untitled");
}

TEST_F(AppModelCommit, UndoAndRedoDoNothingWhileExportingOrWithoutHistory) {
    // Without history: not even the dirty flag.
    model->undo();
    model->redo();
    EXPECT_FALSE(model->document().isDirty());
    EXPECT_FALSE(model->preview().previewTask());
    EXPECT_FALSE(model->missingMedia().missingMediaTask());

    open(twoPhotos());
    commitName("One");
    commitName("Two");
    model->undo();
    // From one undo step and one redo step, the export flag must turn both calls into no-ops: the
    // project, both stacks and the job handles stay as they were.
    model->exportState().isExporting.set(true);
    const FramblyProject project = model->document().project();
    const JobHandles jobs(*model);
    model->undo();
    model->redo();
    EXPECT_EQ(model->document().project(), project);
    EXPECT_EQ(model->document().history().undoProjects().size(), 1u);
    EXPECT_EQ(model->document().history().redoProjects().size(), 1u);
    EXPECT_EQ(model->preview().previewTask(), jobs.preview);
    EXPECT_EQ(model->missingMedia().missingMediaTask(), jobs.missingMedia);
}

// Linking goes by start time against scene spans. With scenes at 0–3 s and 3–6 s, a text at 4 s
// links to the second scene, and once moved to 1 s it is relinked to the first on the next commit.
TEST_F(AppModelCommit, TheCommitLinksNewItemsAndRelinksMovedOnes) {
    open(twoPhotos());
    const Uuid first = model->document().project().scenes[0].id;
    const Uuid second = model->document().project().scenes[1].id;

    editableDocument(*model).project.edit(
        [](FramblyProject& project) { project.texts.push_back(textToCommit(4, 1)); });
    model->commit(false);
    EXPECT_EQ(model->document().project().texts[0].linkedSceneID, second);

    editableDocument(*model).project.edit([](FramblyProject& project) { project.texts[0].start = 1; });
    model->commit(false);
    EXPECT_EQ(model->document().project().texts[0].linkedSceneID, first);

    // Removing a scene takes the items that follow it along.
    editableDocument(*model).project.edit(
        [](FramblyProject& project) { project.scenes.erase(project.scenes.begin()); });
    model->commit(true);
    EXPECT_TRUE(model->document().project().texts.empty());
    // Each of the three commits changed the project, so each left one undo step.
    EXPECT_EQ(model->document().history().undoProjects().size(), 3u);
}

// The text runs 1–4 s on a 5-second clip. Once the clip becomes a 2-second photo, the text stays
// linked through the noted replacement and is cut to end with the scene at 2 s, leaving start 1
// and duration 1.
TEST_F(AppModelCommit, AReplacedClipCountsAsTheSameSceneForItsLinkedItems) {
    FramblyProject project = AppModel::emptyProject();
    project.scenes = {video(5)};
    project.texts = {textToCommit(1, 3)};
    project.texts[0].linkedSceneID = project.scenes[0].id;
    open(project);

    // What replacing a clip by a 2-second photo leaves for the commit.
    const Uuid old = project.scenes[0].id;
    const Scene replacement = photo(2);
    editableDocument(*model).project.edit([&](FramblyProject& value) {
        value.scenes = {replacement};
        value.texts[0].linkedSceneID = replacement.id;
    });
    // Tells the commit that the new scene stands in for the old one; the commit consumes this
    // note, as the empty replacedSceneIDs afterwards shows.
    editableDocument(*model).history().noteReplacedScene(old, replacement.id);
    model->commit(true);

    ASSERT_EQ(model->document().project().texts.size(), 1u);
    EXPECT_EQ(model->document().project().texts[0].linkedSceneID, replacement.id);
    // The text followed the shorter scene and ends with it.
    EXPECT_DOUBLE_EQ(model->document().project().texts[0].start, 1);
    EXPECT_DOUBLE_EQ(model->document().project().texts[0].duration, 1);
    EXPECT_TRUE(model->document().history().replacedSceneIDs().empty());
}

// a.wav has a waveform stored under its first clip's id, b.wav has none, and the logo overlay has
// a thumbnail under its scene id. The commit must hand these on to new items of the same path and
// to no others.
TEST_F(AppModelCommit, NewItemsOfAnAnalysedFileGetItsWaveformOrThumbnail) {
    FramblyProject project = AppModel::emptyProject();
    project.audioClips = {clipToCommit("/audio/a.wav"), clipToCommit("/audio/b.wav")};
    project.overlays = {overlayToCommit("/media/logo.png")};
    open(project);
    const SoundShape samples{{0.25F, 1.0F}, 0.5F};
    model->analysis().audioWaveforms.set({{project.audioClips[0].id, samples}});
    model->analysis().thumbnails.set({{project.overlays[0].scene.id, QByteArray("png")}});

    // The counters start after the initial set calls, so they count only what the commit does.
    SignalCounter waveforms(model->analysis().audioWaveforms);
    SignalCounter thumbnails(model->analysis().thumbnails);
    const AudioClip pasted = clipToCommit("/audio/a.wav", 3);
    const AudioClip withoutWaveform = clipToCommit("/audio/b.wav", 3);
    const AudioClip newFile = clipToCommit("/audio/c.wav");
    const AudioClip newFileAgain = clipToCommit("/audio/c.wav", 2);
    const VisualOverlay sameLogo = overlayToCommit("/media/logo.png");
    editableDocument(*model).project.edit([&](FramblyProject& value) {
        value.audioClips.insert(value.audioClips.end(), {pasted, withoutWaveform, newFile, newFileAgain});
        value.overlays.push_back(sameLogo);
    });
    model->commit(false);

    // The pasted clip is a second item of a.wav, so it gets the waveform stored for the first
    // clip.
    EXPECT_EQ(model->analysis().audioWaveforms().at(pasted.id), samples);
    EXPECT_FALSE(model->analysis().audioWaveforms().contains(withoutWaveform.id));
    // Two new clips of one file get nothing from each other.
    EXPECT_FALSE(model->analysis().audioWaveforms().contains(newFile.id));
    EXPECT_FALSE(model->analysis().audioWaveforms().contains(newFileAgain.id));
    // Every match notifies, also one with nothing to hand on (b.wav's own
    // clip, which has no waveform, matches itself too).
    EXPECT_EQ(waveforms.count(), 3);
    // The new overlay shares the logo's path, so it receives the existing thumbnail under its own
    // scene id, with one notification.
    EXPECT_EQ(model->analysis().thumbnails().at(sameLogo.scene.id), QByteArray("png"));
    EXPECT_EQ(thumbnails.count(), 1);
}

TEST(AppModelCommitDeathTest, TheCommitPointAndTheHistoryCannotBeEnteredFromTheCommitsNotifications) {
    struct Case {
        const char* name;
        std::function<void(AppModel&)> reenter;
        const char* message;
    };
    const std::vector<Case> cases{
        {"commit", [](AppModel& m) { m.commit(true); }, "entered again"},
        {"undo", [](AppModel& m) { m.undo(); }, "undo was called"},
        {"redo", [](AppModel& m) { m.redo(); }, "redo was called"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds its own environment and model, so one case's hooked signal and stacks
        // never reach the next.
        TestEnvironment environment;
        const auto model = environment.makeModel();
        const auto rename = [&](const std::string& name) {
            editableDocument(*model).project.edit([&](FramblyProject& project) { project.name = name; });
        };
        // One step to undo and one to redo.
        rename("One");
        model->commit(false);
        rename("Two");
        model->commit(false);
        // After commit One, commit Two and one undo, the undo stack holds Untitled, the current
        // project is One and Two waits on the redo stack.
        model->undo();
        // Kept to show that a refused re-entry, even commit(true), starts no preview job.
        const std::optional<JobHandle> preview = model->preview().previewTask();

        rename("Three");
        int attempts = 0;
        // Connected only after the Three edit, so only the commit's own notifications call the
        // re-entering hook.
        QObject::connect(&model->document().project.signal(), &ChangeSignal::changed, [&] {
            ++attempts;
            c.reenter(*model);
        });

        // Debug builds stop at the re-entry; others refuse it and carry on.
        EXPECT_DEBUG_DEATH(model->commit(false), c.message);
#ifdef NDEBUG
        // In release builds the hook ran three times during the one commit, and the ordinary
        // outcome still holds: the Three commit pushed One after Untitled and emptied the redo
        // stack.
        EXPECT_EQ(attempts, 3);
        EXPECT_EQ(model->document().project().name, "Three");
        EXPECT_EQ(model->document().history().lastProjectState().name, "Three");
        std::vector<std::string> undoNames;
        for (const FramblyProject& project : model->document().history().undoProjects())
            undoNames.push_back(project.name);
        EXPECT_EQ(undoNames, (std::vector<std::string>{"Untitled", "One"}));
        EXPECT_TRUE(model->document().history().redoProjects().empty());
        EXPECT_EQ(model->preview().previewTask(), preview);
#endif
    }
}

} // namespace
} // namespace norvo::editor
