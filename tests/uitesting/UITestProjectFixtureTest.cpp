// The project an interface test starts from: its values, the card pictures
// and thumbnails, the wait for a playable preview in virtual time, and what
// stops it (a card that cannot be drawn, New meanwhile, no flag).

#include "uitesting/UITestProjectFixture.h"
#include "editor/AppModel.h"
#include "editor/PreviewBuilds.h"
#include "editor/commands/session/ProjectFiles.h"
#include "editor/pictures/TitleCardImage.h"
#include "engine/build/BuiltVideo.h"
#include "support/GuiApplication.h"
#include "support/editor/TestEnvironment.h"
#include "uitesting/UITestFixtureError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <functional>

namespace norvo::editor {
namespace {

using uitesting::UITestFixtureError;
using uitesting::UITestFixtureErrorCase;
using uitesting::UITestProjectFixture;

using test::runJobs;

// Every fixture failure reaches the error message behind this prefix, as the failing tests below
// compare.
const QString prefix = QStringLiteral("The UI test fixture could not be created: ");
// The fixture's two scenes are expected to carry these fixed IDs, the title card first and the end
// card second.
const Uuid titleID = *Uuid::parse("00000000-0000-0000-0000-000000000001");
const Uuid endID = *Uuid::parse("00000000-0000-0000-0000-000000000002");

class UITestProjectFixtureTest : public ::testing::Test {
protected:
    // ensureGuiApplication runs once for the whole suite, before any test's model is made.
    static void SetUpTestSuite() { norvo::testing::ensureGuiApplication(); }

    // Each test's environment carries a real UITestProjectFixture, which the model made by launch
    // uses.
    UITestProjectFixtureTest() { environment.realUITestFixture = std::make_shared<UITestProjectFixture>(); }

    // The default arguments include --ui-testing, the flag the fixture needs;
    // WithoutTheFlagNothingRuns launches without it.
    void launch(QStringList arguments = {QStringLiteral("norvo-frambly"), QStringLiteral("--ui-testing")}) {
        model = environment.makeModel(std::move(arguments));
    }
    // Runs the fixture up to the wait for the preview: cards, project,
    // thumbnails; the build it asks for is not run.
    void runUntilPreviewWait() {
        // After the queued jobs run there is one thumbnail per card and a preview build asked for
        // but never finished, the point the tests continue from.
        runJobs(environment);
        ASSERT_EQ(model->analysis().thumbnails().size(), 2u);
        ASSERT_TRUE(model->preview().isBuildingPreview());
    }
    QString cardFolder() const { return titleCardFolder(*environment.folders); }

