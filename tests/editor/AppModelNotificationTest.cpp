/*
 * Checks when the editor model's observable values emit change notifications, counting emissions
 * per property with SignalCounter. Assigning with set notifies only when the new value compares
 * unequal to the stored one, while edit notifies once on every call whether or not the closure
 * changes anything. The tests also check side effects tied to particular properties. Choosing a
 * primary scene rewrites the selected set, an equal settings flag still reaches user settings, and
 * a changed preview quality either empties the player or cancels and restarts the build. Each test
 * gets a fresh environment and model from the fixture.
 */
#include "PreviewBuilds.h"
#include "SignalCounter.h"
#include "TestScenes.h"

#include "editor/EditableDocument.h"
#include "support/editor/TestEnvironment.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cmath>

namespace norvo::editor {
namespace {

using test::photo;
using test::SignalCounter;
using testing::TestEnvironment;

// The environment is declared before the model, so it is constructed first and destroyed last; the
// model is made from it in its member initializer and must not outlive it.
class AppModelNotifications : public ::testing::Test {
protected:
    TestEnvironment environment;
    std::unique_ptr<AppModel> model = environment.makeModel();
};

// The model starts on the empty project, so setting it again compares equal and emits nothing;
// renaming makes one difference and gives exactly one emission.
TEST_F(AppModelNotifications, AssigningAnEqualProjectNotifiesNobody) {
    SignalCounter project(model->document().project);
    editableDocument(*model).project.set(AppModel::emptyProject());
    EXPECT_EQ(project.count(), 0);

    FramblyProject renamed = AppModel::emptyProject();
    renamed.name = "Trip";
    editableDocument(*model).project.set(renamed);
    EXPECT_EQ(project.count(), 1);
    EXPECT_EQ(model->document().project().name, "Trip");
}

TEST_F(AppModelNotifications, AnInPlaceChangeAlwaysNotifiesOnce) {
    editableDocument(*model).project.set([] {
        FramblyProject project = AppModel::emptyProject();
        project.scenes.push_back(photo(3));
        return project;
    }());
    SignalCounter project(model->document().project);
    // The closure assigns a field to itself, so the project stays equal, yet edit still emits: it
    // does not compare the value before and after the closure.
    editableDocument(*model).project.edit(
        [](FramblyProject& value) { value.scenes[0].volume = value.scenes[0].volume; });
    EXPECT_EQ(project.count(), 1);
    editableDocument(*model).project.edit([](FramblyProject& value) { value.scenes[0].volume = 0.5; });
    EXPECT_EQ(project.count(), 2);
    EXPECT_EQ(model->document().project().scenes[0].volume, 0.5);

    // The same rule holds for a plain integer: two increments give two emissions and end at 2, so
    // the revision starts at 0.
    SignalCounter revision(model->preview().scenePreviewRevision);
    model->preview().scenePreviewRevision.edit([](std::int64_t& value) { ++value; });
    model->preview().scenePreviewRevision.edit([](std::int64_t& value) { ++value; });
    EXPECT_EQ(revision.count(), 2);
    EXPECT_EQ(model->preview().scenePreviewRevision(), 2);

    SignalCounter thumbnails(model->analysis().thumbnails);
    // Erasing a fresh random key removes nothing from the map, but the edit still counts as one
    // notification.
    model->analysis().thumbnails.edit([](auto& map) { map.erase(Uuid::random()); });
    EXPECT_EQ(thumbnails.count(), 1);
}

TEST_F(AppModelNotifications, AssignmentNotifiesOnlyOnChangeByTheValuesEquality) {
    // The playhead starts at 0, so set(0) is silent; 2.5 emits once and its repeat is silent,
    // giving 1.
    SignalCounter playhead(model->playback().playhead);
    model->playback().playhead.set(0);
    model->playback().playhead.set(2.5);
    model->playback().playhead.set(2.5);
    EXPECT_EQ(playhead.count(), 1);
    // A NaN equals nothing, not even itself.
    model->playback().playhead.set(std::nan(""));
    model->playback().playhead.set(std::nan(""));
    // Three in all: one from 2.5, then one for each NaN assignment, because the stored NaN never
    // equals the new one.
    EXPECT_EQ(playhead.count(), 3);

    SignalCounter update(model->updates().availableUpdate);
    const UpdateInfo entry{"2.0", "https://example.com/a.zip", std::nullopt, std::nullopt};
    model->updates().availableUpdate.set(entry);
    model->updates().availableUpdate.set(entry);
    UpdateInfo withNotes = entry;
    withNotes.notes = "Faster export";
    model->updates().availableUpdate.set(withNotes);
    model->updates().availableUpdate.set(std::nullopt);
    model->updates().availableUpdate.set(std::nullopt);
    // The first entry emits and its repeat does not; withNotes differs only in notes and emits;
    // the first nullopt emits and the second does not, giving 3.
    EXPECT_EQ(update.count(), 3);

    SignalCounter waveform(model->analysis().musicWaveform);
    model->analysis().musicWaveform.set({{0.5f, 1.0f}});
    model->analysis().musicWaveform.set({{0.5f, 1.0f}});
    // The waveform is compared element by element. The first pair emits and its repeat is silent,
    // but a vector holding NaN never equals itself, so both NaN assignments emit, giving 3.
    model->analysis().musicWaveform.set({{0.5f, std::nanf("")}});
    model->analysis().musicWaveform.set({{0.5f, std::nanf("")}});
    EXPECT_EQ(waveform.count(), 3);

    SignalCounter inspector(model->selection().inspector);
    // Setting scene is silent, so the inspector already shows scene; only the switch to music
    // emits.
    model->selection().inspector.set(AppModel::Inspector::scene);
    model->selection().inspector.set(AppModel::Inspector::music);
    EXPECT_EQ(inspector.count(), 1);
}

TEST_F(AppModelNotifications, SelectingASceneCollapsesTheSelectionToIt) {
    const Uuid a = Uuid::random(), b = Uuid::random(), c = Uuid::random();
    // Installs three scenes with a as the primary, so there is a larger set to collapse.
    model->selection().writeSceneSelection({a, b, c}, a);
    ASSERT_EQ(model->selection().selectedSceneIDs().size(), 3u);

    SignalCounter primary(model->selection().selectedSceneID);
    SignalCounter selection(model->selection().selectedSceneIDs);
    // a is already the primary, so selectedSceneID stays silent, yet the set still collapses to
    // {a} and emits once.
    model->selection().selectedSceneID.set(a);
    EXPECT_EQ(model->selection().selectedSceneIDs(), std::set<Uuid>{a});
    EXPECT_EQ(primary.count(), 0);
    EXPECT_EQ(selection.count(), 1);

    // The set is already {a}, so this assignment changes nothing and emits nothing.
    model->selection().selectedSceneID.set(a);
    EXPECT_EQ(selection.count(), 1);

    // Clearing the primary also empties the set, so both properties emit once more.
    model->selection().selectedSceneID.set(std::nullopt);
    EXPECT_TRUE(model->selection().selectedSceneIDs().empty());
    EXPECT_EQ(primary.count(), 1);
    EXPECT_EQ(selection.count(), 2);
}

TEST_F(AppModelNotifications, WhileASelectionIsAppliedThePrimarySceneLeavesTheSetAlone) {
    const Uuid a = Uuid::random(), b = Uuid::random();
    model->selection().writeSceneSelection({a, b}, b);
    EXPECT_EQ(model->selection().selectedSceneIDs(), (std::set<Uuid>{a, b}));
    // Passing no primary through writeSceneSelection keeps {a, b}, unlike a direct set(nullopt),
    // which empties the set; the applying flag is down again once the call returns.
    model->selection().writeSceneSelection({a, b}, std::nullopt);
    EXPECT_EQ(model->selection().selectedSceneIDs(), (std::set<Uuid>{a, b}));
    EXPECT_FALSE(model->selection().selectedSceneID());
    EXPECT_FALSE(model->selection().isApplyingSceneSelection());
}

TEST_F(AppModelNotifications, AnEqualFlagIsStoredAgainWithoutNotifying) {
    SignalCounter snapping(model->settings().snappingEnabled);
    // Snapping already reads true, so nothing emits, but the value is still written under
    // snappingKey in the user settings.
    model->settings().snappingEnabled.set(true);
    EXPECT_EQ(snapping.count(), 0);
    EXPECT_EQ(environment.settings->boolean(UserSettings::snappingKey), true);
    model->settings().snappingEnabled.set(false);
    EXPECT_EQ(snapping.count(), 1);
}

TEST_F(AppModelNotifications, AnEqualPreviewQualityStartsNoBuild) {
    // Quality starts at half, so setting half again neither replaces the player item nor creates a
    // preview task.
    model->preview().previewQuality.set(PreviewQuality::half);
    EXPECT_TRUE(environment.player->replacedItems.empty());
    EXPECT_FALSE(model->preview().previewTask());
}

TEST_F(AppModelNotifications, AChangedPreviewQualityEmptiesThePlayerOfAnEmptyProject) {
    // Builds a real preview first, so that a folder exists whose removal can be checked later.
    editableDocument(*model).project.edit(
        [](FramblyProject& project) { project.scenes.push_back(photo(3)); });
    model->preview().schedulePreview();
    test::finishPreviewBuild(environment);
    const std::optional<QString> folder = model->preview().previewFolder();
    ASSERT_TRUE(folder);
    // Empties the project and forgets the first build's replacement, so that only what the quality
    // change does gets recorded.
    editableDocument(*model).project.set(AppModel::emptyProject());
    environment.player->replacedItems.clear();

    SignalCounter quality(model->preview().previewQuality);
    SignalCounter building(model->preview().isBuildingPreview);
    // With no scenes, the quality change puts a null item in the player and deletes the installed
    // folder instead of building, so isBuildingPreview never turns on.
    model->preview().previewQuality.set(PreviewQuality::full);
    EXPECT_EQ(quality.count(), 1);
    ASSERT_EQ(environment.player->replacedItems.size(), 1u);
    EXPECT_EQ(environment.player->replacedItems[0], nullptr);
    EXPECT_FALSE(model->preview().previewFolder());
    EXPECT_FALSE(QDir(*folder).exists());
    EXPECT_FALSE(model->preview().isBuildingPreview());
    EXPECT_EQ(building.count(), 0);
}

TEST_F(AppModelNotifications, AChangedPreviewQualityRestartsTheBuild) {
    editableDocument(*model).project.set([] {
        FramblyProject project = AppModel::emptyProject();
        project.scenes.push_back(photo(3));
        return project;
    }());
    // Full differs from the starting half, so a build task starts at once.
    model->preview().previewQuality.set(PreviewQuality::full);
    ASSERT_TRUE(model->preview().previewTask());
    const JobHandle first = *model->preview().previewTask();
    EXPECT_TRUE(model->preview().isBuildingPreview());

    // Switching back cancels the first job's handle and starts a new, uncancelled one; the player
    // is untouched until some build finishes.
    model->preview().previewQuality.set(PreviewQuality::half);
    ASSERT_TRUE(model->preview().previewTask());
    EXPECT_TRUE(first.isCancelled());
    EXPECT_FALSE(model->preview().previewTask()->isCancelled());
    EXPECT_FALSE(*model->preview().previewTask() == first);
    EXPECT_TRUE(environment.player->replacedItems.empty());
}

} // namespace
} // namespace norvo::editor
