/*
 * Exercises scene moves, item and scene duplication and scene insertion from the clipboard against
 * a project built by the editing fixture. Each test sets up scenes and items through openScenes or
 * add, picks a selection, runs one Arrangement or Clipboard edit and then checks the outcome. The
 * checks cover scene order, the selection and inspector, undo step counts, the dirty flag,
 * analysis caches carried to copies and background tasks that are restarted. Cases in a loop
 * reopen scenes first, so each one starts from a fresh project.
 */
#include "EditingFixture.h"
#include "JobHandles.h"
#include "TestScenes.h"
#include "editor/commands/edits/Arrangement.h"
#include "editor/commands/edits/Clipboard.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <functional>
#include <string>

namespace norvo::editor {
namespace {

using test::audioClip;
using test::JobHandles;
using test::photo;
using test::photoOverlay;
using test::restarted;
using test::textBlock;
using test::video;
using Inspector = AppModel::Inspector;

// Three 2-second clips: a 6-second timeline.
class AppModelArrangement : public test::EditingFixture {
protected:
    // The base fixture must be set up before openScenes, which needs the model it creates; tests
    // that need another count reopen with their own.
    void SetUp() override {
        EditingFixture::SetUp();
        openScenes(3);
    }
};

TEST_F(AppModelArrangement, MovingScenes) {
    // offsets are scene positions to move, and destination is a gap between scenes from 0 (before
    // the first) to the scene count (after the last).
    struct Case {
        std::set<std::size_t> offsets;
        std::size_t destination;
        std::vector<std::size_t> order; // empty: refused
    };
    // Trace of the first case with five scenes: moving 0 and 2 into gap 4 leaves 1 and 3 ahead of
    // that gap and 4 behind it, giving 1, 3, 0, 2, 4. In the case that moves 2 into gap 3, the
    // order does not change but the move is not refused. Offset 5 and gap 6 fall outside five
    // scenes and are refused.
    for (const Case& c :
         {Case{{0, 2}, 4, {1, 3, 0, 2, 4}}, Case{{4}, 0, {4, 0, 1, 2, 3}}, Case{{1, 3}, 5, {0, 2, 4, 1, 3}},
          Case{{2}, 3, {0, 1, 2, 3, 4}}, Case{{5}, 0, {}}, Case{{0}, 6, {}}}) {
        SCOPED_TRACE(::testing::PrintToString(c.offsets) + " to " + std::to_string(c.destination));
        openScenes(5);
        const std::vector<Uuid> original = sceneIDs();
        // A scene outside every moved set is selected so the test can show the selection follows
        // the scene's id, not its position.
        model->selection().setSceneSelection({original[1]}, original[1]);

        Arrangement(*model).moveScenes(c.offsets, c.destination);

        // A refused move must leave both the order and the dirty flag untouched.
        if (c.order.empty()) {
            EXPECT_EQ(sceneIDs(), original);
            EXPECT_FALSE(model->document().isDirty());
            continue;
        }
        std::vector<Uuid> expected;
        for (std::size_t index : c.order)
            expected.push_back(original[index]);
        EXPECT_EQ(sceneIDs(), expected);
        EXPECT_EQ(model->selection().selectedSceneIDs(), std::set<Uuid>{original[1]});
        EXPECT_TRUE(model->document().isDirty());
        // An accepted move is expected to leave a preview task running.
        EXPECT_TRUE(model->preview().previewTask());
    }
}

TEST_F(AppModelArrangement, ADuplicatedItemStartsAMomentLaterWithinTheTimeline) {
    struct Case {
        std::string name;
        Inspector kind;
        double start, duration, copyStart;
    };
    // These cases expect the copy to start 0.25 s after the original within the 6-second timeline.
    // Text and overlays are pulled back so they end by 6: 4 + 2 stays at 4, 5 + 1 stays at 5, and
    // an 8-second overlay goes to 0. Audio only keeps its start at or before 6: 4 becomes 4.25,
    // and 6 stays at 6.
    for (const Case& c : {Case{"a text block", Inspector::text, 1, 2, 1.25},
                          Case{"a text block ending at the end", Inspector::text, 4, 2, 4},
                          Case{"an audio clip ending at the end", Inspector::audio, 4, 2, 4.25},
                          Case{"an audio clip at the end", Inspector::audio, 6, 1, 6},
                          Case{"an overlay ending at the end", Inspector::overlay, 5, 1, 5},
                          Case{"an overlay longer than the timeline", Inspector::overlay, 0.5, 8, 0}}) {
        SCOPED_TRACE(c.name);
        openScenes(3);
        // Each branch fills this after its own size assertion, so the shared check below reads it
        // only once a copy exists.
        std::optional<double> copyStart;
        switch (c.kind) {
        case Inspector::text:
            add([&](FramblyProject& p) { p.texts = {textBlock(c.start, c.duration)}; });
            model->selection().selectText(project().texts[0].id);
            Arrangement(*model).duplicateSelection();
            ASSERT_EQ(project().texts.size(), 2u);
            copyStart = project().texts[1].start;
            break;
        case Inspector::audio:
            add([&](FramblyProject& p) { p.audioClips = {audioClip(c.start, c.duration)}; });
            model->selection().selectAudio(project().audioClips[0].id);
            Arrangement(*model).duplicateSelection();
            ASSERT_EQ(project().audioClips.size(), 2u);
            copyStart = project().audioClips[1].start;
            break;
        // Every kind other than text and audio in the cases is an overlay.
        default:
            add([&](FramblyProject& p) { p.overlays = {photoOverlay(c.start, c.duration)}; });
            model->selection().selectOverlay(project().overlays[0].id);
            Arrangement(*model).duplicateSelection();
            ASSERT_EQ(project().overlays.size(), 2u);
            copyStart = project().overlays[1].start;
            break;
        }
        EXPECT_NEAR(*copyStart, c.copyStart, 1e-9);
        // Each case reopens the scenes first, so a single duplicate is expected to be the only
        // undo step.
        EXPECT_EQ(undoSteps(), 1u);
    }
}

TEST_F(AppModelArrangement, ADuplicatedItemIsANewSelectedItemWithTheOriginalsPictureOrWaveform) {
    const Uuid second = scene(1).id;
    // The audio clip has a source scene, and all three items are linked to the second scene. This
    // shows which links a copy keeps.
    AudioClip detached = audioClip(2.5, 1);
    detached.sourceSceneID = second;
    detached.linkedSceneID = second;
    VisualOverlay overlay = photoOverlay(2.5, 1);
    overlay.linkedSceneID = second;
    TextOverlay text = textBlock(2.5, 1);
    text.linkedSceneID = second;
    add([&](FramblyProject& p) {
        p.audioClips = {detached};
        p.overlays = {overlay};
        p.texts = {text};
    });
    // Marker values in the caches show that entries are copied to the new keys. Waveforms are
    // keyed by audio clip id and thumbnails by the overlay's picture scene id.
    model->analysis().audioWaveforms.set({{detached.id, {{0.75F}}}});
    model->analysis().thumbnails.set({{overlay.scene.id, QByteArray("logo")}});

    model->selection().selectAudio(detached.id);
    Arrangement(*model).duplicateSelection();
    model->selection().selectOverlay(overlay.id);
    Arrangement(*model).duplicateSelection();
    model->selection().selectText(text.id);
    Arrangement(*model).duplicateSelection();

    ASSERT_EQ(project().audioClips.size(), 2u);
    const AudioClip& audioCopy = project().audioClips[1];
    EXPECT_NE(audioCopy.id, detached.id);
    // The copy drops the source scene but keeps the linked scene.
    EXPECT_FALSE(audioCopy.sourceSceneID);
    EXPECT_EQ(audioCopy.linkedSceneID, second);
    EXPECT_EQ(model->analysis().audioWaveforms().at(audioCopy.id), SoundShape{{0.75F}});

    ASSERT_EQ(project().overlays.size(), 2u);
    const VisualOverlay& overlayCopy = project().overlays[1];
    EXPECT_NE(overlayCopy.id, overlay.id);
    // The overlay's picture scene gets a new id too, so the copied thumbnail is stored under that
    // new id.
    EXPECT_NE(overlayCopy.scene.id, overlay.scene.id);
    EXPECT_EQ(overlayCopy.linkedSceneID, second);
    EXPECT_EQ(model->analysis().thumbnails().at(overlayCopy.scene.id), QByteArray("logo"));

    ASSERT_EQ(project().texts.size(), 2u);
    EXPECT_NE(project().texts[1].id, text.id);
    EXPECT_EQ(project().texts[1].linkedSceneID, second);
    // The last duplicate, of the text block, decides what is selected and which inspector is
    // shown.
    EXPECT_EQ(model->selection().selectedTextID(), project().texts[1].id);
    EXPECT_EQ(model->selection().inspector(), Inspector::text);
    EXPECT_EQ(undoSteps(), 3u);
}

TEST_F(AppModelArrangement, DuplicatingScenesInsertsThemWithTheirItemsAfterTheLastSelectedScene) {
    openScenes(4);
    const std::vector<Uuid> original = sceneIDs();
    captionAndCacheFirstScene(2);
    const MediaAnalysis& analysis = model->analysis();
    // Scenes 2 and 0 are selected with 2 as the primary. Copies go after original[2], the last
    // selected scene by timeline position, and are laid out in timeline order. That gives 0, 1, 2,
    // copy of 0, copy of 2, 3.
    model->selection().setSceneSelection({original[2], original[0]}, original[2]);
    // Task handles are captured before the edit so restarted can tell the tasks were replaced.
    const JobHandles before(*model);

    Arrangement(*model).duplicateSelection();

    const std::vector<Uuid> ids = sceneIDs();
    ASSERT_EQ(ids.size(), 6u);
    EXPECT_EQ((std::vector<Uuid>{ids[0], ids[1], ids[2], ids[5]}), original);
    const Uuid firstCopy = ids[3];
    const Uuid secondCopy = ids[4];
    EXPECT_EQ(model->selection().selectedSceneIDs(), (std::set<Uuid>{firstCopy, secondCopy}));
    // The copy of the first scene on the timeline becomes the primary selection, not the copy of
    // the old primary.
    EXPECT_EQ(model->selection().selectedSceneID(), firstCopy);
    EXPECT_EQ(model->selection().inspector(), Inspector::scene);
    // The copy of the first scene brings a copy of its caption along.
    ASSERT_EQ(project().texts.size(), 2u);
    EXPECT_EQ(project().texts[1].linkedSceneID, firstCopy);
    // The caption moves with the scene copy, which starts after the three scenes up to and
    // including original[2].
    EXPECT_DOUBLE_EQ(project().texts[1].start, 6.5);
    // Cached pictures go with each copy.
    EXPECT_EQ(analysis.thumbnails().at(firstCopy), QByteArray("first"));
    // Caches are carried entry by entry, so a copy whose source had no thumbnail gets none.
    EXPECT_FALSE(analysis.thumbnails().contains(secondCopy));
    EXPECT_EQ(analysis.sceneFilmstrips().at(secondCopy), std::vector<Picture>{QByteArray("frame")});
    EXPECT_EQ(analysis.sceneWaveforms().at(firstCopy), SoundShape{{0.5F}});
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_TRUE(restarted(before.preview, model->preview().previewTask()));
    EXPECT_TRUE(restarted(before.audioAnalysis, analysis.audioAnalysisTask()));
    EXPECT_TRUE(restarted(before.sceneAnalysis, analysis.sceneAnalysisTask()));

    // A single undo takes out both copies and the copied caption together.
    model->undo();
    EXPECT_EQ(sceneIDs(), original);
}

TEST_F(AppModelArrangement, DuplicatedScenesHaveTheirThumbnailsReadAgain) {
    const QString file = QDir(environment.root()).filePath(QStringLiteral("still.png"));
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(file));
    Scene still = photo(2);
    still.path = file.toStdString();
    FramblyProject withStill = AppModel::emptyProject();
    withStill.scenes = {still};
    open(withStill);
    // A stale cache entry is planted to show the copy first takes the cached picture as it is.
    model->analysis().thumbnails.set({{still.id, QByteArray("stale")}});
    model->selection().setSceneSelection({still.id}, still.id);

