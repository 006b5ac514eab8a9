#include "SpeechFixtures.h"

#include "support/editor/TestEnvironment.h"

#include <gtest/gtest.h>

namespace norvo::testing {
namespace {

// Runs the model's tasks as the recogniser posts them until the caption job
// has ended or `seconds` of real time have passed; whether it has ended.
bool waitForCaptions(editor::testing::TestEnvironment& environment, const editor::AppModel& model,
                     double seconds) {
    return eventually(
        [&] {
            while (environment.backgroundExecutor->runUntilIdle() + environment.mainExecutor->runUntilIdle() >
                   0) {
            }
            return !model.captions().isTranscribing();
        },
        seconds);
}

TEST(AutomaticCaptionsOnRecordings, AScenesCaptionsHoldItsOwnWordsInsideItsPlacement) {
    editor::testing::TestEnvironment environment;
    environment.speechRecognizer = std::make_shared<speech::PocketSphinxRecognizer>(speechConfiguration());
    const auto model = environment.makeModel();
    environment.settle();

    // A photo, then a movie that says "go forward ten meters" after 2 s of
    // silence, from 1.5 s of the movie on, played twice as fast: 2…3.65 s.
    Scene photo;
    photo.path = "/media/photo.jpg";
    photo.kind = MediaKind::image;
    photo.imageDuration = 2;
    photo.transition = TransitionKind::cut;
    Scene talk;
    talk.path = speechFixture("leading-silence.mp4").string();
    talk.kind = MediaKind::video;
    talk.sourceDuration = 4.8;
    talk.trimStart = 1.5;
    talk.playbackRate = 2;
    talk.transition = TransitionKind::cut;
    FramblyProject project = editor::AppModel::emptyProject();
    project.scenes = {photo, talk};
    project.captionLanguageIdentifier = "en-US";
    model->document().project.set(project);
    model->document().history().reset(project);

    model->automaticCaptions().transcribeProject();
    ASSERT_TRUE(waitForCaptions(environment, *model, 60));

    EXPECT_FALSE(model->status().errorMessage());
    ASSERT_TRUE(model->status().statusMessage());
    EXPECT_TRUE(model->status().statusMessage()->endsWith(" on this computer."));
    std::string words;
    for (const TextOverlay& block : model->document().project().texts) {
        SCOPED_TRACE(block.text);
        EXPECT_TRUE(block.isCaption);
        EXPECT_EQ(block.linkedSceneID, talk.id);
        EXPECT_GE(block.start, 2);
        EXPECT_LE(block.start + block.duration, 3.65 + 1e-9);
        words += (words.empty() ? "" : " ") + block.text;
    }
    EXPECT_EQ(words, "go forward ten meters");
    EXPECT_EQ(model->document().history().undoProjects().size(), 1u);
}

} // namespace
} // namespace norvo::testing