    testing::TestEnvironment environment;
    std::unique_ptr<AppModel> model;
};

TEST_F(UITestProjectFixtureTest, LaunchBuildsTheProjectAndRaisesReadinessOncePlayable) {
    launch();
    // The output inspector is chosen before the fixture runs, so the later check on the scene
    // inspector shows that the fixture sets it.
    model->selection().inspector.set(Inspector::output);
    runUntilPreviewWait();
    EXPECT_FALSE(model->status().uiTestingReady());
    // Readiness needs both the finished build and one poll interval of virtual time for the
    // fixture to see it.
    test::finishPreviewBuild(environment);
    environment.advance(UITestProjectFixture::pollInterval);

    EXPECT_TRUE(model->status().uiTestingReady());
    EXPECT_FALSE(model->status().errorMessage());
    const FramblyProject& project = model->document().project();
    EXPECT_EQ(model->selection().selectedSceneID(), titleID);
    EXPECT_EQ(model->selection().inspector(), Inspector::scene);
    // The fixture project counts as the unchanged state: not dirty, nothing to undo, and the
    // history's last state equal to it.
    EXPECT_FALSE(model->document().isDirty());
    EXPECT_TRUE(model->document().history().undoProjects().empty());
    EXPECT_EQ(model->document().history().lastProjectState(), project);

    // Each check carries a name so a failure says which value is wrong.
    const std::vector<std::pair<const char*, std::function<bool(const FramblyProject&)>>> projectValues = {
        {"formatVersion 10", [](const FramblyProject& p) { return p.formatVersion == 10; }},
        {"name", [](const FramblyProject& p) { return p.name == "UI Test Project"; }},
        {"landscape", [](const FramblyProject& p) { return p.canvas == CanvasPreset::landscape; }},
        {"black background", [](const FramblyProject& p) { return p.background == RGBAColor::black(); }},
        {"social1080", [](const FramblyProject& p) { return p.exportPreset == ExportPreset::social1080; }},
        {"30 fps", [](const FramblyProject& p) { return p.frameRate == FrameRate::fps30; }},
        {"no caption language", [](const FramblyProject& p) { return p.captionLanguageIdentifier.empty(); }},
        {"nothing else",
         [](const FramblyProject& p) {
             return p.beatMarkers.empty() && p.overlays.empty() && p.texts.empty() && p.audioClips.empty() &&
                    !p.music;
         }},
        {"two scenes in order",
         [](const FramblyProject& p) {
             return p.scenes.size() == 2 && p.scenes[0].id == titleID && p.scenes[1].id == endID;
         }},
    };
    for (const auto& [value, holds] : projectValues)
        EXPECT_TRUE(holds(project)) << value;
    // Stops before the scene checks if the count is wrong, so the loop below covers exactly the
    // two scenes.
    ASSERT_EQ(project.scenes.size(), 2u);

    const std::vector<std::pair<const char*, std::function<bool(const Scene&)>>> sceneValues = {
        {"photo of four seconds",
         [](const Scene& s) {
             return s.kind == MediaKind::image && s.sourceDuration == 4 && s.imageDuration == 4 &&
                    s.trimStart == 0 && s.trimEnd == 0;
         }},
        {"cut of 0.35",
         [](const Scene& s) { return s.transition == TransitionKind::cut && s.transitionDuration == 0.35; }},
        {"fill over a colour",
         [](const Scene& s) {
             return s.fit == FitMode::fill && s.backgroundTreatment == BackgroundTreatment::color &&
                    s.backgroundBlur == 0.5 && s.backgroundDim == 0.15;
         }},
        {"unmoved",
         [](const Scene& s) {
             return s.scale == 1 && s.offsetX == 0 && s.offsetY == 0 && s.rotation == 0 &&
                    !s.flippedHorizontally && !s.flippedVertically && s.transformKeyframes.empty();
         }},
        {"still",
         [](const Scene& s) { return s.photoMotion == PhotoMotion::none && s.motionAmount == 0.15; }},
        {"uncropped",
         [](const Scene& s) {
             return s.cropPreset == CropPreset::original && s.cropX == 0 && s.cropY == 0 &&
                    s.cropWidth == 1 && s.cropHeight == 1;
         }},
        {"neutral look",
         [](const Scene& s) { return s.adjustments == VisualAdjustments{} && s.opacity == 1; }},
        {"sound",
         [](const Scene& s) {
             return s.volume == 1 && !s.muted && s.playbackRate == 1 && s.audioFadeIn == 0 &&
                    s.audioFadeOut == 0 && s.ducksMusic;
         }},
        {"HDR not determined", [](const Scene& s) { return !s.isHDR; }},
    };
    // Every scene check runs on both cards, and a failure names the value and the scene's ID.
    for (const Scene& scene : project.scenes)
        for (const auto& [value, holds] : sceneValues)
            EXPECT_TRUE(holds(scene)) << value << " of " << scene.id.toString();
}

TEST_F(UITestProjectFixtureTest, CardsLieInTheTitleCardsFolderWithTheirThumbnails) {
    launch();
    runUntilPreviewWait();
    const FramblyProject& project = model->document().project();
    ASSERT_EQ(project.scenes.size(), 2u);

    // The title card is drawn on black, the end card on a dark violet.
    const std::vector<std::pair<QColor, std::size_t>> cards = {{QColor(0, 0, 0), 0}, {QColor(31, 8, 56), 1}};
    for (const auto& [background, index] : cards) {
        const QString path = QString::fromStdString(project.scenes[index].path);
        EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(cardFolder()).absolutePath());
        const QImage picture(path);
        ASSERT_EQ(picture.size(), QSize(1920, 1080)) << index;
        // The bottom-left pixel is read as the background and compared channel by channel within
        // 3.
        const QColor corner = picture.pixelColor(0, picture.height() - 1);
        EXPECT_NEAR(corner.red(), background.red(), 3) << index;
        EXPECT_NEAR(corner.green(), background.green(), 3) << index;
        EXPECT_NEAR(corner.blue(), background.blue(), 3) << index;
        const QByteArray thumbnail = model->analysis().thumbnails().at(project.scenes[index].id).png();
        EXPECT_FALSE(QImage::fromData(thumbnail, "PNG").isNull()) << index;
    }
    // Exactly two files in the folder: the fixture writes nothing else there.
    EXPECT_EQ(QDir(cardFolder()).entryList(QDir::Files).size(), 2);
}

// At the deadline the player decides: an item from an earlier build is
// enough, none is the fixture's error.
TEST_F(UITestProjectFixtureTest, AtTheDeadlineThePlayerDecides) {
    // The error's description, domain and code are pinned; the description is what the case
    // without an item expects after the prefix.
    const std::string notPlayable =
        UITestFixtureError(UITestFixtureErrorCase::previewNotPlayable).errorDescription();
    EXPECT_EQ(notPlayable, "The fixture preview did not become playable.");
    EXPECT_STREQ(UITestFixtureError::domain, "NorvoVideoFrambly.UITests");
    EXPECT_EQ(UITestFixtureError(UITestFixtureErrorCase::previewNotPlayable).code(), 1);

    // Each pass uses a fresh environment and model, so the two outcomes share no state.
    for (const bool earlierItem : {false, true}) {
        SCOPED_TRACE(earlierItem ? "earlier item" : "no item");
        testing::TestEnvironment fresh;
        fresh.realUITestFixture = std::make_shared<UITestProjectFixture>();
        const std::unique_ptr<AppModel> launched =
            fresh.makeModel({QStringLiteral("norvo-frambly"), QStringLiteral("--ui-testing")});
        runJobs(fresh);
        ASSERT_TRUE(launched->preview().isBuildingPreview());
        // With earlierItem the player already holds an item before the deadline.
        if (earlierItem) fresh.player->replaceCurrentItem(std::make_shared<engine::BuiltVideo>());

        // The build never comes back from the background.
        fresh.advance(UITestProjectFixture::previewDeadline - 0.1);
        EXPECT_FALSE(launched->status().uiTestingReady());
        EXPECT_FALSE(launched->status().errorMessage());
        fresh.advance(0.2);

        // The build is still outstanding at the deadline, so the outcome rests on the player's
        // item alone: ready with one, the not-playable error without.
        EXPECT_TRUE(launched->preview().isBuildingPreview());
        EXPECT_EQ(launched->status().uiTestingReady(), earlierItem);
        if (earlierItem)
            EXPECT_FALSE(launched->status().errorMessage());
        else
            EXPECT_EQ(launched->status().errorMessage(), prefix + QString::fromStdString(notPlayable));
    }
}

TEST_F(UITestProjectFixtureTest, AFailingTitleCardStopsBeforeTheEndCard) {
    // A file where the cards' folder should be.
    ASSERT_TRUE(QDir().mkpath(environment.folders->dataFolder()));
    QFile blocker(cardFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString refusal;
    try {
        createTitleCardImage(cardFolder(), CanvasPreset::landscape, RGBAColor::black(), false);
    } catch (const std::exception& error) {
        refusal = QString::fromUtf8(error.what());
    }
    ASSERT_FALSE(refusal.isEmpty());

    launch();
    environment.settle();
    // One idle run executes the title card job and the launch's other work; settling afterwards
    // lets the failure reach the model.
    environment.backgroundExecutor->runUntilIdle(); // the title card, and the launch's cache prune
    environment.settle();

    EXPECT_EQ(model->status().errorMessage(), prefix + refusal);
    // Nothing left queued shows the end card was never started after the title card failed.
    EXPECT_EQ(environment.backgroundExecutor->pendingCount(), 0u); // no end card
    EXPECT_FALSE(model->status().uiTestingReady());
    EXPECT_TRUE(model->document().project().scenes.empty());
    EXPECT_TRUE(model->analysis().thumbnails().empty());
}

// New while a card is drawn, or while the preview is awaited: the fixture
// goes no further and reports nothing.
TEST_F(UITestProjectFixtureTest, NewProjectMeanwhileDropsTheFixture) {
    const std::vector<std::pair<const char*, std::function<void(testing::TestEnvironment&)>>> moments = {
        {"while the title card is drawn",
         [](testing::TestEnvironment& env) {
             env.settle();
             env.backgroundExecutor->runUntilIdle();
         }},
        {"while the preview is awaited", [](testing::TestEnvironment& env) { runJobs(env); }},
    };
    for (const auto& [moment, runTo] : moments) {
        SCOPED_TRACE(moment);
        testing::TestEnvironment fresh;
        fresh.realUITestFixture = std::make_shared<UITestProjectFixture>();
        const std::unique_ptr<AppModel> launched =
            fresh.makeModel({QStringLiteral("norvo-frambly"), QStringLiteral("--ui-testing")});
        runTo(fresh);
        // After New, the remaining jobs, the build and time past the deadline all run, so any late
        // fixture step would show in the checks.
        editor::ProjectFiles(*launched).newProject();
        runJobs(fresh);
        test::finishPreviewBuild(fresh);
        fresh.advance(UITestProjectFixture::previewDeadline + 1);

        EXPECT_EQ(launched->document().project().name, "Untitled");
        EXPECT_TRUE(launched->document().project().scenes.empty());
        EXPECT_FALSE(launched->status().uiTestingReady());
        EXPECT_FALSE(launched->status().errorMessage());
        EXPECT_TRUE(launched->analysis().thumbnails().empty());
    }
}

TEST_F(UITestProjectFixtureTest, WithoutTheFlagNothingRuns) {
    launch({QStringLiteral("norvo-frambly")});
    runJobs(environment);
    // Time runs past the deadline, so a fixture waiting on it would have acted by now.
    environment.advance(UITestProjectFixture::previewDeadline + 1);

    EXPECT_FALSE(model->status().uiTestingReady());
    EXPECT_TRUE(model->document().project().scenes.empty());
    // The card folder is never created without the flag.
    EXPECT_FALSE(QFileInfo::exists(cardFolder()));
}

} // namespace
} // namespace norvo::editor
