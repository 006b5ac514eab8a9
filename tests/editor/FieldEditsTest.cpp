// The editor's field edits: each write held within the field's limits and
// followed by its rule, and each edit ended as the field's edits end.

#include "JobHandles.h"
#include "ThreeOfEach.h"
#include "editor/EditableDocument.h"
#include "editor/commands/edits/EditedFields.h"

#include "support/GuiApplication.h"
#include "support/editor/TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace norvo::editor {
namespace {

using test::restarted;
using test::threeOfEach;

class FieldEditsTest : public ::testing::Test {
protected:
    // Text blocks are measured with the text renderer's fonts.
    static void SetUpTestSuite() { norvo::testing::ensureGuiApplication(); }
    // Each test starts from threeOfEach, opened with no history, so undoSteps counts only the
    // test's own commits.
    FieldEditsTest() {
        environment.settle();
        open(threeOfEach());
    }
    // Makes `project` the open project: no history, nothing unsaved, the
    // preview up to date.
    void open(const FramblyProject& project) { test::openUnedited(*model, project); }
    const FramblyProject& project() const { return model->document().project(); }
    // The number of undo steps is taken from the history's undo projects, which is 0 just after
    // open.
    std::size_t undoSteps() const { return model->document().history().undoProjects().size(); }

    testing::TestEnvironment environment;
    std::unique_ptr<AppModel> model = environment.makeModel();
};

// --- How each field ends an edit --------------------------------------------------------------

// A live field rebuilds too, its preview marked stale until the build is in.
enum class Ending { buildsPreview, noBuild, rebuildsStalePreview };

struct EndingCase {
    std::string name;
    // Writes the value the field already holds in threeOfEach; setChanged writes a different one.
    std::function<void(AppModel&)> setUnchanged; // writes the value the field holds
    std::function<void(AppModel&)> setChanged;
    Ending ending;
};

// Looks up the element at `index` among its kind in the project as it stands at call time, so the
// action still works after the project is reopened. set both writes and ends the edit, which is
// why each set below makes one undo step.
template <class Element, class Value>
std::function<void(AppModel&)> setting(std::size_t index, const EditedField<Element, Value>& field,
                                       Value value) {
    return [index, field, value](AppModel& m) {
        const Uuid id = norvo::elements<Element>(m.document().project())[index].id;
        FieldEdits(m).set(id, field, value);
    };
}

TEST_F(FieldEditsTest, EachFieldEndsAnEditInItsOwnCommitAlsoForAnUnchangedValue) {
    // The edit is ended only if writeMusic reports a write; without music it returns false, as the
    // last test shows.
    const auto musicLoop = [](bool loop) {
        return [loop](AppModel& m) {
            if (FieldEdits(m).writeMusic(MusicFields::loop, loop)) FieldEdits(m).end(MusicFields::loop);
        };
    };
    const auto frameRate = [](FrameRate rate) {
        return [rate](AppModel& m) {
            FieldEdits(m).writeProject(ProjectFields::frameRate, rate);
            FieldEdits(m).end(ProjectFields::frameRate);
        };
    };
    // The exposure field is built from a member pointer into the scene's VisualAdjustments.
    const auto exposure = SceneFields::adjustment(&VisualAdjustments::exposure);
    const std::vector<EndingCase> cases = {
        {"scene volume", setting(0, SceneFields::volume, 0.1), setting(0, SceneFields::volume, 0.5),
         Ending::buildsPreview},
        {"overlay start", setting(1, OverlayFields::start, 2.0), setting(1, OverlayFields::start, 3.0),
         Ending::buildsPreview},
        {"overlay framing", setting(1, OverlayFields::fit, FitMode::fill),
         setting(1, OverlayFields::fit, FitMode::fit), Ending::buildsPreview},
        {"audio volume", setting(0, AudioFields::volume, 0.6), setting(0, AudioFields::volume, 0.2),
         Ending::buildsPreview},
        {"music loop", musicLoop(true), musicLoop(false), Ending::buildsPreview},
        {"frame rate", frameRate(FrameRate::fps30), frameRate(FrameRate::fps60), Ending::buildsPreview},
        {"text size", setting(0, TextFields::fontSize, 40.0), setting(0, TextFields::fontSize, 72.0),
         Ending::noBuild},
        {"text words", setting(0, TextFields::text, std::string("Block 0")),
         setting(0, TextFields::text, std::string("Other")), Ending::noBuild},
        {"scene exposure, live", setting(0, exposure, 0.0), setting(0, exposure, 0.5),
         Ending::rebuildsStalePreview},
        {"overlay scale, live", setting(0, OverlayFields::scale, 0.5), setting(0, OverlayFields::scale, 2.0),
         Ending::rebuildsStalePreview},
    };
    for (const EndingCase& c : cases) {
        for (bool changes : {false, true}) {
            SCOPED_TRACE(c.name + (changes ? ", changed" : ", unchanged"));
            // Reopening before each run resets the history, the dirty flag and the preview build.
            open(threeOfEach());
            const std::optional<JobHandle> build = model->preview().previewTask();
            (changes ? c.setChanged : c.setUnchanged)(*model);
            // An unchanged value still ends the edit (the document is dirty and a build starts),
            // but it adds no undo step.
            EXPECT_EQ(undoSteps(), changes ? 1u : 0u);
            EXPECT_TRUE(model->document().isDirty());
            // Text fields never start a build. Live fields start one and also leave the preview
            // marked stale.
            EXPECT_EQ(restarted(build, model->preview().previewTask()), c.ending != Ending::noBuild);
            EXPECT_EQ(model->preview().previewNeedsRebuild(), c.ending == Ending::rebuildsStalePreview);
        }
    }
}

TEST_F(FieldEditsTest, AGestureWritesEveryStepAndEndsInOneUndoStep) {
    const Uuid id = project().texts[1].id;
    // Six writes, from 50 to 100 in steps of 10, each land at once but none is a commit; the end
    // makes them one undo step, and undo returns to 41.
    for (double size = 50; size <= 100; size += 10)
        EXPECT_TRUE(FieldEdits(*model).write(id, TextFields::fontSize, size));
    EXPECT_EQ(project().texts[1].fontSize, 100);
    EXPECT_EQ(undoSteps(), 0u);
    FieldEdits(*model).end(TextFields::fontSize);
    EXPECT_EQ(undoSteps(), 1u);
    model->undo();
    EXPECT_EQ(project().texts[1].fontSize, 41);

    // An element the project does not hold is not written, and nothing ends.
    const FramblyProject before = project();
    // An id that no element has writes nothing, and the project compares equal to what it was.
    FieldEdits(*model).set(Uuid::random(), TextFields::fontSize, 90.0);
    EXPECT_EQ(project(), before);
}

// --- Limits ---------------------------------------------------------------------------------------

struct LimitCase {
    std::string name;
    std::function<void(FramblyProject&)> arrange;
    std::function<void(AppModel&)> write;
    std::function<double(const FramblyProject&)> stored;
    double expected;
};

// The two trims of scene 1 share a limit of 3.9 s: alone, the start trim stops at 3.9; with the
// start at 1, the end trim stops at 2.9. NaN and negative values fall to 0, and the other fields
// are clamped to their own ranges.
TEST_F(FieldEditsTest, AWriteIsHeldWithinTheFieldsLimitsForTheElementAsItStands) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto none = [](FramblyProject&) {};
    const std::vector<LimitCase> cases = {
        {"a typed trim past the scene's length", none, setting(1, SceneFields::trimStart, 100.0),
         [](const FramblyProject& p) { return p.scenes[1].trimStart; }, 3.9},
        {"a typed end trim with the start trimmed", [](FramblyProject& p) { p.scenes[1].trimStart = 1; },
         setting(1, SceneFields::trimEnd, 100.0), [](const FramblyProject& p) { return p.scenes[1].trimEnd; },
         2.9},
        {"a negative trim", [](FramblyProject& p) { p.scenes[1].trimStart = 1; },
         setting(1, SceneFields::trimStart, -2.0),
         [](const FramblyProject& p) { return p.scenes[1].trimStart; }, 0},
        {"a trim that is not a number", [](FramblyProject& p) { p.scenes[1].trimStart = 1; },
         setting(1, SceneFields::trimStart, nan),
         [](const FramblyProject& p) { return p.scenes[1].trimStart; }, 0},
        {"a sound fade on a long scene", [](FramblyProject& p) { p.scenes[1] = test::video(60); },
         setting(1, SceneFields::audioFadeIn, 25.0),
         [](const FramblyProject& p) { return p.scenes[1].audioFadeIn; }, longestEditedFade},
        {"a fade on a long audio clip", [](FramblyProject& p) { p.audioClips[0].sourceDuration = 60; },
         setting(0, AudioFields::fadeOut, 25.0),
         [](const FramblyProject& p) { return p.audioClips[0].fadeOut; }, longestEditedFade},
        {"a louder scene", none, setting(0, SceneFields::volume, 3.0),
         [](const FramblyProject& p) { return p.scenes[0].volume; }, 1},
        {"a dimmer background", none, setting(0, SceneFields::backgroundDim, 1.0),
         [](const FramblyProject& p) { return p.scenes[0].backgroundDim; }, 0.8},
        {"an exposure below its range", none,
         setting(2, SceneFields::adjustment(&VisualAdjustments::exposure), -5.0),
         [](const FramblyProject& p) { return p.scenes[2].adjustments.exposure; }, -2},
        {"an overlay pushed off the canvas", none, setting(0, OverlayFields::offsetX, 3.0),
         [](const FramblyProject& p) { return p.overlays[0].scene.offsetX; }, 1},
        {"a huge text", none, setting(0, TextFields::fontSize, 500.0),
         [](const FramblyProject& p) { return p.texts[0].fontSize; }, 160},
        {"a tiny text", none, setting(0, TextFields::fontSize, 3.0),
         [](const FramblyProject& p) { return p.texts[0].fontSize; }, 24},
        {"a text size that is not a number", none, setting(0, TextFields::fontSize, nan),
         [](const FramblyProject& p) { return p.texts[0].fontSize; }, 24},
        {"a narrow text box", none, setting(0, TextFields::width, 0.05),
         [](const FramblyProject& p) { return p.texts[0].width; }, 0.2},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        FramblyProject arranged = threeOfEach();
        c.arrange(arranged);
        open(arranged);
        c.write(*model);
        EXPECT_NEAR(c.stored(project()), c.expected, 1e-9);
        // A write that was clamped is still committed as a single undo step.
        EXPECT_EQ(undoSteps(), 1u);
    }
}

