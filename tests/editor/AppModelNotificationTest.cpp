#include "SignalCounter.h"
#include "TestScenes.h"

#include "editor/testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>

namespace norvo::editor {
namespace {

using test::photo;
using test::SignalCounter;
using testing::TestEnvironment;

class AppModelNotifications : public ::testing::Test {
protected:
    TestEnvironment environment;
    std::unique_ptr<AppModel> model = environment.makeModel();
};

TEST_F(AppModelNotifications, AssigningAnEqualProjectNotifiesNobody) {
    SignalCounter project(model.get(), &AppModel::projectChanged);
    model->setProject(AppModel::emptyProject());
    EXPECT_EQ(project.count(), 0);

    FramblyProject renamed = AppModel::emptyProject();
    renamed.name = "Trip";
    model->setProject(renamed);
    EXPECT_EQ(project.count(), 1);
    EXPECT_EQ(model->project().name, "Trip");
}

TEST_F(AppModelNotifications, AnInPlaceChangeAlwaysNotifiesOnce) {
    model->setProject([] {
        FramblyProject project = AppModel::emptyProject();
        project.scenes.push_back(photo(3));
        return project;
    }());
    SignalCounter project(model.get(), &AppModel::projectChanged);
    model->editProject([](FramblyProject& value) { value.scenes[0].volume = value.scenes[0].volume; });
    EXPECT_EQ(project.count(), 1);
    model->editProject([](FramblyProject& value) { value.scenes[0].volume = 0.5; });
    EXPECT_EQ(project.count(), 2);
    EXPECT_EQ(model->project().scenes[0].volume, 0.5);

    SignalCounter revision(model.get(), &AppModel::scenePreviewRevisionChanged);
    model->editScenePreviewRevision([](std::int64_t& value) { ++value; });
    model->editScenePreviewRevision([](std::int64_t& value) { ++value; });
    EXPECT_EQ(revision.count(), 2);
    EXPECT_EQ(model->scenePreviewRevision(), 2);

    SignalCounter thumbnails(model.get(), &AppModel::thumbnailsChanged);
    model->editThumbnails([](auto& map) { map.erase(Uuid::random()); });
    EXPECT_EQ(thumbnails.count(), 1);
}

TEST_F(AppModelNotifications, AssignmentNotifiesOnlyOnChangeByTheValuesEquality) {
    SignalCounter playhead(model.get(), &AppModel::playheadChanged);
    model->setPlayhead(0);
    model->setPlayhead(2.5);
    model->setPlayhead(2.5);
    EXPECT_EQ(playhead.count(), 1);
    // A NaN equals nothing, not even itself.
    model->setPlayhead(std::nan(""));
    model->setPlayhead(std::nan(""));
    EXPECT_EQ(playhead.count(), 3);

    SignalCounter update(model.get(), &AppModel::availableUpdateChanged);
    const UpdateInfo entry{"2.0", "https://example.com/a.zip", std::nullopt, std::nullopt};
    model->setAvailableUpdate(entry);
    model->setAvailableUpdate(entry);
    UpdateInfo withNotes = entry;
    withNotes.notes = "Faster export";
    model->setAvailableUpdate(withNotes);
    model->setAvailableUpdate(std::nullopt);
    model->setAvailableUpdate(std::nullopt);
    EXPECT_EQ(update.count(), 3);

    SignalCounter waveform(model.get(), &AppModel::musicWaveformChanged);
    model->setMusicWaveform({0.5f, 1.0f});
    model->setMusicWaveform({0.5f, 1.0f});
    model->setMusicWaveform({0.5f, std::nanf("")});
    model->setMusicWaveform({0.5f, std::nanf("")});
    EXPECT_EQ(waveform.count(), 3);

    SignalCounter inspector(model.get(), &AppModel::inspectorChanged);
    model->setInspector(AppModel::Inspector::scene);
    model->setInspector(AppModel::Inspector::music);
    EXPECT_EQ(inspector.count(), 1);
}

TEST_F(AppModelNotifications, SelectingASceneCollapsesTheSelectionToIt) {
    const Uuid a = Uuid::random(), b = Uuid::random(), c = Uuid::random();
    model->isApplyingSceneSelection = true;
    model->setSelectedSceneIDs({a, b, c});
    model->setSelectedSceneID(a);
    model->isApplyingSceneSelection = false;
    ASSERT_EQ(model->selectedSceneIDs().size(), 3u);

    SignalCounter primary(model.get(), &AppModel::selectedSceneIDChanged);
    SignalCounter selection(model.get(), &AppModel::selectedSceneIDsChanged);
    model->setSelectedSceneID(a);
    EXPECT_EQ(model->selectedSceneIDs(), std::set<Uuid>{a});
    EXPECT_EQ(primary.count(), 0);
    EXPECT_EQ(selection.count(), 1);

    model->setSelectedSceneID(a);
    EXPECT_EQ(selection.count(), 1);

    model->setSelectedSceneID(std::nullopt);
    EXPECT_TRUE(model->selectedSceneIDs().empty());
    EXPECT_EQ(primary.count(), 1);
    EXPECT_EQ(selection.count(), 2);
}

TEST_F(AppModelNotifications, WhileASelectionIsAppliedThePrimarySceneLeavesTheSetAlone) {
    const Uuid a = Uuid::random(), b = Uuid::random();
    model->isApplyingSceneSelection = true;
    model->setSelectedSceneIDs({a, b});
    model->setSelectedSceneID(b);
    model->setSelectedSceneID(std::nullopt);
    EXPECT_EQ(model->selectedSceneIDs(), (std::set<Uuid>{a, b}));
}

TEST_F(AppModelNotifications, AnEqualFlagIsStoredAgainWithoutNotifying) {
    SignalCounter snapping(model.get(), &AppModel::snappingEnabledChanged);
    model->setSnappingEnabled(true);
    EXPECT_EQ(snapping.count(), 0);
    EXPECT_EQ(environment.settings->boolean(AppModel::snappingKey), true);
    model->setSnappingEnabled(false);
    EXPECT_EQ(snapping.count(), 1);
}

TEST_F(AppModelNotifications, AnEqualPreviewQualityStartsNoBuild) {
    model->setPreviewQuality(PreviewQuality::half);
    EXPECT_TRUE(environment.player->replacedItems.empty());
    EXPECT_FALSE(model->previewTask);
}

TEST_F(AppModelNotifications, AChangedPreviewQualityEmptiesThePlayerOfAnEmptyProject) {
    SignalCounter quality(model.get(), &AppModel::previewQualityChanged);
    SignalCounter building(model.get(), &AppModel::isBuildingPreviewChanged);
    model->previewFolder = environment.root() + "/NorvoFramblyPreview-old";
    model->setPreviewQuality(PreviewQuality::full);
    EXPECT_EQ(quality.count(), 1);
    ASSERT_EQ(environment.player->replacedItems.size(), 1u);
    EXPECT_EQ(environment.player->replacedItems[0], nullptr);
    EXPECT_FALSE(model->previewFolder);
    EXPECT_FALSE(model->isBuildingPreview());
    EXPECT_EQ(building.count(), 0);
}

TEST_F(AppModelNotifications, AChangedPreviewQualityRestartsTheBuild) {
    model->setProject([] {
        FramblyProject project = AppModel::emptyProject();
        project.scenes.push_back(photo(3));
        return project;
    }());
    model->setPreviewQuality(PreviewQuality::full);
    ASSERT_TRUE(model->previewTask);
    const JobHandle first = *model->previewTask;
    EXPECT_TRUE(model->isBuildingPreview());

    model->setPreviewQuality(PreviewQuality::half);
    ASSERT_TRUE(model->previewTask);
    EXPECT_TRUE(first.isCancelled());
    EXPECT_FALSE(model->previewTask->isCancelled());
    EXPECT_FALSE(*model->previewTask == first);
    EXPECT_TRUE(environment.player->replacedItems.empty());
}

} // namespace
} // namespace norvo::editor
