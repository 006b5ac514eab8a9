#include "SpeechFixtures.h"

#include "editor/commands/work/AutomaticCaptions.h"
#include "support/editor/TestEnvironment.h"

#include "core/captions/CaptionOrder.h"
#include "editor/EditableDocument.h"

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

// An editor model over the real recogniser.
class AutomaticCaptionsOnRecordings : public ::testing::Test {
protected:
    AutomaticCaptionsOnRecordings() {
        environment.speechRecognizer =
            std::make_shared<speech::PocketSphinxRecognizer>(speechConfiguration());
        model = environment.makeModel();
        environment.settle();
    }

    // Opens a project of these scenes with captions in US English and makes
    // its captions; whether the job ended within a minute.
    bool captionScenes(std::vector<Scene> scenes) {
        FramblyProject project = editor::AppModel::emptyProject();
        project.scenes = std::move(scenes);
        project.captionLanguageIdentifier = "en-US";
        editableDocument(*model).project.set(project);
        editableDocument(*model).history().reset(project);
        editor::AutomaticCaptions(*model).transcribeProject();
        return waitForCaptions(environment, *model, 60);
    }

    editor::testing::TestEnvironment environment;
    std::unique_ptr<editor::AppModel> model;
};

TEST_F(AutomaticCaptionsOnRecordings, AScenesCaptionsHoldItsOwnWordsInsideItsPlacement) {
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
    ASSERT_TRUE(captionScenes({photo, talk}));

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

TEST_F(AutomaticCaptionsOnRecordings, CaptionsOfAReadingFollowEachOtherWithoutOverlapping) {
    Scene reading;
    reading.path = speechFixture("reading.mp4").string();
    reading.kind = MediaKind::video;
    reading.sourceDuration = 15.3;
    reading.transition = TransitionKind::cut;
    ASSERT_TRUE(captionScenes({reading}));
    EXPECT_FALSE(model->status().errorMessage());

    std::vector<TextOverlay> captions = model->document().project().texts;
    ASSERT_GE(captions.size(), 4u);
    sortByStart(captions);
    int backToBack = 0; // lines whose hold the next line cuts short
    for (std::size_t i = 0; i + 1 < captions.size(); ++i) {
        const TextOverlay& caption = captions[i];
        const TextOverlay& next = captions[i + 1];
        SCOPED_TRACE(caption.text + " | " + next.text);
        EXPECT_GE(caption.duration, TextOverlay::minimumDuration);
        EXPECT_LE(caption.start + caption.duration, next.start + 1e-9);
        if (caption.start + caption.duration > next.start - 1e-6) ++backToBack;
    }
    EXPECT_GE(backToBack, 1) << "the reading has lines that follow each other closely";
}

} // namespace
} // namespace norvo::testing
