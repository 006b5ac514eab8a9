// The inspector's writes of scene, audio and music timing: each is brought
// within its rules by the model before it commits.

#include "InspectorFixture.h"

#include "editor/JobHandles.h"

#include <functional>
#include <string>
#include <vector>

namespace norvo::ui::test {
namespace {

struct TimingCase {
    std::string name;
    std::function<void(InspectorBindings&)> write;
    std::function<void(const FramblyProject&)> check;
};

// In `threeOfEach`: 12 s of scenes, audio clips of 6 s files, a looping
// music bed of a 60 s file from 0 s.
TEST_F(InspectorTest, TimingWritesAreKeptWithinTheirRulesAndCommittedOnce) {
    const std::vector<TimingCase> cases = {
        {"a scene's fade-in longer than half the scene",
         [](InspectorBindings& b) { b.sceneBinding(1, &Scene::audioFadeIn).set(10.0); },
         [](const FramblyProject& p) { EXPECT_EQ(p.scenes[1].audioFadeIn, 2); }},
        {"a scene slowed down: its fades may be longer",
         [](InspectorBindings& b) {
             b.sceneBinding(1, &Scene::audioFadeOut).set(10.0);
             b.sceneBinding(1, &Scene::playbackRate).set(0.5);
             b.sceneBinding(1, &Scene::audioFadeOut).set(10.0);
         },
         [](const FramblyProject& p) { EXPECT_EQ(p.scenes[1].audioFadeOut, 4); }},
        {"an audio clip before the start",
         [](InspectorBindings& b) { b.audioBinding(0, &AudioClip::start).set(-3.0); },
         [](const FramblyProject& p) { EXPECT_EQ(p.audioClips[0].start, 0); }},
        {"an audio clip past the end",
         [](InspectorBindings& b) { b.audioBinding(0, &AudioClip::start).set(50.0); },
         [](const FramblyProject& p) { EXPECT_EQ(p.audioClips[0].start, 12); }},
        {"an audio clip's fade at twice the speed",
         [](InspectorBindings& b) {
             b.audioBinding(0, &AudioClip::playbackRate).set(5.0);
             b.audioBinding(0, &AudioClip::fadeIn).set(100.0);
         },
         [](const FramblyProject& p) {
             EXPECT_EQ(p.audioClips[0].playbackRate, 2);
             EXPECT_EQ(p.audioClips[0].fadeIn, 1.5);
         }},
        {"the music's fade-in longer than half of what plays",
         [](InspectorBindings& b) { b.musicBinding(&MusicTrack::fadeIn).set(100.0); },
         [](const FramblyProject& p) { EXPECT_EQ(p.music->fadeIn, 6); }},
        {"the music started past the end",
         [](InspectorBindings& b) { b.musicBinding(&MusicTrack::start).set(50.0); },
         [](const FramblyProject& p) {
             EXPECT_EQ(p.music->start, 12);
             EXPECT_EQ(p.music->fadeIn, 0);
             EXPECT_EQ(p.music->fadeOut, 0);
         }},
        {"the music trimmed away",
         [](InspectorBindings& b) { b.musicBinding(&MusicTrack::trimStart).set(100.0); },
         [](const FramblyProject& p) { EXPECT_NEAR(p.music->trimStart, 59.95, 1e-9); }},
    };
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.name);
        open(threeOfEach());
        const std::optional<editor::JobHandle> build = model->preview().previewTask();
        InspectorBindings made = bindings();
        c.write(made);
        c.check(project());
        EXPECT_EQ(model->document().history().lastProjectState(), project());
        EXPECT_TRUE(editor::test::restarted(build, model->preview().previewTask()));
    }
}

TEST_F(InspectorTest, APhotosDurationIsOneCommitWithinAQuarterSecondAndThreeMinutes) {
    FramblyProject photos = threeOfEach();
    photos.scenes[1] = editor::test::photo(4);
    photos.scenes[1].audioFadeIn = 1.5;
    const std::vector<std::pair<double, double>> cases = {{500, 180}, {0.1, 0.25}, {2, 2}};
    for (const auto& [written, stored] : cases) {
        SCOPED_TRACE(written);
        open(photos);
        const std::optional<editor::JobHandle> build = model->preview().previewTask();
        bindings().sceneImageDurationBinding(1).set(written);
        EXPECT_EQ(project().scenes[1].imageDuration, stored);
        EXPECT_LE(project().scenes[1].audioFadeIn, stored / 2);
        EXPECT_EQ(undoSteps(), 1u);
        EXPECT_TRUE(editor::test::restarted(build, model->preview().previewTask()));
    }

    // A video has no photo length: nothing is written or committed.
    open(photos);
    bindings().sceneImageDurationBinding(0).set(2);
    EXPECT_EQ(project(), photos);
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_FALSE(model->document().isDirty());
}

} // namespace
} // namespace norvo::ui::test
