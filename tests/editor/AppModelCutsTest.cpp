/*
 * Tests the Cuts commands, which split or trim whatever is selected at the playhead, for scenes
 * and for text, overlay and audio items. The fixture opens three 4-second scenes. Each test sets
 * the selection, inspector, export state and playhead, runs one Cuts call, and then checks the
 * project, the resulting selection and inspector, the undo step count, the analysis results handed
 * to new pieces and which preview and analysis jobs restarted. A refused command must leave the
 * project, history, dirty flag, selection and playback as they were, except that a trim pauses
 * playback before it decides.
 */
#include "EditingFixture.h"
#include "JobHandles.h"
#include "TestScenes.h"
#include "editor/commands/edits/Cuts.h"
#include "editor/commands/queries/Predicates.h"

#include "core/project/Timeline.h"
#include "editor/EditableDocument.h"

#include <gtest/gtest.h>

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

// Three scenes back to back: clip A (0–4 s), clip B (4–8 s), photo C (8–12 s).
class AppModelCuts : public test::EditingFixture {
protected:
    // Opens the three scenes as an unedited project, so undoSteps() starts at zero and counts only
    // the cuts a test makes.
    void SetUp() override {
        EditingFixture::SetUp();
        FramblyProject project = AppModel::emptyProject();
        project.scenes = {video(4), video(4), photo(4)};
        open(project);
    }

    // Makes the scene at index the only selected scene and also the primary one.
    void selectScene(std::size_t index) {
        model->selection().setSceneSelection({scene(index).id}, scene(index).id);
    }
};

// --- Split ------------------------------------------------------------------

TEST_F(AppModelCuts, SplittingSeveralSelectedScenesCutsOnlyThePrimaryOne) {
    editableDocument(*model).project.edit([](FramblyProject& value) {
        value.scenes[1].transition = TransitionKind::dissolve;
        value.scenes[1].transitionDuration = 0.5; // B now runs from 3.5 to 7.5 s
    });
    // Resetting the last committed state makes the dissolve part of the baseline, so the split is
    // the only undo step.
    editableDocument(*model).history().setLastProjectState(project());
    const Uuid a = scene(0).id;
    const Uuid b = scene(1).id;
    // A and B are both selected with B primary; only B is cut, and A must come out equal to its
    // copy in the undo step.
    model->selection().setSceneSelection({a, b}, b);
    // With B starting at 3.5 s, a playhead at 5.5 s is 2 s into it, so B keeps its first 2 s and
    // the trailing piece starts 2 s into the source for the other 2 s.
    model->playback().playhead.set(5.5);

    Cuts(*model).splitSelectionAtPlayhead();

    ASSERT_EQ(project().scenes.size(), 4u);
    EXPECT_EQ(scene(0), model->document().history().undoProjects().back().scenes[0]);
    EXPECT_EQ(scene(1).id, b);
    EXPECT_EQ(scene(1).transition, TransitionKind::dissolve);
    EXPECT_DOUBLE_EQ(scene(1).duration(), 2);
    const Scene& trailing = scene(2);
    EXPECT_NE(trailing.id, b);
    // The leading piece keeps B's id and dissolve, while the trailing piece gets a new id and a
    // plain cut.
    EXPECT_EQ(trailing.transition, TransitionKind::cut);
    EXPECT_DOUBLE_EQ(trailing.trimStart, 2);
    EXPECT_DOUBLE_EQ(trailing.duration(), 2);
    EXPECT_EQ(model->selection().selectedSceneID(), trailing.id);
    EXPECT_EQ(model->selection().selectedSceneIDs(), std::set<Uuid>{trailing.id});
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_TRUE(model->preview().previewTask());

    model->undo();
    EXPECT_EQ(project().scenes.size(), 3u);
    EXPECT_EQ(scene(1).id, b);
}

