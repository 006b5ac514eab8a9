/*
 * Exercises the work a model starts when it is made: loading the UI-test fixture, checking for an
 * update, installing the player's time observer, and deleting old stills from the cache folder.
 * makeModel only queues this work. The tests step the environment to run it: settle for work
 * queued on the model's side, backgroundExecutor->runUntilIdle for background jobs, and advance
 * for simulated time, so each stage can be observed between steps. Further tests destroy the model
 * at set points and check that the queued jobs then have no effect.
 */
#include "NewerRelease.h"
#include "editor/EditableDocument.h"
#include "support/editor/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>

namespace norvo::editor {
namespace {

using testing::TestEnvironment;

using test::newerVersion;

// How often the user was offered an update.
int updatePrompts(const TestEnvironment& environment) {
    // Counts alerts by their exact message text, so changing the alert wording makes this return
    // zero for every test.
    return static_cast<int>(
        std::count_if(environment.alerts->requests.begin(), environment.alerts->requests.end(),
                      [](const AlertRequest& request) {
                          return request.message == "A new version of Frambly is available";
                      }));
}

TEST(AppModelLaunch, UnderUITestingTheFixtureLoadsAndNoUpdateCheckStarts) {
    TestEnvironment environment;
    const auto model = environment.makeModel({"norvo-frambly", "--ui-testing"});
    // Nothing of the launch work runs before the model has been made.
    EXPECT_EQ(environment.uiTestFixture->callCount, 0);
    EXPECT_EQ(environment.backgroundExecutor->pendingCount(), 1u); // the start-up clean-up

    // The first settle runs the fixture load exactly once.
    environment.settle();
    EXPECT_EQ(environment.uiTestFixture->callCount, 1);
    // runUntilIdle returns how many jobs it ran. One means only the clean-up ran and no update
    // check was queued under UI testing.
    EXPECT_EQ(environment.backgroundExecutor->runUntilIdle(), 1u);
    environment.settle();
    EXPECT_EQ(environment.updates->checkCount(), 0);
    EXPECT_FALSE(model->updates().availableUpdate());

    // The time observer ticks every 1/20 s.
    ASSERT_EQ(environment.player->observers.size(), 1u);
    EXPECT_EQ(environment.player->observers[0].interval, media::MediaTime(1, 20));
    environment.advance(1.0);
    // One second at 1/20 s gives 20 ticks; the fixture count stays at 1, so ticks do not reload
    // it.
    EXPECT_EQ(environment.player->observerTicks, 20);
    EXPECT_EQ(environment.uiTestFixture->callCount, 1);
}

// A missing version and the explicit string Development both count as development builds: the
// clean-up is the only background job, no check runs, and no fixture loads without --ui-testing.
// The time observer is still installed.
TEST(AppModelLaunch, ADevelopmentBuildChecksForNoUpdate) {
    for (const std::optional<QString>& version :
         {std::optional<QString>(), std::optional<QString>("Development")}) {
        TestEnvironment environment;
        const auto model = environment.makeModel({"norvo-frambly"}, version);
        environment.settle();
        EXPECT_EQ(environment.backgroundExecutor->runUntilIdle(), 1u);
        environment.settle();
        EXPECT_EQ(environment.updates->checkCount(), 0);
        EXPECT_EQ(environment.uiTestFixture->callCount, 0);
        EXPECT_EQ(environment.player->observers.size(), 1u);
    }
}

TEST(AppModelLaunch, AReleaseBuildChecksForAnUpdateAfterStartUp) {
    TestEnvironment environment;
    environment.updates->answer = newerVersion;
    const auto model = environment.makeModel({"norvo-frambly"}, QStringLiteral("1.4"));
    // Making the model starts nothing yet; the check is queued by the first settle.
    EXPECT_EQ(environment.updates->checkCount(), 0);

    environment.settle();
    // The check runs here, on the background executor, with the build's version.
    environment.backgroundExecutor->runUntilIdle();
    EXPECT_EQ(environment.updates->checkedVersions(), std::vector<std::string>{"1.4"});
    // The answer is not applied until the following settle hands it back, so nothing is available
    // yet.
    EXPECT_FALSE(model->updates().availableUpdate());
    environment.settle();
    EXPECT_EQ(model->updates().availableUpdate(), newerVersion);
    EXPECT_EQ(updatePrompts(environment), 1);
    EXPECT_EQ(environment.uiTestFixture->callCount, 0);
}

TEST(AppModelLaunch, AnUpdateAlreadyOfferedIsNotOfferedAgain) {
    struct Case {
        std::optional<QString> prompted;
        std::optional<UpdateInfo> answer;
        int prompts;
    };
    // Each row stores a previously prompted version (or none) in settings before launch. A stored
    // 1.9 still leads to a prompt and a stored 2.0 does not; with no answer there is nothing to
    // offer.
    const std::vector<Case> cases = {
        {std::nullopt, newerVersion, 1},
        {QStringLiteral("1.9"), newerVersion, 1},
        {QStringLiteral("2.0"), newerVersion, 0},
        {std::nullopt, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        TestEnvironment environment;
        if (c.prompted) environment.settings->setString(Updates::updatePromptedVersionKey, *c.prompted);
        environment.updates->answer = c.answer;
        const auto model = environment.makeModel();
        environment.settle();
        environment.backgroundExecutor->runUntilIdle();
        environment.settle();
        // The available update is set even in rows where the prompt is held back.
        EXPECT_EQ(model->updates().availableUpdate(), c.answer);
        EXPECT_EQ(updatePrompts(environment), c.prompts) << c.prompted.value_or("none").toStdString();
    }
}

TEST(AppModelLaunch, AModelDestroyedBeforeItsLaunchJobsRunLeavesThemWithoutEffect) {
    TestEnvironment environment;
    environment.updates->answer = newerVersion;
    auto model = environment.makeModel({"norvo-frambly", "--ui-testing"}, QStringLiteral("1.4"));
    // Destroyed after makeModel has queued its work but before any of it runs.
    model.reset();
    environment.settle();
    environment.backgroundExecutor->runUntilIdle();
    environment.advance(1.0);
    EXPECT_EQ(environment.uiTestFixture->callCount, 0);
    EXPECT_EQ(environment.updates->checkCount(), 0);
    // No timer is left behind by the destroyed model.
    EXPECT_EQ(environment.scheduler->activeTimerCount(), 0u);
}

TEST(AppModelLaunch, AModelDestroyedWhileTheUpdateCheckRunsIgnoresItsAnswer) {
    TestEnvironment environment;
    environment.updates->answer = newerVersion;
    auto model = environment.makeModel({"norvo-frambly"}, QStringLiteral("1.4"));
    // The existing comment marks the point: the model exists when the check is queued, and is
    // destroyed below before the check runs.
    environment.settle(); // the check is now waiting on the background executor
    model->playback().playhead.set(1);
    model->playback().isPlaying.set(true);
    model.reset();
    environment.backgroundExecutor->runUntilIdle();
    environment.advance(1.0);
    // The check itself still runs once; only its answer is dropped, so no prompt appears.
    EXPECT_EQ(environment.updates->checkCount(), 1);
    EXPECT_EQ(updatePrompts(environment), 0);
}

TEST(AppModelLaunch, AModelDestroyedWithAWaitingPreviewBuildIsSafe) {
    TestEnvironment environment;
    auto model = environment.makeModel();
    FramblyProject project = AppModel::emptyProject();
    project.scenes.emplace_back();
    editableDocument(*model).project.set(project);
    model->preview().previewQuality.set(PreviewQuality::full);
    // Setting the quality on a project with one scene must have scheduled a preview build,
    // otherwise this dereference of an empty task fails.
    const JobHandle job = *model->preview().previewTask();
    model.reset();
    // Destroying the model cancels the waiting build through its handle.
    EXPECT_TRUE(job.isCancelled());
    environment.advance(1.0);
    EXPECT_EQ(environment.scheduler->activeTimerCount(), 0u);
}

// Sets the modification time of a file or folder to `days` before `now`.
void age(const QString& path, const QDateTime& now, int days) {
    // Both the access and the modification time are set to `days` before now, at whole seconds.
    // Flags 0 make utimensat follow symbolic links, so aging a link path ages its target.
    const timespec when{static_cast<time_t>(now.addDays(-days).toSecsSinceEpoch()), 0};
    const timespec times[2] = {when, when};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0) << path.toStdString();
}

void touch(const QString& path) {
    // Opening WriteOnly creates the file or truncates it; one byte is written and the file closes
    // when QFile leaves scope.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

TEST(AppModelLaunch, TheCleanUpDeletesStillMoviesOlderThanSevenDays) {
    TestEnvironment environment;
    // The fake clock is set to the real current time because utimensat writes real file times, and
    // the clean-up compares them with the clock.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    environment.clock->setNow(now);
    const QDir stills(environment.root() + "/Caches/Norvo Video Frambly/Stills");
    ASSERT_TRUE(stills.mkpath("old-folder"));
    const QDir outside(environment.root() + "/Outside");
    ASSERT_TRUE(outside.mkpath("."));
    touch(outside.filePath("keep.mov"));

    touch(stills.filePath("fresh.mov"));
    touch(stills.filePath("eight-days.mov"));
    age(stills.filePath("eight-days.mov"), now, 8);
    touch(stills.filePath("six-days.mov"));
    age(stills.filePath("six-days.mov"), now, 6);
    touch(stills.filePath(".hidden-old.mov"));
    age(stills.filePath(".hidden-old.mov"), now, 30);
    touch(stills.filePath("old-folder/inner.mov"));
    // The folder is aged after the inner file is made, since creating that file updates the
    // folder's modification time. At 9 days the folder goes, contents and all.
    age(stills.filePath("old-folder"), now, 9);
    // A link is judged by what it points to, and only the link is removed.
    ASSERT_TRUE(QFile::link(outside.path(), stills.filePath("link-to-outside")));
    // The target is aged to 10 days, so the link counts as old: the link is removed while keep.mov
    // stays.
    age(outside.path(), now, 10);
    // A link whose target does not exist is removed too.
    ASSERT_TRUE(QFile::link(stills.filePath("missing"), stills.filePath("dangling")));

    const auto model = environment.makeModel();
    // The clean-up is the one background job queued at launch.
    ASSERT_EQ(environment.backgroundExecutor->pendingCount(), 1u);
    environment.backgroundExecutor->runUntilIdle();

    EXPECT_TRUE(stills.exists("fresh.mov"));
    EXPECT_TRUE(stills.exists("six-days.mov"));
    EXPECT_FALSE(stills.exists("eight-days.mov"));
    EXPECT_FALSE(stills.exists(".hidden-old.mov"));
    EXPECT_FALSE(stills.exists("old-folder"));
    // isSymLink is checked rather than exists, because exists follows the link to its target.
    EXPECT_FALSE(QFileInfo(stills.filePath("link-to-outside")).isSymLink());
    EXPECT_FALSE(QFileInfo(stills.filePath("dangling")).isSymLink());
    EXPECT_TRUE(QFile::exists(outside.filePath("keep.mov")));
}

TEST(AppModelLaunch, TheCleanUpOfAMissingFolderDoesNothing) {
    TestEnvironment environment;
    const auto model = environment.makeModel();
    environment.backgroundExecutor->runUntilIdle();
    // Running the clean-up does not create the cache folder.
    EXPECT_FALSE(QDir(model->analysis().stillCacheFolder()).exists());
}

} // namespace
} // namespace norvo::editor
