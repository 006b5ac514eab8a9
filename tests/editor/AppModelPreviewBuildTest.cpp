/*
 * Drives the preview build pipeline from request to installed item against the TestEnvironment's
 * fake engine, player and clock. A request waits out a delay; then the engine prepares and builds
 * into a private scratch folder, and the new item goes into the player. A resume seek must land
 * before the build counts as finished, the previous folder is removed and playback goes on.
 * Helpers step the clock and job queue to a chosen point, so a test can cut in there with a
 * failure, a cancellation or a new project. Looping tests give each case its own environment.
 */
#include "PreviewBuilds.h"
#include "SignalCounter.h"
#include "TestScenes.h"
#include "editor/commands/playback/Transport.h"
#include "support/NonFiniteNumbers.h"

#include "editor/EditableDocument.h"
#include "media/jobs/Cancellation.h"
#include "support/editor/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace norvo::editor {
namespace {

using test::buildUntilResumeSeek;
using test::finishPreviewBuild;
using test::photo;
using test::runJobs;
using test::SignalCounter;
using testing::TestEnvironment;

using norvo::testing::nan;

class AppModelPreviewBuild : public ::testing::Test {
protected:
    // Runs the jobs queued while the model was made, so each test starts from an idle queue.
    void SetUp() override { runJobs(environment); }

    Preview& preview() { return model->preview(); }
    Playback& playback() { return model->playback(); }
    testing::FakePreviewPlayer& player() { return *environment.player; }
    testing::FakeCompositionEngine& engine() { return *environment.engine; }

    // Puts a project of one photo of `seconds` in place and asks for a build.
    void requestBuild(double seconds = 10, const std::string& name = "Untitled") {
        editableDocument(*model).project.edit([&](FramblyProject& project) {
            project.name = name;
            project.scenes = {photo(seconds)};
        });
        // Only schedules: the build itself waits for the request delay and for the jobs to run.
        preview().schedulePreview();
    }

    // New, as far as the preview sees it: another project, playback stopped,
    // the player emptied and the installed build's folder removed.
    void startNewProject() {
        editableDocument(*model).renewGeneration();
        Transport(*model).stop();
        player().replaceCurrentItem(nullptr);
        preview().removePreviewFolder();
    }

    // The preview scratch folders in the temporary folder.
    QStringList scratchFolders() const {
        // Hidden is included so that the listing also catches scratch folders whose names start
        // with a dot.
        return QDir(environment.folders->temporaryFolder())
            .entryList({QString::fromLatin1(Preview::scratchFolderPrefix) + "*"}, QDir::Dirs | QDir::Hidden);
    }