TEST_F(AppModelCuts, RefusedSplitsChangeNothing) {
    struct Case {
        std::string name;
        std::size_t scene;
        double playhead;
        std::function<void(AppModel&)> setUp;
        bool fromContextMenu;
        bool splits;
    };
    const auto none = [](AppModel&) {};
    // The first two cases put the cut close to a scene edge: 0.04 s after A's start, and 0.2 s
    // before C's end at 12 s. The others block the split through the inspector or an export.
    const std::vector<Case> cases{
        {"0.04 s into a clip", 0, 0.04, none, false, false},
        {"0.2 s before a photo's end", 2, 11.8, none, false, false},
        {"the music inspector", 0, 2, [](AppModel& m) { m.selection().inspector.set(Inspector::music); },
         false, false},
        {"the output inspector", 0, 2, [](AppModel& m) { m.selection().inspector.set(Inspector::output); },
         false, false},
        {"an export", 0, 2, [](AppModel& m) { m.exportState().isExporting.set(true); }, false, false},
        {"an export, from the context menu", 0, 2, [](AppModel& m) { m.exportState().isExporting.set(true); },
         true, false},
        // The context menu checks only the selection and the export.
        {"the music inspector while loading, from the context menu", 0, 2,
         [](AppModel& m) {
             m.selection().inspector.set(Inspector::music);
             m.status().isLoading.set(true);
         },
         true, true},
    };
    // Every case reopens the project and clears the export and loading flags, since an earlier
    // case may have set them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FramblyProject project = AppModel::emptyProject();
        project.scenes = {video(4), video(4), photo(4)};
        open(project);
        model->exportState().isExporting.set(false);
        model->status().isLoading.set(false);
        selectScene(c.scene);
        model->playback().playhead.set(c.playhead);
        c.setUp(*model);
        // Read after setUp, so a refusal is checked against the inspector the case chose.
        const Inspector inspector = model->selection().inspector();

        if (c.fromContextMenu)
            Cuts(*model).splitSelectedSceneAtPlayhead();
        else
            Cuts(*model).splitSelectionAtPlayhead();

        // An accepted split selects the trailing piece, which sits right after the cut scene, and
        // switches to the scene inspector.
        if (c.splits) {
            EXPECT_EQ(this->project().scenes.size(), 4u);
            EXPECT_EQ(model->selection().selectedSceneID(), scene(c.scene + 1).id);
            EXPECT_EQ(model->selection().inspector(), Inspector::scene);
            continue;
        }
        EXPECT_EQ(this->project(), project);
        EXPECT_EQ(undoSteps(), 0u);
        EXPECT_FALSE(model->document().isDirty());
        EXPECT_EQ(model->selection().selectedSceneID(), project.scenes[c.scene].id);
        EXPECT_EQ(model->selection().inspector(), inspector);
    }
}

// A is split at 2 s, and its text at 3 s lies in the trailing piece (2–4 s), so the text relinks
// there and keeps its start. The piece takes A's thumbnail, filmstrip and waveform under its own
// id instead of starting a new scene analysis.
TEST_F(AppModelCuts, TheTrailingScenePieceShowsTheScenesPicturesWithoutNewAnalysis) {
    const Uuid a = scene(0).id;
    editableDocument(*model).project.edit([&](FramblyProject& value) {
        TextOverlay late = textBlock(3, 0.5);
        late.linkedSceneID = a;
        value.texts = {late};
    });
    editableDocument(*model).history().setLastProjectState(project());
    MediaAnalysis& analysis = model->analysis();
    analysis.thumbnails.set({{a, QByteArray("thumb")}});
    analysis.sceneFilmstrips.set({{a, {QByteArray("f1"), QByteArray("f2")}}});
    analysis.sceneWaveforms.set({{a, {{0.5F, 1.0F}}}});
    // After this a scene analysis task exists, and the split must keep that same task running
    // rather than replace it.
    analysis.loadSceneAnalysis();
    const JobHandles before(*model);
    selectScene(0);
    model->playback().playhead.set(2);

    Cuts(*model).splitSelectionAtPlayhead();

    const Uuid trailing = scene(1).id;
    ASSERT_NE(trailing, a);
    EXPECT_EQ(analysis.thumbnails().at(trailing), QByteArray("thumb"));
    EXPECT_EQ(analysis.sceneFilmstrips().at(trailing), analysis.sceneFilmstrips().at(a));
    EXPECT_EQ(analysis.sceneWaveforms().at(trailing), analysis.sceneWaveforms().at(a));
    EXPECT_EQ(analysis.sceneAnalysisTask(), before.sceneAnalysis);
    EXPECT_FALSE(analysis.sceneAnalysisTask()->isCancelled());
    // The text past the cut follows the trailing piece.
    ASSERT_EQ(project().texts.size(), 1u);
    EXPECT_EQ(project().texts[0].linkedSceneID, trailing);
    EXPECT_DOUBLE_EQ(project().texts[0].start, 3);
}