TEST_F(FieldEditsTest, AStoredValueBeyondTheEditedLimitsStaysUntilItsFieldIsWritten) {
    FramblyProject loud = threeOfEach();
    loud.scenes[0].volume = 2;
    loud.music->volume = 1.5;
    open(loud);
    // Writing other fields (muted, loop) leaves the stored volumes of 2 and 1.5 as they are, even
    // though they lie above the edited limit.
    FieldEdits(*model).set(loud.scenes[0].id, SceneFields::muted, true);
    EXPECT_TRUE(FieldEdits(*model).writeMusic(MusicFields::loop, false));
    EXPECT_EQ(project().scenes[0].volume, 2);
    EXPECT_EQ(project().music->volume, 1.5);

    // Writing the volume field itself clamps it: 1.8 and 1.2 are both stored as 1.
    FieldEdits(*model).set(loud.scenes[0].id, SceneFields::volume, 1.8);
    EXPECT_TRUE(FieldEdits(*model).writeMusic(MusicFields::volume, 1.2));
    EXPECT_EQ(project().scenes[0].volume, 1);
    EXPECT_EQ(project().music->volume, 1);
}

// --- Rules ------------------------------------------------------------------------------------------

struct TimingCase {
    std::string name;
    std::function<void(AppModel&)> write;
    std::function<void(const FramblyProject&)> check;
};