    Arrangement(*model).duplicateSelection();
    ASSERT_EQ(project().scenes.size(), 2u);
    const Uuid copy = project().scenes[1].id;
    EXPECT_EQ(model->analysis().thumbnails().at(copy), QByteArray("stale"));

    // Both executors are drained until neither runs anything, because work on one can queue work
    // on the other.
    while (environment.backgroundExecutor->runUntilIdle() + environment.mainExecutor->runUntilIdle() > 0) {
    }
    // After the pass, the original and the copy both hold real PNG data read from the file.
    for (const Uuid& id : {still.id, copy})
        EXPECT_TRUE(model->analysis().thumbnails().at(id).png().startsWith("\x89PNG"))
            << "the pass read the file again";
}

TEST_F(AppModelArrangement, ScenesAreNotDuplicatedDuringAnExportButATextBlockIs) {
    add([&](FramblyProject& p) { p.texts = {textBlock(1, 1)}; });
    model->selection().setSceneSelection({scene(0).id}, scene(0).id);
    // While exporting, scene duplication is refused with no undo step, but duplicating a text
    // block still goes through.
    model->exportState().isExporting.set(true);
    Arrangement(*model).duplicateSelection();
    EXPECT_EQ(project().scenes.size(), 3u);
    EXPECT_EQ(undoSteps(), 0u);

    model->selection().selectText(project().texts[0].id);
    Arrangement(*model).duplicateSelection();
    EXPECT_EQ(project().texts.size(), 2u);
}

TEST_F(AppModelArrangement, ScenesThatCannotBeInsertedShowThePasteMessage) {
    // A scene with no path is one the paste cannot insert, so duplicating it reports the paste
    // error.
    add([](FramblyProject& p) { p.scenes[1].path.clear(); });
    const FramblyProject before = project();
    model->selection().setSceneSelection({scene(1).id}, scene(1).id);

    Arrangement(*model).duplicateSelection();

    EXPECT_EQ(model->status().errorMessage(),
              QStringLiteral(
                  "The copied selection could not be pasted: One or more scenes have an invalid duration."));
    // A failed duplicate changes nothing: same project and selection, no undo step and a clean
    // document.
    EXPECT_EQ(project(), before);
    EXPECT_EQ(model->selection().selectedSceneIDs(), std::set<Uuid>{scene(1).id});
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_FALSE(model->document().isDirty());
}

TEST_F(AppModelArrangement, InsertingScenesWaitsForExportsImportsAndRecordings) {
    struct Case {
        std::string name;
        std::function<void(AppModel&, bool)> set;
    };
    // Each case sets one busy flag and clears it again afterwards, so the next case sees only its
    // own flag.
    const std::vector<Case> cases{
        {"an export", [](AppModel& m, bool on) { m.exportState().isExporting.set(on); }},
        {"a media import", [](AppModel& m, bool on) { m.status().isLoading.set(on); }},
        {"a voice-over recording", [](AppModel& m, bool on) { m.voiceOver().isRecordingVoice.set(on); }},
    };
    // The group is built once from scene 0 and reused, so every attempt inserts the same content.
    const SceneClipboardGroup group(project(), {scene(0).id});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.set(*model, true);
        Clipboard(*model).insertClipboardItem(group);
        EXPECT_EQ(project().scenes.size(), 3u);
        c.set(*model, false);
    }
    // With no scene selected the copies go to the end.
    model->selection().setSceneSelection({}, std::nullopt);
    Clipboard(*model).insertClipboardItem(group);
    ASSERT_EQ(project().scenes.size(), 4u);
    // With no selection, the single copy is appended as the fourth scene and becomes the primary
    // selection.
    EXPECT_EQ(model->selection().selectedSceneID(), scene(3).id);
}

} // namespace
} // namespace norvo::editor