TEST_F(AppModelCuts, SplittingATextBlockPutsThePiecesSideBySideAndRebuilds) {
    const TextOverlay first = textBlock(1, 4);
    const TextOverlay other = textBlock(6, 2);
    editableDocument(*model).project.edit([&](FramblyProject& value) { value.texts = {first, other}; });
    editableDocument(*model).history().setLastProjectState(project());
    model->selection().selectText(first.id);
    model->playback().playhead.set(2.5);

    Cuts(*model).splitSelectionAtPlayhead();

    ASSERT_EQ(project().texts.size(), 3u);
    EXPECT_EQ(project().texts[0].id, first.id);
    EXPECT_DOUBLE_EQ(project().texts[0].duration, 1.5);
    EXPECT_DOUBLE_EQ(project().texts[1].start, 2.5);
    EXPECT_DOUBLE_EQ(project().texts[1].duration, 2.5);
    EXPECT_EQ(project().texts[2].id, other.id);
    EXPECT_EQ(model->selection().selectedTextID(), project().texts[1].id);
    EXPECT_EQ(model->selection().inspector(), Inspector::text);
    // Unlike edits of a text's properties, its split rebuilds the preview.
    EXPECT_TRUE(model->preview().previewTask());
    EXPECT_EQ(undoSteps(), 1u);
}

// Each item runs 1–5 s and is cut at 2.5 s, and each new piece gets fresh ids. A picture or
// waveform stored for the original is copied under the piece's ids, while the bare badge has
// nothing to copy.
TEST_F(AppModelCuts, SplitItemsHandOnTheirOwnPictureOrWaveform) {
    const VisualOverlay pictured = photoOverlay(1, 4, "/media/logo.png");
    const VisualOverlay bare = photoOverlay(1, 4, "/media/badge.png");
    const AudioClip voice = audioClip(1, 4);
    editableDocument(*model).project.edit([&](FramblyProject& value) {
        value.overlays = {pictured, bare};
        value.audioClips = {voice};
    });
    editableDocument(*model).history().setLastProjectState(project());
    MediaAnalysis& analysis = model->analysis();
    analysis.thumbnails.set({{pictured.scene.id, QByteArray("logo")}});
    analysis.audioWaveforms.set({{voice.id, {{0.25F}}}});
    model->playback().playhead.set(2.5);

    model->selection().selectOverlay(pictured.id);
    Cuts(*model).splitSelectionAtPlayhead();
    model->selection().selectOverlay(bare.id);
    Cuts(*model).splitSelectionAtPlayhead();
    model->selection().selectAudio(voice.id);
    Cuts(*model).splitSelectionAtPlayhead();

    // Each new piece follows its original, so after the two overlay splits the order is pictured,
    // its piece, bare, and then bare's piece.
    const std::vector<VisualOverlay>& overlays = project().overlays;
    ASSERT_EQ(overlays.size(), 4u);
    EXPECT_EQ(overlays[0].id, pictured.id);
    EXPECT_NE(overlays[1].id, pictured.id);
    EXPECT_NE(overlays[1].scene.id, pictured.scene.id);
    EXPECT_EQ(analysis.thumbnails().at(overlays[1].scene.id), QByteArray("logo"));
    EXPECT_EQ(overlays[2].id, bare.id);
    EXPECT_FALSE(analysis.thumbnails().contains(overlays[3].scene.id));
    ASSERT_EQ(project().audioClips.size(), 2u);
    EXPECT_EQ(analysis.audioWaveforms().at(project().audioClips[1].id), SoundShape{{0.25F}});
    EXPECT_EQ(model->selection().selectedAudioID(), project().audioClips[1].id);
    EXPECT_EQ(undoSteps(), 3u);
}

// --- Trim ---------------------------------------------------------------------

