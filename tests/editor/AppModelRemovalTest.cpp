/*
 * Tests Removal::deleteSelection on a project of four equal scenes. They check which scene is
 * selected after a delete and how cached thumbnails, filmstrips and waveforms follow a delete and
 * its undo and redo. They also check which model states refuse a delete, and how text, audio and
 * overlay items are removed. Each test works through the AppModel from EditingFixture, then reads
 * back the project, selection, analysis caches, undo count and preview task. JobHandles records
 * the preview task before an edit so that restarted() can compare it with the one afterwards.
 */
#include "EditingFixture.h"
#include "JobHandles.h"
#include "PreviewBuilds.h"
#include "TestScenes.h"
#include "editor/EditableDocument.h"
#include "editor/commands/edits/Removal.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>

namespace norvo::editor {
namespace {

using test::audioClip;
using test::JobHandles;
using test::photoOverlay;
using test::restarted;
using test::textBlock;
using test::video;
using Inspector = AppModel::Inspector;

// Four 2-second clips A, B, C, D.
class AppModelRemoval : public test::EditingFixture {
protected:
    // Every test starts from the four scenes; the table test reopens them once for each case.
    void SetUp() override {
        EditingFixture::SetUp();
        openFourScenes();
    }

    // Each call opens a new document, so the table cases read the scene IDs again after every
    // reopen.
    void openFourScenes() {
        FramblyProject project = AppModel::emptyProject();
        project.scenes = {video(2), video(2), video(2), video(2)};
        open(project);
    }
};

TEST_F(AppModelRemoval, DeletingScenesSelectsTheSceneThatTookTheFirstOnesPlace) {
    // The scene selected afterwards is the one now at the index of the first deleted scene, or the
    // one before it when the delete reached the end. For example, deleting B and C leaves A and D,
    // and D at index 1 is selected. Deleting D alone selects C, and deleting every scene selects
    // nothing.
    struct Case {
        std::string name;
        std::set<std::size_t> selected;
        std::size_t primary;
        std::vector<std::size_t> left;
        // Index into the original four scenes, not into the scenes that are left.
        std::optional<std::size_t> nowSelected; // of the original scenes
    };
    const std::vector<Case> cases{
        {"B and C", {1, 2}, 2, {0, 3}, 3},
        {"D alone", {3}, 3, {0, 1, 2}, 2},
        {"A alone", {0}, 0, {1, 2, 3}, 1},
        {"every scene", {0, 1, 2, 3}, 1, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openFourScenes();
        const std::vector<Uuid> original = sceneIDs();
        std::set<Uuid> selected;
        for (std::size_t index : c.selected)
            selected.insert(original[index]);
        model->selection().setSceneSelection(selected, original[c.primary]);
        std::map<Uuid, Picture> thumbnails;
        for (const Uuid& id : original)
            thumbnails[id] = QByteArray("picture");
        model->analysis().thumbnails.set(thumbnails);
        model->analysis().sceneWaveforms.set({{original[0], {{0.5F}}}, {original[3], {{0.5F}}}});
        // Taken before the delete, so the preview task can be compared with the one afterwards.
        const JobHandles before(*model);

        Removal(*model).deleteSelection();

        std::vector<Uuid> left;
        for (std::size_t index : c.left)
            left.push_back(original[index]);
        EXPECT_EQ(sceneIDs(), left);
        const std::optional<Uuid> expected =
            c.nowSelected ? std::optional<Uuid>(original[*c.nowSelected]) : std::nullopt;
        EXPECT_EQ(model->selection().selectedSceneID(), expected);
        EXPECT_EQ(model->selection().selectedSceneIDs().size(), expected ? 1u : 0u);
        EXPECT_EQ(model->selection().inspector(), Inspector::scene);
        for (const Uuid& id : original) {
            // Kept scenes keep their thumbnails and deleted scenes lose theirs; no deleted scene
            // keeps a waveform.
            EXPECT_EQ(model->analysis().thumbnails().contains(id), !selected.contains(id));
            EXPECT_FALSE(selected.contains(id) && model->analysis().sceneWaveforms().contains(id));
        }
        // A delete of several scenes is a single undo step.
        EXPECT_EQ(undoSteps(), 1u);
        // The preview is rebuilt, or emptied when no scene is left.
        if (left.empty()) {
            // With no scene left, the last item handed to the player is null.
            ASSERT_FALSE(environment.player->replacedItems.empty());
            EXPECT_EQ(environment.player->replacedItems.back(), nullptr);
        } else {
            EXPECT_TRUE(restarted(before.preview, model->preview().previewTask()));
        }
    }
}

// Undo brings deleted scenes' thumbnails, filmstrips and waveforms back as
// the delete dropped them, and redo drops them again, as often as asked.
TEST_F(AppModelRemoval, UndoAndRedoOfADeleteBringTheScenesPicturesAndWaveformsBack) {
    // B and C are deleted: B has a thumbnail, filmstrips and a waveform, and C has a thumbnail and
    // a waveform, so all three caches change.
    const std::vector<Uuid> ids = sceneIDs();
    MediaAnalysis& analysis = model->analysis();
    analysis.thumbnails.set({{ids[0], QByteArray("A")},
                             {ids[1], QByteArray("B")},
                             {ids[2], QByteArray("C")},
                             {ids[3], QByteArray("D")}});
    analysis.sceneFilmstrips.set({{ids[1], {QByteArray("B1"), QByteArray("B2")}}});
    analysis.sceneWaveforms.set({{ids[1], {{0.25F}}}, {ids[2], {{0.5F}}}});
    // Copies the three caches so that they can be compared as a whole.
    const auto caches = [&] {
        return std::tuple(analysis.thumbnails(), analysis.sceneFilmstrips(), analysis.sceneWaveforms());
    };
    const auto kept = caches();
    model->selection().setSceneSelection({ids[1], ids[2]}, ids[1]);
    Removal(*model).deleteSelection();
    const auto deleted = caches();
    // Only A's and D's thumbnails are left.
    EXPECT_EQ(std::get<0>(deleted).size(), 2u);
    // Two rounds show that undo and redo can be repeated with the same result.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        model->undo();
        EXPECT_EQ(caches(), kept);
        model->redo();
        EXPECT_EQ(caches(), deleted);
    }
}

// A restored scene that had no thumbnail cached gets one made from its file.
TEST_F(AppModelRemoval, UndoMakesTheThumbnailOfARestoredSceneThatHadNone) {
    // A real PNG is written so the thumbnail work has a file to decode.
    const QString file = QDir(environment.root()).filePath(QStringLiteral("still.png"));
    QImage picture(64, 36, QImage::Format_RGB32);
    picture.fill(Qt::darkMagenta);
    ASSERT_TRUE(picture.save(file));
    FramblyProject project = AppModel::emptyProject();
    project.scenes = {video(2), test::sceneAt(file.toStdString())};
    open(project);
    const Uuid photoID = sceneIDs()[1];
    model->selection().setSceneSelection({photoID}, photoID);
    Removal(*model).deleteSelection();
    test::runJobs(environment);

    model->undo();
    // Pending jobs are run so that a thumbnail made after the undo is already in the cache when it
    // is checked.
    test::runJobs(environment);
    ASSERT_TRUE(model->analysis().thumbnails().contains(photoID));
    // The cached bytes must decode as an image.
    EXPECT_FALSE(QImage::fromData(model->analysis().thumbnails().at(photoID).png()).isNull());
}

// In each case, deleteSelection must leave the project as it was, add no undo step and leave the
// document clean.
TEST_F(AppModelRemoval, RefusedDeletionsChangeNothing) {
    struct Case {
        std::string name;
        std::function<void(AppModel&)> setUp;
    };
    const std::vector<Case> cases{
        {"the output inspector", [](AppModel& m) { m.selection().inspector.set(Inspector::output); }},
        {"the music inspector", [](AppModel& m) { m.selection().inspector.set(Inspector::music); }},
        {"scenes while exporting", [](AppModel& m) { m.exportState().isExporting.set(true); }},
        {"a text block that is gone",
         [](AppModel& m) {
             m.selection().inspector.set(Inspector::text);
             // A random ID matches no text block in the project.
             m.selection().selectedTextID.set(Uuid::random());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openFourScenes();
        // The export case turns the flag on, so each case first turns it off.
        model->exportState().isExporting.set(false);
        // Scene B is selected in each case, so only the case's setUp decides the refusal.
        model->selection().setSceneSelection({scene(1).id}, scene(1).id);
        c.setUp(*model);
        const FramblyProject before = project();

        Removal(*model).deleteSelection();

        EXPECT_EQ(project(), before);
        EXPECT_EQ(undoSteps(), 0u);
        EXPECT_FALSE(model->document().isDirty());
    }
}

// Deleting a text block, audio clip or overlay selects the last remaining item of that list, or
// nothing once the list is empty.
TEST_F(AppModelRemoval, DeletingAnItemSelectsTheLastOfItsList) {
    const std::vector<TextOverlay> texts{textBlock(0, 1), textBlock(2, 1), textBlock(4, 1)};
    const std::vector<AudioClip> clips{audioClip(0, 1, "/audio/a.wav"), audioClip(3, 1, "/audio/b.wav")};
    const std::vector<VisualOverlay> overlays{photoOverlay(0, 1), photoOverlay(5, 1, "/media/other.png")};
    editableDocument(*model).project.edit([&](FramblyProject& value) {
        value.texts = texts;
        value.audioClips = clips;
        value.overlays = overlays;
    });
    // Records the filled project as the history's last state, so that the final undo count holds
    // only the four deletes.
    editableDocument(*model).history().setLastProjectState(project());
    model->analysis().audioWaveforms.set({{clips[0].id, {{0.5F}}}, {clips[1].id, {{0.5F}}}});
    // Only the first overlay's scene has a cached thumbnail.
    model->analysis().thumbnails.set({{overlays[0].scene.id, QByteArray("logo")}});
    // Items may be removed during an export; only scenes wait.
    model->exportState().isExporting.set(true);

    // The last block of the list, not the one next to it on the timeline.
    model->selection().selectText(texts[0].id);
    Removal(*model).deleteSelection();
    EXPECT_EQ(project().texts.size(), 2u);
    // Deleting the first of three blocks selects the third, the last one in the list.
    EXPECT_EQ(model->selection().selectedTextID(), texts[2].id);
    // Text blocks are not part of the preview.
    EXPECT_FALSE(model->preview().previewTask());

    model->selection().selectAudio(clips[0].id);
    Removal(*model).deleteSelection();
    ASSERT_EQ(project().audioClips.size(), 1u);
    EXPECT_EQ(model->selection().selectedAudioID(), clips[1].id);
    EXPECT_FALSE(model->analysis().audioWaveforms().contains(clips[0].id));
    // Audio is part of the preview, so removing a clip starts a build, and the clip's waveform is
    // dropped.
    EXPECT_TRUE(model->preview().previewTask());

    model->selection().selectOverlay(overlays[0].id);
    Removal(*model).deleteSelection();
    ASSERT_EQ(project().overlays.size(), 1u);
    EXPECT_EQ(model->selection().selectedOverlayID(), overlays[1].id);
    // Unlike a deleted scene's thumbnail, a deleted overlay's thumbnail stays in the cache.
    EXPECT_TRUE(model->analysis().thumbnails().contains(overlays[0].scene.id));

    // Deletes the overlay selected by the previous delete; the list is then empty and no overlay
    // is selected.
    Removal(*model).deleteSelection();
    EXPECT_TRUE(project().overlays.empty());
    EXPECT_FALSE(model->selection().selectedOverlayID());
    // Four deletes, four undo steps.
    EXPECT_EQ(undoSteps(), 4u);
}

} // namespace
} // namespace norvo::editor