    TestEnvironment environment;
    std::unique_ptr<AppModel> model = environment.makeModel();
};

TEST_F(AppModelPreviewBuild, RequestsWithinTheWaitGiveOneBuildFromTheLastCopy) {
    FramblyProject built;
    // Records the project the engine receives, to show which copy of the document was built.
    engine().onBuild = [&](const FramblyProject& project, double) {
        built = project;
        return std::make_shared<const engine::BuiltVideo>();
    };
    // Three requests 0.1 s apart keep the wait going, so nothing is prepared until
    // finishPreviewBuild, and the single build uses the last name.
    for (const char* name : {"First", "Second", "Last"}) {
        requestBuild(10, name);
        EXPECT_TRUE(preview().isBuildingPreview());
        environment.advance(0.1);
        runJobs(environment);
    }
    EXPECT_EQ(engine().prepareCount, 0);
    finishPreviewBuild(environment);
    EXPECT_EQ(engine().prepareCount, 1);
    EXPECT_EQ(engine().buildCount, 1);
    EXPECT_EQ(built.name, "Last");

    ASSERT_EQ(engine().prepareCalls.size(), 1u);
    const auto& prepare = engine().prepareCalls[0];
    EXPECT_EQ(prepare.proxyCacheFolder, preview().previewProxyCacheFolder());
    EXPECT_EQ(prepare.stillCacheFolder, model->analysis().stillCacheFolder());
    // The default half quality gives a 0.5 render scale and the small-file preset for the proxy.
    EXPECT_EQ(prepare.renderPreset, ExportPreset::smallFile);
    EXPECT_EQ(prepare.cacheNamespace, "preview-proxy-v3");
    EXPECT_EQ(prepare.renderScale, 0.5);
    const auto& build = engine().buildCalls.at(0);
    EXPECT_EQ(build.stillCacheFolder, model->analysis().stillCacheFolder());
    EXPECT_EQ(build.renderScale, 0.5);

    // The build's folder: private, in the temporary folder, kept with the item.
    EXPECT_EQ(preview().previewFolder(), build.temporaryFolder);
    const QFileInfo folder(build.temporaryFolder);
    EXPECT_EQ(folder.absolutePath(), QDir(environment.folders->temporaryFolder()).absolutePath());
    EXPECT_TRUE(folder.fileName().startsWith("NorvoFramblyPreview-"));
    struct stat status {};
    ASSERT_EQ(::stat(build.temporaryFolder.toUtf8().constData(), &status), 0);
    // Only the permission bits are compared: 0700 grants read, write and search to the owner and
    // nothing to anyone else.
    EXPECT_EQ(status.st_mode & 0777, 0700u);

    // The last item handed to the player is the current one, so the build was installed.
    EXPECT_EQ(player().currentItem(), player().replacedItems.back());
    EXPECT_FALSE(preview().isBuildingPreview());

    // Full quality starts a new build, and both prepare and build then run at scale 1.
    preview().previewQuality.set(PreviewQuality::full);
    finishPreviewBuild(environment);
    EXPECT_EQ(engine().prepareCalls.back().renderScale, 1);
    EXPECT_EQ(engine().buildCalls.back().renderScale, 1);
}

struct ResumeCase {
    const char* name;
    std::optional<double> resumeTime;
    bool playerHasItem;
    double playerTime;
    double playhead;
    double expected;
};

TEST_F(AppModelPreviewBuild, ResumesAtTheOneShotTimeElseThePlayersElseThePlayheadWithinTheProject) {
    // The target is the one-shot resume time if set, else the player's time if it holds an item,
    // else the playhead, kept within 0 to 10 s, the project's length. So 12 gives 10 and -3 gives
    // 0, a NaN resume time gives 0, and a NaN player time falls back to the playhead of 3.
    const ResumeCase cases[] = {
        {"resume time beyond the end", 12, true, 3, 2, 10},
        {"negative resume time", -3, true, 3, 2, 0},
        {"resume time not a number", nan, true, 3, 2, 0},
        {"the player's time", std::nullopt, true, 4, 2, 4},
        {"the player's time beyond the end", std::nullopt, true, 11, 2, 10},
        {"the player's time not finite", std::nullopt, true, nan, 3, 3},
        {"first build, no item", std::nullopt, false, 7, 6, 6},
    };
    for (const ResumeCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnvironment other;
        const std::unique_ptr<AppModel> m = other.makeModel();
        runJobs(other);
        if (c.playerHasItem) other.player->replaceCurrentItem(std::make_shared<const engine::BuiltVideo>());
        other.player->time = c.playerTime;
        m->playback().playhead.set(c.playhead);
        m->preview().setPreviewResumeTime(c.resumeTime);
        editableDocument(*m).project.edit([](FramblyProject& project) { project.scenes = {photo(10)}; });
        m->preview().schedulePreview();

        // Stops with the seek issued but not yet landed; the one-shot resume time is already used
        // up by then.
        buildUntilResumeSeek(other);
        EXPECT_FALSE(m->preview().previewResumeTime());
        ASSERT_FALSE(other.player->seeks.empty());
        const auto& seek = other.player->seeks.back();
        EXPECT_DOUBLE_EQ(seek.time.seconds(), c.expected);
        // Seeks are exact: timescale 600 and zero tolerance either side.
        EXPECT_EQ(seek.time.timescale(), 600);
        EXPECT_EQ(seek.toleranceBefore, media::MediaTime::zero());
        EXPECT_EQ(seek.toleranceAfter, media::MediaTime::zero());
        // Only once the seek lands does the playhead take the target value.
        other.player->completeNextSeek();
        runJobs(other);
        EXPECT_DOUBLE_EQ(m->playback().playhead(), c.expected);
    }
}

TEST_F(AppModelPreviewBuild, AFailedBuildShowsTheEnginesTextAndKeepsWhatWasThere) {
    requestBuild();
    finishPreviewBuild(environment);
    const std::optional<QString> folder = preview().previewFolder();
    const auto item = player().currentItem();
    ASSERT_TRUE(folder && item);

    struct FailureCase {
        const char* name;
        bool inPrepare;
    };
    // A failure in prepare and one in build must leave the same state behind.
    for (const FailureCase c : {FailureCase{"prepare", true}, FailureCase{"build", false}}) {
        SCOPED_TRACE(c.name);
        model->status().errorMessage.set(std::nullopt);
        // Marking stale and setting a resume time of 4 in each round checks that a failure keeps
        // both.
        preview().markStale();
        preview().setPreviewResumeTime(4);
        // When inPrepare is false, prepare passes the project through and the build handler throws
        // instead.
        engine().onPrepare = [&](const FramblyProject& project) {
            if (c.inPrepare)
                throw std::runtime_error("The source file \u201Cclip.mov\u201D could not be found.");
            return project;
        };
        engine().onBuild = [](const FramblyProject&, double) -> std::shared_ptr<const engine::BuiltVideo> {
            throw std::runtime_error("The source file \u201Cclip.mov\u201D could not be found.");
        };
        SignalCounter errors(model->status().errorMessage);
        preview().schedulePreview();
        buildUntilResumeSeek(environment);

        // The engine's message reaches errorMessage unchanged and only once. The old item and
        // folder stay, and the failed build's folder is gone from the scratch listing.
        EXPECT_EQ(errors.count(), 1);
        EXPECT_EQ(model->status().errorMessage(),
                  QString("The source file \u201Cclip.mov\u201D could not be found."));
        EXPECT_FALSE(preview().isBuildingPreview());
        EXPECT_TRUE(preview().previewNeedsRebuild());
        EXPECT_EQ(preview().previewResumeTime(), 4);
        EXPECT_EQ(player().currentItem(), item);
        EXPECT_EQ(preview().previewFolder(), folder);
        EXPECT_EQ(scratchFolders(), QStringList{QFileInfo(*folder).fileName()});
    }

    // The next build that succeeds resumes at the kept time and clears it.
    engine().onPrepare = {};
    engine().onBuild = {};
    preview().schedulePreview();
    finishPreviewBuild(environment);
    // The resume time of 4, kept through both failures, is where the playhead lands.
    EXPECT_EQ(playback().playhead(), 4);
    EXPECT_FALSE(preview().previewResumeTime());
    EXPECT_FALSE(preview().previewNeedsRebuild());
    EXPECT_NE(player().currentItem(), item);
}

TEST_F(AppModelPreviewBuild, PlaybackRunningBeforeARebuildGoesOnAfterTheResumeSeek) {
    player().replaceCurrentItem(std::make_shared<const engine::BuiltVideo>());
    player().time = 2.5;
    playback().isPlaying.set(true);
    requestBuild();
    buildUntilResumeSeek(environment);
    // Counting plays from the pending seek shows that the landed seek adds exactly one play call.
    const int plays = player().playCount;
    player().completeNextSeek();
    runJobs(environment);
    EXPECT_EQ(player().playCount, plays + 1);
    EXPECT_EQ(player().rate(), 1);
    EXPECT_TRUE(playback().isPlaying());
    // With no resume time set, the playhead follows the player's 2.5 s.
    EXPECT_EQ(playback().playhead(), 2.5);

    // Paused, the new item stays paused.
    playback().isPlaying.set(false);
    preview().schedulePreview();
    finishPreviewBuild(environment);
    EXPECT_EQ(player().playCount, plays + 1);
}

TEST_F(AppModelPreviewBuild, BuildSecondsCountFromTheEndOfTheWaitToTheLandedSeek) {
    // Prepare advances the clock 1.25 s, and another 0.5 s passes before the seek lands: 1.25 +
    // 0.5 = 1.75. The request delay itself is not counted.
    engine().onPrepare = [&](const FramblyProject& project) {
        environment.clock->advance(1.25);
        return project;
    };
    requestBuild();
    buildUntilResumeSeek(environment);
    environment.clock->advance(0.5);
    player().completeNextSeek();
    runJobs(environment);
    EXPECT_DOUBLE_EQ(preview().previewBuildSeconds(), 1.75);
}

TEST_F(AppModelPreviewBuild, TheOldFolderGoesOnlyOnceTheNewItemIsIn) {
    requestBuild();
    finishPreviewBuild(environment);
    const QString first = preview().previewFolder().value();

    preview().schedulePreview();
    // While the seek is pending, the player already holds the second item and both scratch folders
    // exist, but previewFolder still names the first.
    buildUntilResumeSeek(environment);
    EXPECT_EQ(player().replacedItems.size(), 2u);
    EXPECT_EQ(preview().previewFolder(), first);
    EXPECT_TRUE(QDir(first).exists());
    EXPECT_EQ(scratchFolders().size(), 2);

    // The landed seek switches previewFolder to the new folder and only then deletes the first.
    player().completeNextSeek();
    runJobs(environment);
    const QString second = preview().previewFolder().value();
    EXPECT_NE(second, first);
    EXPECT_FALSE(QDir(first).exists());
    EXPECT_TRUE(QDir(second).exists());
    EXPECT_FALSE(preview().isBuildingPreview());
}

TEST_F(AppModelPreviewBuild, AJobCancelledInsideTheEngineEndsSilentlyWithoutItsFolder) {
    struct CancelCase {
        const char* name;
        bool byNewRequest; // else by a live edit
        bool engineThrows;
    };
    const CancelCase cases[] = {
        {"new request, engine throws", true, true},
        {"new request, engine returns", true, false},
        {"live edit, engine throws", false, true},
        {"live edit, engine returns", false, false},
    };
    for (const CancelCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnvironment other;
        const std::unique_ptr<AppModel> m = other.makeModel();
        runJobs(other);
        QString folder;
        // Inside the build, a newer request or a committed live edit cancels the running job; the
        // engine then either throws CancellationError or returns an item normally.
        other.engine->onBuild = [&](const FramblyProject&,
                                    double) -> std::shared_ptr<const engine::BuiltVideo> {
            folder = other.engine->buildCalls.back().temporaryFolder;
            EXPECT_TRUE(QDir(folder).exists());
            if (c.byNewRequest)
                m->preview().schedulePreview();
            else
                m->commitLiveEdit();
            // Clearing the handler destroys this closure: read what it needs first.
            const bool engineThrows = c.engineThrows;
            other.engine->onBuild = {};
            if (engineThrows) throw media::CancellationError();
            return std::make_shared<const engine::BuiltVideo>();
        };
        editableDocument(*m).project.edit([](FramblyProject& project) { project.scenes = {photo(10)}; });
        m->preview().schedulePreview();
        // Advancing exactly the request delay ends the wait so that the build runs.
        other.advance(Preview::requestDelay);
        runJobs(other);

        // The cancelled job reports no error, installs nothing and leaves no folder.
        EXPECT_FALSE(m->status().errorMessage());
        EXPECT_FALSE(QDir(folder).exists());
        EXPECT_TRUE(other.player->replacedItems.empty());
        EXPECT_FALSE(m->preview().previewFolder());
        // Either way the newer request waits for its turn.
        EXPECT_TRUE(m->preview().isBuildingPreview());
    }
}

TEST_F(AppModelPreviewBuild, NewDuringABuildLeavesNothingInstalledAndNoFolder) {
    enum class When { engineReturns, engineThrows, resumeSeek };
    struct NewCase {
        const char* name;
        When when;
    };
    const NewCase cases[] = {
        {"while the engine builds", When::engineReturns},
        {"while the engine builds, which then fails", When::engineThrows},
        {"while the resume seek is pending", When::resumeSeek},
    };
    for (const NewCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnvironment other;
        const std::unique_ptr<AppModel> m = other.makeModel();
        runJobs(other);
        // The same steps as startNewProject, written over this case's own environment and model.
        const auto startNew = [&] {
            editableDocument(*m).renewGeneration();
            Transport(*m).stop();
            other.player->replaceCurrentItem(nullptr);
            m->preview().removePreviewFolder();
        };
        // In the resume-seek case the engine keeps its default build, and the new project starts
        // only after the build.
        if (c.when != When::resumeSeek) {
            other.engine->onBuild = [&](const FramblyProject&,
                                        double) -> std::shared_ptr<const engine::BuiltVideo> {
                startNew();
                if (c.when == When::engineThrows) throw std::runtime_error("The build failed.");
                return std::make_shared<const engine::BuiltVideo>();
            };
        }
        editableDocument(*m).project.edit([](FramblyProject& project) { project.scenes = {photo(10)}; });
        // A playhead of 3 and a stale mark show below that starting a new project resets the
        // playhead to 0 and still leaves a rebuild pending.
        m->playback().playhead.set(3);
        m->preview().markStale();
        m->preview().schedulePreview();
        buildUntilResumeSeek(other);
        if (c.when == When::resumeSeek) {
            startNew();
            // Completes the pending seek with false after the new project has started, then lets
            // the queued jobs react.
            other.player->completeNextSeek(false);
            runJobs(other);
        }

        // Whatever the timing, the old build leaves no item, folder, scratch folder or error, and
        // the engine's own failure is not reported.
        EXPECT_FALSE(other.player->currentItem());
        EXPECT_FALSE(m->preview().previewFolder());
        EXPECT_TRUE(QDir(other.folders->temporaryFolder())
                        .entryList({QString::fromLatin1(Preview::scratchFolderPrefix) + "*"}, QDir::Dirs)
                        .isEmpty());
        EXPECT_FALSE(m->preview().isBuildingPreview());
        EXPECT_TRUE(m->preview().previewNeedsRebuild());
        EXPECT_EQ(m->playback().playhead(), 0);
        EXPECT_FALSE(m->status().errorMessage());
    }
}

TEST_F(AppModelPreviewBuild, AJobOfTheOldProjectLeavesTheBuildingFlagToTheNewestRequest) {
    requestBuild();
    buildUntilResumeSeek(environment);
    // After the generation is renewed, the pending seek's job belongs to the old project.
    editableDocument(*model).renewGeneration(); // New while the resume seek is pending,
    preview().schedulePreview();                // then a request for the new project
    player().completeNextSeek(false);
    runJobs(environment);
    // The old job's end must not clear the flag held by the newer request, nor install its folder,
    // and its scratch folder is removed.
    EXPECT_TRUE(preview().isBuildingPreview());
    EXPECT_FALSE(preview().previewFolder());
    EXPECT_TRUE(scratchFolders().isEmpty());

    // Only the newest request's own build clears the flag and installs a folder.
    finishPreviewBuild(environment);
    EXPECT_FALSE(preview().isBuildingPreview());
    EXPECT_TRUE(preview().previewFolder());
}

} // namespace
} // namespace norvo::editor