TEST_F(AppModelCuts, RefusedTrimsChangeNothingAndKeepPlaying) {
    // Each case must make the trim predicate false, and both trim directions must then leave the
    // project, history and playback untouched, with no resume time set.
    struct Case {
        std::string name;
        std::function<void(AppModel&)> setUp;
    };
    const std::vector<Case> cases{
        {"two scenes selected",
         [](AppModel& m) {
             const std::vector<Scene>& scenes = m.document().project().scenes;
             m.selection().setSceneSelection({scenes[0].id, scenes[1].id}, scenes[1].id);
         }},
        {"the music inspector", [](AppModel& m) { m.selection().inspector.set(Inspector::music); }},
        {"an export", [](AppModel& m) { m.exportState().isExporting.set(true); }},
    };
    // The cases share the fixture project, so selection, inspector, export and playback are reset
    // each time.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        selectScene(1);
        model->selection().inspector.set(Inspector::scene);
        model->exportState().isExporting.set(false);
        model->playback().playhead.set(5);
        model->playback().isPlaying.set(true);
        c.setUp(*model);
        const FramblyProject before = project();

        EXPECT_FALSE(Predicates(*model).canTrimSelectionAtPlayhead());
        Cuts(*model).trimSelectionToPlayhead(true);
        Cuts(*model).trimSelectionToPlayhead(false);
        EXPECT_EQ(project(), before);
        EXPECT_EQ(undoSteps(), 0u);
        EXPECT_TRUE(model->playback().isPlaying());
        EXPECT_FALSE(model->preview().previewResumeTime());
    }
    // Splitting the primary scene of the two still works.
    model->exportState().isExporting.set(false);
    model->selection().setSceneSelection({scene(0).id, scene(1).id}, scene(1).id);
    Cuts(*model).splitSelectionAtPlayhead();
    EXPECT_EQ(project().scenes.size(), 4u);
}

// Trimming B's start at 5.5 s keeps 5.5–8 s (2.5 s), cuts the project from 12 to 10.5 s and lands
// on B's start at 4 s. B's end keeps 4–5.5 s (1.5 s, project 9.5 s, playhead stays). C's start at
// 9.5 s keeps 2.5 s and lands at 8 s. A's end at 1 s keeps 1 s, leaving 9 s.
TEST_F(AppModelCuts, TrimmingASceneMovesThePlayheadToTheKeptPartAndResumesThere) {
    struct Case {
        std::string name;
        std::size_t scene;
        double playhead;
        bool keepingAfter;
        double length, landing, projectLength;
    };
    for (const Case& c : {Case{"Trim Start of a clip", 1, 5.5, true, 2.5, 4, 10.5},
                          Case{"Trim End of a clip", 1, 5.5, false, 1.5, 5.5, 9.5},
                          Case{"Trim Start of a photo", 2, 9.5, true, 2.5, 8, 10.5},
                          Case{"Trim End of the first clip", 0, 1, false, 1, 1, 9}}) {
        SCOPED_TRACE(c.name);
        FramblyProject project = AppModel::emptyProject();
        project.scenes = {video(4), video(4), photo(4)};
        open(project);
        selectScene(c.scene);
        const Uuid id = scene(c.scene).id;
        model->playback().playhead.set(c.playhead);
        model->playback().isPlaying.set(true);
        const JobHandles before(*model);

        // The trim pauses playback, seeks the player to the landing time and stores that time as
        // the preview's resume point; only the preview job is restarted, not the scene analysis.
        Cuts(*model).trimSelectionToPlayhead(c.keepingAfter);

        EXPECT_EQ(scene(c.scene).id, id);
        EXPECT_EQ(model->selection().selectedSceneID(), id);
        EXPECT_NEAR(scene(c.scene).duration(), c.length, 1e-9);
        EXPECT_NEAR(Timeline::duration(this->project()), c.projectLength, 1e-9);
        EXPECT_FALSE(model->playback().isPlaying());
        EXPECT_NEAR(model->playback().playhead(), c.landing, 1e-9);
        ASSERT_FALSE(environment.player->seeks.empty());
        EXPECT_NEAR(environment.player->seeks.back().time.seconds(), c.landing, 1e-3);
        ASSERT_TRUE(model->preview().previewResumeTime());
        EXPECT_NEAR(*model->preview().previewResumeTime(), c.landing, 1e-9);
        EXPECT_TRUE(restarted(before.preview, model->preview().previewTask()));
        EXPECT_EQ(model->analysis().sceneAnalysisTask(), before.sceneAnalysis);
        EXPECT_EQ(undoSteps(), 1u);
    }
}

TEST_F(AppModelCuts, TrimmingThePhotosHeadMovesItsItemsBackByTheCut) {
    struct Case {
        std::string name;
        bool keepingAfter;
        double playhead, textStart, expectedStart;
    };
    // A 4-second photo first, a text on it; the photo has no source trim to
    // show the cut, so only the trim of its head moves the text.
    for (const Case& c : {Case{"Trim Start", true, 1.5, 2, 0.5}, Case{"Trim End", false, 3, 1, 1}}) {
        // The text at 2 s sits on the leading photo. Cutting 1.5 s off the head moves the text
        // back to 0.5 s, while trimming the tail at 3 s leaves it at 1 s, and in both cases it
        // stays linked to the photo.
        SCOPED_TRACE(c.name);
        FramblyProject project = AppModel::emptyProject();
        project.scenes = {photo(4), video(4)};
        TextOverlay text = textBlock(c.textStart, 1);
        text.linkedSceneID = project.scenes[0].id;
        project.texts = {text};
        open(project);
        selectScene(0);
        model->playback().playhead.set(c.playhead);

        Cuts(*model).trimSelectionToPlayhead(c.keepingAfter);

        ASSERT_EQ(this->project().texts.size(), 1u);
        EXPECT_NEAR(this->project().texts[0].start, c.expectedStart, 1e-9);
        EXPECT_EQ(this->project().texts[0].linkedSceneID, project.scenes[0].id);
    }
}

