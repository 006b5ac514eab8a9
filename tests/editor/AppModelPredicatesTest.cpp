/*
 * Checks the Predicates queries that decide whether editor commands are available in a given model
 * state. A table of cases starts each row from the same sample project, with the clip selected and
 * the playhead at 1.5 s, applies one change and compares six predicate results. Separate tests
 * cover the per-scene forms of splitting and freezing, which take a scene ID instead of the
 * selection. A last test covers the missing-media count and the window title.
 */
#include "TestScenes.h"

#include "editor/EditableDocument.h"
#include "editor/commands/queries/Predicates.h"
#include "support/editor/TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace norvo::editor {
namespace {

using test::photo;
using test::video;
using testing::TestEnvironment;
using Inspector = AppModel::Inspector;

// A 3-second clip (0–3 s) and a 3-second photo (3–6 s), with a text block,
// an audio clip and an overlay from 1 to 4 s.
FramblyProject sample() {
    FramblyProject project = AppModel::emptyProject();
    project.scenes = {video(3), photo(3)};
    // The text block spans 1 to 4 s, so it overlaps both scenes.
    TextOverlay text;
    text.start = 1;
    text.duration = 3;
    project.texts = {text};
    AudioClip audio;
    audio.path = "/audio/voice.wav";
    // The audio clip has no sourceSceneID here, so it is not tied to the video scene; one case
    // below links it to show how detach then changes.
    audio.sourceDuration = 3;
    audio.start = 1;
    project.audioClips = {audio};
    project.overlays = {VisualOverlay::make(Uuid::random(), photo(3), 1)};
    return project;
}

// Expected answers in the order the loop checks them: export, delete selection, text font, detach
// audio, split selection, freeze frame.
struct Expected {
    bool canExport, canDeleteSelection, canChooseTextFont, canDetachAudio, canSplitSelection, canFreezeFrame;
};

struct PredicateCase {
    std::string name;
    std::function<void(AppModel&)> setUp; // on the sample, video selected, playhead at 1.5 s
    Expected expected;
};

TEST(AppModelPredicates, OverATableOfStates) {
    // Scene IDs are read from the model, because each row installs its own copy of the sample.
    const auto sceneAt = [](AppModel& model, std::size_t index) {
        return model.document().project().scenes[index].id;
    };
    // Exporting turns every command off, while loading leaves only delete and detach. Recording
    // also keeps freeze frame. Moving the playhead to the clip's first frame or out of the clip
    // turns only split off.
    const std::vector<PredicateCase> cases{
        {"a video scene selected", [](AppModel&) {}, {true, true, false, true, true, true}},
        {"exporting",
         [](AppModel& m) { m.exportState().isExporting.set(true); },
         {false, false, false, false, false, false}},
        {"loading",
         [](AppModel& m) { m.status().isLoading.set(true); },
         {false, true, false, true, false, false}},
        {"recording a voice-over",
         [](AppModel& m) { m.voiceOver().isRecordingVoice.set(true); },
         {false, true, false, true, false, true}},
        {"the playhead on the clip's first frame",
         [](AppModel& m) { m.playback().playhead.set(0); },
         {true, true, false, true, false, true}},
        {"the playhead outside the selected clip",
         [](AppModel& m) { m.playback().playhead.set(4.5); },
         {true, true, false, true, false, true}},
        {"a photo selected",
         [&](AppModel& m) {
             // No primary is given; with the photo selected and the playhead at 4.5 s inside it,
             // split is allowed but detach and freeze are not.
             m.selection().setSceneSelection({sceneAt(m, 1)}, std::nullopt);
             m.playback().playhead.set(4.5);
         },
         {true, true, false, false, true, false}},
        {"two scenes selected: only the primary one is split",
         [&](AppModel& m) {
             // With the clip as primary, split stays true: only the primary clip, which lies under
             // the playhead at 1.5 s, must be splittable.
             m.selection().setSceneSelection({sceneAt(m, 0), sceneAt(m, 1)}, sceneAt(m, 0));
         },
         {true, true, false, true, true, true}},
        {"the clip's sound detached and moved away",
         [&](AppModel& m) {
             editableDocument(m).project.edit([&](FramblyProject& p) {
                 // Linking the audio to the video scene and moving it to 4 s turns detach off for
                 // that clip, while split and freeze stay on.
                 p.audioClips[0].sourceSceneID = p.scenes[0].id;
                 p.audioClips[0].start = 4;
             });
         },
         {true, true, false, false, true, true}},
        {"a text block selected",
         [](AppModel& m) { m.selection().selectText(m.document().project().texts[0].id); },
         {true, true, true, false, true, false}},
        {"a stale text block on the text inspector",
         [](AppModel& m) {
             m.selection().selectText(m.document().project().texts[0].id);
             // The inspector stays on text, but the ID now names no text, so font, split, detach
             // and freeze all turn off.
             m.selection().selectedTextID.set(Uuid::random());
         },
         {true, true, false, false, false, false}},
        {"a text block too close to the playhead to split",
         [](AppModel& m) {
             m.selection().selectText(m.document().project().texts[0].id);
             // 1.05 s is only 0.05 s past the text's start at 1 s, too close to split, though
             // choosing a font stays possible.
             m.playback().playhead.set(1.05);
         },
         {true, true, true, false, false, false}},
        {"an audio clip selected",
         [](AppModel& m) { m.selection().selectAudio(m.document().project().audioClips[0].id); },
         {true, true, false, false, true, false}},
        {"an overlay selected",
         [](AppModel& m) { m.selection().selectOverlay(m.document().project().overlays[0].id); },
         {true, true, false, false, true, false}},
        {"the music inspector",
         [](AppModel& m) { m.selection().inspector.set(Inspector::music); },
         {true, false, false, true, false, true}},
        {"the output inspector",
         [](AppModel& m) { m.selection().inspector.set(Inspector::output); },
         {true, false, false, true, false, true}},
        {"an empty project",
         [](AppModel& m) {
             editableDocument(m).project.set(AppModel::emptyProject());
             // With no scenes and no primary, there is nothing to export, delete or split.
             m.selection().selectedSceneID.set(std::nullopt);
         },
         {false, false, false, false, false, false}},
        {"no scenes but a text block and music, the gone clip still selected",
         [](AppModel& m) {
             // The project keeps the sample's text and gains music but has no scenes: export is
             // off, while delete stays on because the gone clip's ID is still selected.
             FramblyProject project = AppModel::emptyProject();
             project.texts = m.document().project().texts;
             project.music = MusicTrack{};
             editableDocument(m).project.set(project);
         },
         {false, true, false, false, false, false}},
    };

    // Each row gets its own environment and model, so no state carries over. The common starting
    // state is installed before the row's setUp runs.
    for (const PredicateCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnvironment environment;
        const auto model = environment.makeModel();
        editableDocument(*model).project.set(sample());
        model->selection().setSceneSelection({model->document().project().scenes[0].id}, std::nullopt);
        model->playback().playhead.set(1.5);
        c.setUp(*model);

        EXPECT_EQ(Predicates(*model).canExport(), c.expected.canExport);
        EXPECT_EQ(Predicates(*model).canDeleteSelection(), c.expected.canDeleteSelection);
        EXPECT_EQ(Predicates(*model).canChooseTextFont(), c.expected.canChooseTextFont);
        EXPECT_EQ(Predicates(*model).canDetachAudio(), c.expected.canDetachAudio);
        EXPECT_EQ(Predicates(*model).canSplitSelection(), c.expected.canSplitSelection);
        EXPECT_EQ(Predicates(*model).canFreezeFrame(), c.expected.canFreezeFrame);
    }
}

TEST(AppModelPredicates, SplittingOneSceneIgnoresLoadingAndRecordingButNotExporting) {
    TestEnvironment environment;
    const auto model = environment.makeModel();
    editableDocument(*model).project.set(sample());
    const Uuid clip = model->document().project().scenes[0].id;
    const Uuid still = model->document().project().scenes[1].id;
    model->playback().playhead.set(4.5);
    // Loading and recording are both on, yet the photo can still be split: the per-scene query
    // ignores them.
    model->status().isLoading.set(true);
    model->voiceOver().isRecordingVoice.set(true);
    EXPECT_TRUE(Predicates(*model).canSplitScene(still));
    // The playhead at 4.5 s lies on the photo, not the clip, and an unknown ID is refused as well.
    EXPECT_FALSE(Predicates(*model).canSplitScene(clip));
    EXPECT_FALSE(Predicates(*model).canSplitScene(Uuid::random()));
    // A photo piece must last 0.25 s.
    model->playback().playhead.set(3.2);
    // At 3.2 s the photo's first piece would last 0.2 s, below that minimum.
    EXPECT_FALSE(Predicates(*model).canSplitScene(still));
    model->playback().playhead.set(4.5);
    // Exporting blocks the split even though the playhead is back at a valid 4.5 s.
    model->exportState().isExporting.set(true);
    EXPECT_FALSE(Predicates(*model).canSplitScene(still));
}

// Freezing a scene picked by its identifier, not by the selection: the
// playhead must lie on that very scene.
TEST(AppModelPredicates, FreezingOneSceneNeedsTheClipUnderThePlayhead) {
    struct Case {
        const char* name;
        std::size_t scene; // 0: clip at 0–3 s, 1: photo at 3–6 s, 2: clip at 6–9 s
        double playhead;
        std::function<void(AppModel&)> setUp;
        bool expected;
    };
    const auto nothing = [](AppModel&) {};
    // The clip's start at 6 s and end at 9 s both count as on the clip, so both bounds are
    // inclusive.
    const Case cases[] = {
        {"inside the clip", 2, 7.5, nothing, true},
        {"at the clip's start", 2, 6, nothing, true},
        {"at the clip's end", 2, 9, nothing, true},
        {"before the clip", 2, 1.5, nothing, false},
        {"first clip, playhead on the second", 0, 7.5, nothing, false},
        {"a photo under the playhead", 1, 4.5, nothing, false},
        {"while media loads", 2, 7.5, [](AppModel& m) { m.status().isLoading.set(true); }, false},
        {"while exporting", 2, 7.5, [](AppModel& m) { m.exportState().isExporting.set(true); }, false},
        // The selection does not matter: the second clip is judged on its own.
        {"another scene selected", 2, 7.5,
         [](AppModel& m) { m.selection().setSceneSelection({m.document().project().scenes[0].id}, {}); },
         true},
    };
    for (const Case& c : cases) {
        TestEnvironment environment;
        const auto model = environment.makeModel();
        FramblyProject project = AppModel::emptyProject();
        project.scenes = {video(3), photo(3), video(3)};
        editableDocument(*model).project.set(project);
        model->playback().playhead.set(c.playhead);
        c.setUp(*model);
        // The project was copied before being set, and its scene IDs match the model's: the lookup
        // uses them directly.
        EXPECT_EQ(Predicates(*model).canFreezeFrame(project.scenes[c.scene].id), c.expected) << c.name;
    }
    // In a fresh model, an unknown ID gives false.
    TestEnvironment environment;
    const auto model = environment.makeModel();
    EXPECT_FALSE(Predicates(*model).canFreezeFrame(Uuid::random()));
}

TEST(AppModelPredicates, MissingMediaCountAndWindowTitle) {
    TestEnvironment environment;
    const auto model = environment.makeModel();
    EXPECT_EQ(model->missingMedia().missingMediaCount(), 0);
    model->missingMedia().missingSceneIDs.set({Uuid::random(), Uuid::random()});
    model->missingMedia().missingOverlayIDs.set({Uuid::random()});
    model->missingMedia().missingAudioIDs.set({Uuid::random()});
    model->missingMedia().isMusicMissing.set(true);
    // 2 scenes + 1 overlay + 1 audio clip + 1 for the music flag = 5.
    EXPECT_EQ(model->missingMedia().missingMediaCount(), 5);

    EXPECT_EQ(model->document().title(), QStringLiteral("Untitled"));
    editableDocument(*model).isDirty.set(true);
    // The title is the project name, with an em dash and "Edited" added while the document is
    // dirty.
    EXPECT_EQ(model->document().title(), QString::fromUtf8("Untitled \u2014 Edited"));
    editableDocument(*model).project.edit([](FramblyProject& project) { project.name = "Trip to Lisbon"; });
    EXPECT_EQ(model->document().title(), QString::fromUtf8("Trip to Lisbon \u2014 Edited"));
}

} // namespace
} // namespace norvo::editor
