/*
 * Tests update checking and installing through UpdateChecks, against a TestEnvironment whose
 * update service, alerts, settings and save panels are fakes. The fakes record each request and
 * replay answers queued in advance. A model that has been built and settled has already run one
 * launch check. finishJobs then drives any further work until its results reach the model. The
 * cases cover the launch check, versions put off and remembered under updatePromptedVersionKey,
 * manual checks that end in a single alert, and "Update Now" saving the open project before the
 * install. They also cover failed installs, the quit an install asks for, and termination stopping
 * an install. Alert and panel answers must be queued before the call that shows them.
 */
#include "editor/commands/session/UpdateChecks.h"
#include "NewerRelease.h"
#include "ProjectFilesFixture.h"
#include "TestScenes.h"
#include "editor/commands/session/ProjectFiles.h"
#include "editor/commands/session/Session.h"

#include "support/editor/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>

namespace norvo::editor {
namespace {

using testing::TestEnvironment;

using test::newerVersion;
// The message of the alert that offers an update; alertsSaying counts it to tell whether an offer
// was shown.
const QString offer = QStringLiteral("A new version of Frambly is available");

// Counts the recorded alert requests whose message matches exactly, ignoring informative text and
// buttons, so result alerts of other kinds never count as offers.
int alertsSaying(const TestEnvironment& environment, const QString& message) {
    return static_cast<int>(
        std::count_if(environment.alerts->requests.begin(), environment.alerts->requests.end(),
                      [&](const AlertRequest& request) { return request.message == message; }));
}

// Runs the GUI-thread steps waiting, the background work they start, then
// its results on the GUI thread.
void finishJobs(TestEnvironment& environment) {
    environment.settle();
    environment.backgroundExecutor->runUntilIdle();
    // Without this second settle, the background results would not be applied yet, and checks like
    // isCheckingForUpdate would still read as running.
    environment.settle();
}

// A model of version 1.4 whose launch check has run and found nothing.
std::unique_ptr<AppModel> launched(TestEnvironment& environment) {
    auto model = environment.makeModel({"norvo-frambly"}, QStringLiteral("1.4"));
    finishJobs(environment);
    return model;
}

// Each scope uses a fresh environment, because the second one drops the update service altogether.
TEST(UpdateLaunchCheck, AFailedOrMissingCheckShowsNothingAndOffersNothing) {
    {
        TestEnvironment environment;
        environment.updates->fails = true;
        const auto model = launched(environment);
        EXPECT_EQ(environment.updates->checkCount(), 1);
        EXPECT_FALSE(model->updates().availableUpdate());
        EXPECT_TRUE(environment.alerts->requests.empty());
    }
    {
        TestEnvironment environment; // a build from source has no update service
        // Cleared before the model is made, so the launch check already finds no service.
        environment.updates = nullptr;
        const auto model = launched(environment);
        EXPECT_FALSE(model->updates().availableUpdate());
        EXPECT_TRUE(environment.alerts->requests.empty());
    }
}

TEST(UpdateLaunchCheck, APostponedVersionIsOfferedByTheMenuAndAManualCheckButNotAtLaunch) {
    TestEnvironment environment;
    environment.updates->answer = newerVersion;
    // Queued answers are taken by alerts in order; 1 picks the second of the buttons {"Update
    // Now", "Later"} checked further down.
    environment.alerts->answers.push_back({1}); // "Later"
    const auto model = launched(environment);
    EXPECT_EQ(alertsSaying(environment, offer), 1);
    // Choosing Later stores the offered version, "2.0", so that it is not offered again at the
    // next launch.
    EXPECT_EQ(environment.settings->string(Updates::updatePromptedVersionKey), QStringLiteral("2.0"));
    EXPECT_TRUE(environment.updates->installs().empty());

    // The next start remembers it.
    TestEnvironment next;
    // Seeding the key with the same version acts as a restart after Later. The launch check still
    // records the update as available, but shows no offer.
    next.settings->setString(Updates::updatePromptedVersionKey, "2.0");
    next.updates->answer = newerVersion;
    next.alerts->answers.push_back({1});
    const auto restarted = launched(next);
    EXPECT_EQ(restarted->updates().availableUpdate(), newerVersion);
    EXPECT_EQ(alertsSaying(next, offer), 0);

    // A manual check offers the postponed version anyway, with the text and buttons checked below.
    UpdateChecks(*restarted).checkForUpdatesManually();
    finishJobs(next);
    EXPECT_EQ(alertsSaying(next, offer), 1);
    const AlertRequest& prompt = next.alerts->requests.back();
    EXPECT_EQ(prompt.informativeText,
              "Version 2.0 is ready. Frambly will save your open project, update itself "
              "and reopen the project.");
    EXPECT_EQ(prompt.buttons, (QStringList{"Update Now", "Later"}));
}

// Each case builds a fresh environment and lets the launch check finish first. launchChecks is
// subtracted so that only the manual call's checks are counted.
TEST(UpdateManualCheck, TellsWhatTheCheckFound) {
    struct Case {
        const char* what;
        // std::nullopt makes the model a development build, which the alert names "Development".
        std::optional<QString> version;
        bool hasService;
        bool fails;
        QString message;
        QString informativeText;
        int checks;
    };
    const std::vector<Case> cases = {
        {"nothing newer", QStringLiteral("1.4"), true, false, "You're up to date",
         "Frambly 1.4 is the latest version.", 1},
        {"a development build", std::nullopt, true, false, "You're up to date",
         "Frambly Development is the latest version.", 1},
        {"a failed check", QStringLiteral("1.4"), true, true, "The update check failed",
         "Frambly could not reach the update server. Try again later.", 1},
        {"a build from source", QStringLiteral("1.4"), false, false, "Updates are managed by this build",
         "This copy of Frambly was built from source. Update it the way it was built.", 0},
    };
    for (const Case& c : cases) {
        TestEnvironment environment;
        environment.updates->fails = c.fails;
        // Keeps a handle to the fake service even when environment.updates is cleared below.
        // checkCount can then still be read, and it must show 0 calls for a build from source.
        const auto service = environment.updates;
        if (!c.hasService) environment.updates = nullptr;
        const auto model = environment.makeModel({"norvo-frambly"}, c.version);
        finishJobs(environment);
        const int launchChecks = service->checkCount();

        UpdateChecks(*model).checkForUpdatesManually();
        // Right after the call, a check is running only when a service exists. Without one, the
        // answer alert needs no background work.
        EXPECT_EQ(model->updates().isCheckingForUpdate(), c.hasService) << c.what;
        finishJobs(environment);
        EXPECT_FALSE(model->updates().isCheckingForUpdate()) << c.what;
        EXPECT_EQ(service->checkCount() - launchChecks, c.checks) << c.what;
        // ASSERT so that indexing [0] below is valid. The launch check in these cases shows no
        // alert, so the only alert is the manual check's.
        ASSERT_EQ(environment.alerts->requests.size(), 1u) << c.what;
        const AlertRequest& alert = environment.alerts->requests[0];
        EXPECT_EQ(alert.message, c.message) << c.what;
        EXPECT_EQ(alert.informativeText, c.informativeText) << c.what;
        EXPECT_EQ(alert.buttons, QStringList{"OK"}) << c.what;
    }
}

TEST(UpdateManualCheck, RunsOnceAtATimeAndNeverDuringAnUpdate) {
    TestEnvironment environment;
    const auto model = launched(environment);
    UpdateChecks(*model).checkForUpdatesManually();
    // The second call comes while the first is still running and is dropped: 2 checks (launch plus
    // one manual) and a single alert.
    UpdateChecks(*model).checkForUpdatesManually();
    finishJobs(environment);
    EXPECT_EQ(environment.updates->checkCount(), 2); // the launch check and one manual
    EXPECT_EQ(environment.alerts->requests.size(), 1u);

    // With an update marked as under way, a manual check starts nothing, shows nothing and leaves
    // isCheckingForUpdate false.
    model->updates().isUpdating.set(true);
    UpdateChecks(*model).checkForUpdatesManually();
    finishJobs(environment);
    EXPECT_EQ(environment.updates->checkCount(), 2);
    EXPECT_EQ(environment.alerts->requests.size(), 1u);
    EXPECT_FALSE(model->updates().isCheckingForUpdate());
}

TEST(UpdateManualCheck, AFailedCheckKeepsTheUpdateFoundBeforeAndANewAnswerReplacesIt) {
    TestEnvironment environment;
    environment.updates->answer = newerVersion;
    // Later, so that the launch offer does not start an install, and the update stays available
    // for the checks that follow.
    environment.alerts->answers.push_back({1});
    const auto model = launched(environment);
    ASSERT_EQ(model->updates().availableUpdate(), newerVersion);

    environment.updates->fails = true;
    // A failing check keeps the update found at launch rather than clearing it.
    UpdateChecks(*model).checkForUpdatesManually();
    finishJobs(environment);
    EXPECT_EQ(model->updates().availableUpdate(), newerVersion);

    environment.updates->fails = false;
    // A successful answer of no newer version replaces the earlier update, leaving none available.
    environment.updates->answer = std::nullopt;
    UpdateChecks(*model).checkForUpdatesManually();
    finishJobs(environment);
    EXPECT_FALSE(model->updates().availableUpdate());
}

// "Update Now" in every state of the open project.
struct UpdateRun {
    // Declared before model, so the environment is built first and can be used by launched, and it
    // outlives the model.
    TestEnvironment environment;
    test::FileFolder folder;
    std::unique_ptr<AppModel> model;
    int quits = 0;