// In `threeOfEach`: 12 s of scenes, audio clips of 6 s files, a looping
// music bed of a 60 s file from 0 s.
TEST_F(FieldEditsTest, TimingWritesAreKeptWithinTheirRulesAndCommittedOnce) {
    const auto music = [](const EditedField<MusicTrack, double>& field, double value) {
        return [field, value](AppModel& m) {
            if (FieldEdits(m).writeMusic(field, value)) FieldEdits(m).end(field);
        };
    };
    const auto both = [](std::function<void(AppModel&)> first, std::function<void(AppModel&)> second) {
        return [first, second](AppModel& m) {
            first(m);
            second(m);
        };
    };
    // Scene 1's fade-in is held to half of what the scene plays, so 10 becomes 2. At rate 0.5 the
    // scene plays twice as long and its fade-out may reach 4. This is why the fade-out is written
    // again after the rate change.
    const std::vector<TimingCase> cases = {
        {"a scene's fade-in longer than half the scene", setting(1, SceneFields::audioFadeIn, 10.0),
         [](const FramblyProject& p) { EXPECT_EQ(p.scenes[1].audioFadeIn, 2); }},
        {"a scene slowed down: its fades may be longer",
         both(both(setting(1, SceneFields::audioFadeOut, 10.0), setting(1, SceneFields::playbackRate, 0.5)),
              setting(1, SceneFields::audioFadeOut, 10.0)),
         [](const FramblyProject& p) { EXPECT_EQ(p.scenes[1].audioFadeOut, 4); }},
        {"a scene's rate out of range", setting(1, SceneFields::playbackRate, 5.0),
         [](const FramblyProject& p) { EXPECT_EQ(p.scenes[1].playbackRate, 2); }},
        {"an audio clip before the start", setting(0, AudioFields::start, -3.0),
         [](const FramblyProject& p) { EXPECT_EQ(p.audioClips[0].start, 0); }},
        {"an audio clip past the end", setting(0, AudioFields::start, 50.0),
         [](const FramblyProject& p) { EXPECT_EQ(p.audioClips[0].start, 12); }},
        {"an audio clip's fade at twice the speed",
         both(setting(0, AudioFields::playbackRate, 5.0), setting(0, AudioFields::fadeIn, 100.0)),
         [](const FramblyProject& p) {
             EXPECT_EQ(p.audioClips[0].playbackRate, 2);
             EXPECT_EQ(p.audioClips[0].fadeIn, 1.5);
         }},
        {"the music's fade-in longer than half of what plays", music(MusicFields::fadeIn, 100.0),
         [](const FramblyProject& p) { EXPECT_EQ(p.music->fadeIn, 6); }},
        {"the music started past the end", music(MusicFields::start, 50.0),
         [](const FramblyProject& p) {
             EXPECT_EQ(p.music->start, 12);
             EXPECT_EQ(p.music->fadeIn, 0);
             EXPECT_EQ(p.music->fadeOut, 0);
         }},
        {"the music trimmed away", music(MusicFields::trimStart, 100.0),
         [](const FramblyProject& p) { EXPECT_NEAR(p.music->trimStart, 59.95, 1e-9); }},
        {"text pushed off the canvas",
         both(setting(1, TextFields::width, 1.7), setting(1, TextFields::x, 0.9)),
         [](const FramblyProject& p) {
             EXPECT_EQ(p.texts[1].width, 1);
             EXPECT_EQ(p.texts[1].x, 0);
         }},
    };
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.name);
        open(threeOfEach());
        const std::optional<JobHandle> build = model->preview().previewTask();
        c.write(*model);
        c.check(project());
        // The history's last state equals the project, so each write was committed.
        EXPECT_EQ(model->document().history().lastProjectState(), project());
        // Text writes never restart the preview build; every other write here does.
        if (c.name.starts_with("text"))
            EXPECT_FALSE(restarted(build, model->preview().previewTask()));
        else
            EXPECT_TRUE(restarted(build, model->preview().previewTask()));
    }
}

TEST_F(FieldEditsTest, WithoutMusicNothingIsWrittenOrCommitted) {
    FramblyProject silent = threeOfEach();
    silent.music.reset();
    open(silent);
    // Without music, writeMusic reports false and leaves the project clean, so nothing is there to
    // end or commit.
    EXPECT_FALSE(FieldEdits(*model).writeMusic(MusicFields::volume, 0.3));
    EXPECT_EQ(project(), silent);
    EXPECT_FALSE(model->document().isDirty());
}

} // namespace
} // namespace norvo::editor