// Each item runs 1–5 s with the playhead at 2.5 s. The text and overlay keep their after part
// (2.5–5 s) and the audio its before part (1–2.5 s). All keep their ids, so the overlay's
// thumbnail stays under its unchanged scene id.
TEST_F(AppModelCuts, TrimmedItemsKeepTheirIdentityAndSelection) {
    const TextOverlay text = textBlock(1, 4);
    const VisualOverlay overlay = photoOverlay(1, 4);
    const AudioClip voice = audioClip(1, 4);
    editableDocument(*model).project.edit([&](FramblyProject& value) {
        value.texts = {text};
        value.overlays = {overlay};
        value.audioClips = {voice};
    });
    editableDocument(*model).history().setLastProjectState(project());
    model->analysis().thumbnails.set({{overlay.scene.id, QByteArray("logo")}});
    model->playback().playhead.set(2.5);

    model->selection().selectText(text.id);
    Cuts(*model).trimSelectionToPlayhead(true);
    model->selection().selectOverlay(overlay.id);
    Cuts(*model).trimSelectionToPlayhead(true);
    model->selection().selectAudio(voice.id);
    Cuts(*model).trimSelectionToPlayhead(false);

    ASSERT_EQ(project().texts.size(), 1u);
    EXPECT_EQ(project().texts[0].id, text.id);
    EXPECT_DOUBLE_EQ(project().texts[0].start, 2.5);
    EXPECT_DOUBLE_EQ(project().texts[0].duration, 2.5);
    ASSERT_EQ(project().overlays.size(), 1u);
    EXPECT_EQ(project().overlays[0].id, overlay.id);
    EXPECT_EQ(project().overlays[0].scene.id, overlay.scene.id);
    EXPECT_DOUBLE_EQ(project().overlays[0].start, 2.5);
    EXPECT_EQ(model->analysis().thumbnails().at(overlay.scene.id), QByteArray("logo"));
    ASSERT_EQ(project().audioClips.size(), 1u);
    EXPECT_EQ(project().audioClips[0].id, voice.id);
    EXPECT_DOUBLE_EQ(project().audioClips[0].start, 1);
    EXPECT_NEAR(project().audioClips[0].duration(), 1.5, 1e-9);
    EXPECT_EQ(model->selection().selectedAudioID(), voice.id);
    // Items leave the playhead where it is, and resume there.
    EXPECT_DOUBLE_EQ(model->playback().playhead(), 2.5);
    EXPECT_EQ(model->preview().previewResumeTime(), 2.5);
    EXPECT_EQ(undoSteps(), 3u);
}

// The trim pauses before it looks up the selected block. A listener on the pause clears the text
// selection, so the trim is refused, yet playback has already stopped once and no resume time is
// stored.
TEST_F(AppModelCuts, PlaybackStopsAlsoWhenTheTrimIsThenRefused) {
    const TextOverlay text = textBlock(1, 4);
    editableDocument(*model).project.edit([&](FramblyProject& value) { value.texts = {text}; });
    editableDocument(*model).history().setLastProjectState(project());
    model->selection().selectText(text.id);
    model->playback().playhead.set(2.5);
    model->playback().isPlaying.set(true);
    // A reader of the pause drops the selection before the block is looked up.
    QObject::connect(&model->playback().isPlaying.signal(), &ChangeSignal::changed,
                     [&] { model->selection().selectedTextID.set(std::nullopt); });

    Cuts(*model).trimSelectionToPlayhead(true);

    EXPECT_FALSE(model->playback().isPlaying());
    EXPECT_EQ(environment.player->pauseCount, 1);
    EXPECT_EQ(project().texts[0], text);
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_FALSE(model->preview().previewResumeTime());
}

} // namespace
} // namespace norvo::editor