    UpdateRun() : model(launched(environment)) {
        // Connected before any install runs, so every quit the update asks for is counted.
        QObject::connect(&model->updates().quitRequest(), &QuitRequest::requested, [this] { ++quits; });
        // Set directly, so promptForUpdate has a version to install whatever the launch check
        // found.
        model->updates().availableUpdate.set(newerVersion);
    }

    FramblyProject withScene() const {
        FramblyProject project = AppModel::emptyProject();
        project.scenes.push_back(test::video(2));
        return project;
    }

    void saveAs(const std::string& name) {
        // The panel answer must be queued before saveProject asks for it; the assertion makes sure
        // the save took.
        environment.panels->saveAnswers.push_back(folder.qPath(name));
        ProjectFiles(*model).saveProject();
        ASSERT_FALSE(model->document().isDirty());
    }

    void updateNow() {
        // No alert answer is queued, and the tests expect the prompt to go on to the install.
        UpdateChecks(*model).promptForUpdate();
        finishJobs(environment);
    }
};

TEST(UpdateNow, SavesWhatMustBeSavedAndReopensTheProjectsFile) {
    struct Case {
        const char* what;
        bool scenes;
        bool saved;
        bool dirty;
        std::optional<std::string> panelAnswer; // none: the panel is cancelled
        std::optional<std::string> reopened;    // the file to reopen; none without an install
        int panels;
        bool installs;
    };
    // For example, "new with scenes, panel cancelled" expects one panel and no install, so
    // cancelling the save call stops the update. "new and empty" needs no save and installs with
    // nothing to reopen.
    const std::vector<Case> cases = {
        {"clean and saved", true, true, false, {}, "Trip.norvoframbly", 0, true},
        {"saved with unsaved changes", true, true, true, {}, "Trip.norvoframbly", 0, true},
        {"new with scenes, saved now", true, false, true, "New.norvoframbly", "New.norvoframbly", 1, true},
        {"new with scenes, panel cancelled", true, false, true, {}, {}, 1, false},
        {"new and empty", false, false, false, {}, {}, 0, true},
    };
    for (const Case& c : cases) {
        UpdateRun run;
        if (c.scenes) test::commitProject(*run.model, run.withScene());
        if (c.saved) run.saveAs("Trip.norvoframbly");
        // A snapshot of the saved file, used afterwards to tell whether updateNow wrote it again.
        const std::string savedText = c.saved ? run.folder.readText("Trip.norvoframbly") : "";
        if (c.dirty && c.saved) {
            FramblyProject changed = run.model->document().project();
            changed.scenes.push_back(test::photo(3));
            test::commitProject(*run.model, changed);
        }
        // saveAs may already have used a panel, so only the panels shown by updateNow are counted.
        const std::size_t panelsBefore = run.environment.panels->saveRequests.size();
        if (c.panelAnswer) run.environment.panels->saveAnswers.push_back(run.folder.qPath(*c.panelAnswer));

        run.updateNow();
        EXPECT_EQ(run.environment.panels->saveRequests.size() - panelsBefore, std::size_t(c.panels))
            << c.what;
        const auto installs = run.environment.updates->installs();
        ASSERT_EQ(installs.size(), c.installs ? 1u : 0u) << c.what;
        EXPECT_EQ(run.model->updates().isUpdating(), c.installs) << c.what;
        EXPECT_EQ(run.quits, c.installs ? 1 : 0) << c.what;
        EXPECT_FALSE(run.model->status().errorMessage()) << c.what;
        if (!c.installs) continue;
        EXPECT_EQ(installs[0].entry, newerVersion) << c.what;
        EXPECT_EQ(installs[0].reopening,
                  c.reopened ? std::optional(run.folder.qPath(*c.reopened)) : std::nullopt)
            << c.what;
        EXPECT_FALSE(run.model->document().isDirty()) << c.what;
        if (c.saved) {
            // Saved again only when there was something to save.
            EXPECT_EQ(run.folder.readText("Trip.norvoframbly") == savedText, !c.dirty) << c.what;
        }
    }
}

// A failed install resets isUpdating, reports an error, keeps the offer and asks for no quit. A
// second try installs again (2 installs) and quits once.
TEST(UpdateNow, AFailedInstallTellsSoAndKeepsTheOffer) {
    UpdateRun run;
    run.environment.updates->installFails = true;
    run.updateNow();
    EXPECT_EQ(run.environment.updates->installs().size(), 1u);
    EXPECT_FALSE(run.model->updates().isUpdating());
    EXPECT_EQ(run.model->status().errorMessage(), QStringLiteral("The update could not be installed."));
    EXPECT_EQ(run.model->updates().availableUpdate(), newerVersion);
    EXPECT_EQ(run.quits, 0);

    // It can be tried again.
    run.environment.updates->installFails = false;
    run.updateNow();
    EXPECT_EQ(run.environment.updates->installs().size(), 2u);
    EXPECT_EQ(run.quits, 1);
}

TEST(UpdateNow, AfterASuccessfulInstallTheQuitIsAskedOnceAndNothingStartsAgain) {
    UpdateRun run;
    run.updateNow();
    ASSERT_EQ(run.quits, 1);
    // The quit was refused (an export runs): the update stays under way.
    EXPECT_TRUE(run.model->updates().isUpdating());
    const std::size_t alerts = run.environment.alerts->requests.size();
    // While the update is under way, neither a second "Update Now" nor a manual check shows an
    // alert, installs again or asks for another quit.
    run.updateNow();
    UpdateChecks(*run.model).checkForUpdatesManually();
    finishJobs(run.environment);
    EXPECT_EQ(run.environment.alerts->requests.size(), alerts);
    EXPECT_EQ(run.environment.updates->installs().size(), 1u);
    EXPECT_EQ(run.quits, 1);
}

TEST(UpdateNow, LaterPutsTheVersionOffAndAModelGoneMeanwhileIgnoresTheInstall) {
    {
        // Answer 1 is Later: nothing is installed, and "2.0" is stored as the postponed version.
        UpdateRun run;
        run.environment.alerts->answers.push_back({1});
        run.updateNow();
        EXPECT_TRUE(run.environment.updates->installs().empty());
        EXPECT_FALSE(run.model->updates().isUpdating());
        EXPECT_EQ(run.environment.settings->string(Updates::updatePromptedVersionKey), QStringLiteral("2.0"));
    }
    {
        UpdateRun run;
        UpdateChecks(*run.model).promptForUpdate();
        // The model is destroyed after the prompt but before the queued work runs. The install
        // still runs once in the background, yet no quit is asked for.
        run.model.reset();
        finishJobs(run.environment);
        EXPECT_EQ(run.environment.updates->installs().size(), 1u);
        EXPECT_EQ(run.quits, 0);
    }
}

TEST(UpdateNow, QuittingStopsAnInstallWhoseOutcomeIsNotTakenYet) {
    // When the quit comes: before the install ran, after it returned but
    // before its outcome reached the model, or after (the quit it asked for).
    enum class QuitAt { beforeInstall, beforeOutcome, afterOutcome };
    struct Case {
        const char* what;
        QuitAt quitAt;
        bool stopped;
    };
    const std::vector<Case> cases = {
        {"a running install", QuitAt::beforeInstall, true},
        {"a finished install not taken yet", QuitAt::beforeOutcome, true},
        {"the quit the update asked for", QuitAt::afterOutcome, false},
    };
    for (const Case& c : cases) {
        UpdateRun run;
        UpdateChecks(*run.model).promptForUpdate();
        // This settle starts the install as background work; runUntilIdle runs it, and the next
        // settle brings its outcome to the model.
        run.environment.settle();
        if (c.quitAt == QuitAt::beforeInstall) Session(*run.model).prepareForTermination(true);
        run.environment.backgroundExecutor->runUntilIdle();
        if (c.quitAt == QuitAt::beforeOutcome) Session(*run.model).prepareForTermination(true);
        run.environment.settle();
        if (c.quitAt == QuitAt::afterOutcome) Session(*run.model).prepareForTermination(false);

        const auto installs = run.environment.updates->installs();
        ASSERT_EQ(installs.size(), 1u) << c.what;
        // The stop token handed to the install shows whether termination asked it to stop.
        EXPECT_EQ(installs[0].stop.stop_requested(), c.stopped) << c.what;
        // A stopped install asks for no quit of its own and reports nothing.
        EXPECT_EQ(run.quits, c.stopped ? 0 : 1) << c.what;
        EXPECT_FALSE(run.model->status().errorMessage()) << c.what;
    }
}

} // namespace
} // namespace norvo::editor
