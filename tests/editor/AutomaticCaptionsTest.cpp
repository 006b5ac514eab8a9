/*
 * Drives automatic captioning end to end against a scripted speech recogniser. Each fixture test
 * opens a project and tells the recogniser what it hears in each media path. It then starts
 * AutomaticCaptions::transcribeProject and runs the queued jobs until the job settles. Paths with
 * a scripted report answer at once, but paths without one leave their request waiting, so a test
 * can edit the project, cancel, renew the generation or report by hand through lastTask() in the
 * middle of a job. The checks read back caption blocks, requested paths in order, status and error
 * texts, undo steps and the flags that expectEnded requires cleared.
 */
#include "editor/commands/work/AutomaticCaptions.h"
#include "EditingFixture.h"
#include "PreviewBuilds.h"

#include "support/CaptionFixtures.h"

#include "editor/speech/SpeechTranscriberError.h"

#include "core/captions/CaptionOrder.h"
#include "editor/EditableDocument.h"

#include <QLocale>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace norvo::editor {
namespace {

using Speech = testing::ScriptedSpeechRecognizer;
using norvo::testing::caption;

// The error expected whenever a job makes no caption without every source failing: nothing
// audible, a silent source among failures, or all words falling off the timeline.
const QString noSpeech =
    QStringLiteral("Automatic captions could not be created: No speech was found in the project audio.");

// An untrimmed video scene of a file, heard, after its neighbour with a cut.
Scene talk(const std::string& path, double seconds) {
    // Only the path differs from test::video, so two scenes built with the same path share one
    // transcription, as the first test shows.
    Scene scene = test::video(seconds);
    scene.path = path;
    return scene;
}

class AutomaticCaptionsTest : public test::EditingFixture {
protected:
    // Opens a project of these scenes, clips and text blocks, whose captions
    // are in US English.
    void open(std::vector<Scene> scenes, std::vector<AudioClip> clips = {},
              std::vector<TextOverlay> texts = {}) {
        // Calling open again inside a loop replaces the whole project, so each case starts from
        // the empty project plus exactly these lists.
        FramblyProject project = AppModel::emptyProject();
        project.scenes = std::move(scenes);
        project.audioClips = std::move(clips);
        project.texts = std::move(texts);
        project.captionLanguageIdentifier = "en-US";
        EditingFixture::open(project);
    }

    // What the recogniser hears in a file, reported as soon as it is asked.
    void say(const std::string& path, std::vector<Speech::Segment> words) {
        // A report set here replaces any earlier one for the same path; a path with no report
        // leaves its request open until a test reports on lastTask() itself.
        environment.speech->reports[path] = {Speech::finalWords(std::move(words))};
    }
    void failOn(const std::string& path, const std::string& reason) {
        // The reason given here is the text the error shows when every source fails.
        environment.speech->reports[path] = {Speech::failure(reason)};
    }

    void runJobs() { test::runJobs(environment); }
    void transcribe() {
        // transcribeProject only starts the job; runJobs then performs the queued work, request by
        // request.
        AutomaticCaptions(*model).transcribeProject();
        runJobs();
    }

    std::vector<TextOverlay> captions() const {
        std::vector<TextOverlay> found;
        // Captions are told apart from other text blocks only by isCaption and come back in
        // project order, which is not always time order.
        for (const TextOverlay& block : project().texts)
            if (block.isCaption) found.push_back(block);
        return found;
    }
    std::vector<std::string> captionTexts() const {
        std::vector<std::string> texts;
        for (const TextOverlay& block : captions())
            texts.push_back(block.text);
        return texts;
    }
    // The files the recogniser was asked for, from the `from`th request on.
    std::vector<std::string> transcribedPaths(std::size_t from = 0) const {
        std::vector<std::string> paths;
        // Requests stay listed across opens within one test, so looping tests pass the count taken
        // before their own run as `from`.
        const auto tasks = environment.speech->tasks();
        for (std::size_t i = from; i < tasks.size(); ++i)
            paths.push_back(tasks[i]->request.path);
        return paths;
    }
    std::optional<QString> error() const { return model->status().errorMessage(); }
    std::optional<QString> status() const { return model->status().statusMessage(); }

    // The job has ended and left nothing behind.
    void expectEnded() const {
        // All three must be cleared whether the job finished, failed, was cancelled or was
        // overtaken by a new generation.
        EXPECT_FALSE(model->status().isLoading());
        EXPECT_FALSE(model->captions().isTranscribing());
        EXPECT_FALSE(model->captions().transcriptionTask());
    }
};

TEST_F(AutomaticCaptionsTest, TwoScenesOfOneFileAreTranscribedOnceEachKeepingItsRangeAndPlace) {
    Scene first = talk("/media/talk.mov", 20);
    first.trimEnd = 12; // 0…8 s of the file, at 0 s
    Scene second = talk("/media/talk.mov", 20);
    second.trimStart = 10; // 10…14 s of the file, at 8 s, twice as fast
    second.trimEnd = 6;
    second.playbackRate = 2;
    open({first, second});
    // fifteen. at 15 s lies in neither played range (0…8 s and 10…14 s), so only three captions
    // are made.
    say("/media/talk.mov",
        {{"one.", 1, 0.4}, {"five.", 5, 0.4}, {"twelve.", 12, 0.4}, {"fifteen.", 15, 0.4}});

    transcribe();
    // The path is requested once although two scenes play it; each scene takes its own range from
    // the same words.
    EXPECT_EQ(transcribedPaths(), std::vector<std::string>{"/media/talk.mov"});
    const std::vector<TextOverlay> made = captions();
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(captionTexts(), (std::vector<std::string>{"one.", "five.", "twelve."}));
    EXPECT_DOUBLE_EQ(made[0].start, 1);
    EXPECT_DOUBLE_EQ(made[1].start, 5);
    // twelve. at 12 s is 2 s into the second scene's range, halved by rate 2 to 1 s after its 8 s
    // place: 8 + 1 = 9.
    EXPECT_DOUBLE_EQ(made[2].start, 9);
    // The 0.4 s word plays in 0.2 s at double speed, plus a 0.18 s hold after it: 0.38.
    EXPECT_NEAR(made[2].duration, 0.38, 1e-9);
    EXPECT_EQ(made[0].linkedSceneID, first.id);
    EXPECT_EQ(made[1].linkedSceneID, first.id);
    EXPECT_EQ(made[2].linkedSceneID, second.id);
    EXPECT_EQ(status(), "Created 3 editable captions on this computer.");
    EXPECT_FALSE(error());
    expectEnded();
}

TEST_F(AutomaticCaptionsTest, ThePartsExampleLandsOnTheTimeline) {
    Scene trimmed = talk("/media/talk.mov", 20);
    trimmed.trimStart = 2; // 2…6 s of the file
    trimmed.trimEnd = 14;
    trimmed.playbackRate = 2;
    // The 10 s photo puts the scene at 10 s; it plays file 2…6 s at rate 2, so it covers 10…12 s.
    open({test::photo(10), trimmed});
    // across. straddles the range start, inside. lies within it, and after. begins past 6 s and is
    // dropped.
    say("/media/talk.mov", {{"across.", 1.8, 0.6}, {"inside.", 3.0, 0.5}, {"after.", 6.5, 0.3}});

    transcribe();
    const std::vector<TextOverlay> made = captions();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].text, "across.");
    // across. runs 1.8…2.4 s but only 2…2.4 s is played, so it starts at 10 s and lasts 0.4 / 2 =
    // 0.2 s plus the 0.18 s hold.
    EXPECT_NEAR(made[0].start, 10.0, 1e-9);
    EXPECT_NEAR(made[0].duration, 0.2 + 0.18, 1e-9);
    EXPECT_EQ(made[1].text, "inside.");
    // inside. at 3 s is 1 s into the range, halved to 0.5 s, giving 10.5 s and a length of 0.5 / 2
    // + 0.18.
    EXPECT_NEAR(made[1].start, 10.5, 1e-9);
    EXPECT_NEAR(made[1].duration, 0.25 + 0.18, 1e-9);
}

TEST_F(AutomaticCaptionsTest, AProjectWithNothingAudibleEndsWithTheNoSpeechAlert) {
    Scene muted = talk("/media/muted.mov", 4);
    muted.muted = true;
    Scene silent = talk("/media/silent.mov", 4);
    silent.volume = 0;
    AudioClip quiet = test::audioClip(0, 4, "/audio/quiet.wav");
    quiet.volume = 0;
    // Each case leaves no audible source: photos have no sound, and muted scenes, zero-volume
    // scenes and zero-volume clips are not sent to the recogniser.
    struct Case {
        const char* name;
        std::vector<Scene> scenes;
        std::vector<AudioClip> clips;
    };
    const std::vector<Case> cases{
        {"only photos", {test::photo(3), test::photo(2)}, {}},
        {"muted and silent scenes, a silent clip", {muted, silent}, {quiet}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.scenes, c.clips);
        const FramblyProject before = project();
        // The error is cleared first so that each case's expected error comes from its own run,
        // not the previous case.
        model->status().errorMessage.set(std::nullopt);
        transcribe();
        // Without an audible source the recogniser is never asked, and the job ends with the
        // error, no edit and no undo step.
        EXPECT_TRUE(transcribedPaths().empty());
        EXPECT_EQ(error(), noSpeech);
        EXPECT_EQ(project(), before);
        EXPECT_EQ(undoSteps(), 0u);
        // The progress text must not be left behind after this early end.
        EXPECT_NE(status(), "Creating captions on this computer\u2026");
        expectEnded();
    }
}

TEST_F(AutomaticCaptionsTest, AFileThatCannotBeTranscribedIsCountedAndTheJobGoesOn) {
    for (const bool timesOut : {false, true}) {
        SCOPED_TRACE(timesOut ? "timed out" : "failed");
        // Reports from the previous case are dropped, so in the timed-out case the broken path has
        // no report and its requests wait.
        environment.speech->reports.clear();
        // The broken file is used twice: tried twice, counted once.
        open({talk("/media/broken.mov", 4), talk("/media/good.mov", 4), talk("/media/broken.mov", 4)});
        say("/media/good.mov", {{"Hello.", 1, 0.3}});
        if (!timesOut) failOn("/media/broken.mov", "x");
        // Tasks from the previous case remain listed, so only those asked after this count are
        // compared.
        const std::size_t earlier = environment.speech->tasks().size();

        AutomaticCaptions(*model).transcribeProject();
        runJobs();
        if (timesOut) {
            // Requests go one at a time, so the first broken request must time out before the good
            // one is asked, and the second broken request needs a second wait.
            for (int wait = 0; wait < 2; ++wait) {
                environment.advance(SpeechTranscriber::baseTimeLimit + 1);
                runJobs();
            }
        }
        EXPECT_EQ(transcribedPaths(earlier),
                  (std::vector<std::string>{"/media/broken.mov", "/media/good.mov", "/media/broken.mov"}));
        EXPECT_EQ(captionTexts(), std::vector<std::string>{"Hello."});
        // The failed path is counted once although tried twice, and the job still ends with a
        // status, not an error.
        EXPECT_EQ(status(), "Created 1 caption. 1 source file could not be transcribed.");
        EXPECT_FALSE(error());
        expectEnded();
    }
}

TEST_F(AutomaticCaptionsTest, WithoutAnyCaptionAFailureOfEverySourceIsShownNotNoSpeech) {
    struct Case {
        const char* name;
        bool secondFails;
        QString expected;
    };
    // With no caption made, the first source's failure text is shown only when every source
    // failed; a silent source among the failures gives the no-speech error.
    const std::vector<Case> cases{
        {"every source failed", true, QStringLiteral("Automatic captions could not be created: x")},
        {"one failed, one was silent", false, noSpeech},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open({talk("/media/first.mov", 4), talk("/media/second.mov", 4)});
        failOn("/media/first.mov", "x");
        if (c.secondFails) {
            failOn("/media/second.mov", "y");
        } else {
            // An empty word list counts as silent, not failed.
            say("/media/second.mov", {});
        }
        transcribe();
        EXPECT_EQ(error(), c.expected);
        EXPECT_TRUE(captions().empty());
        EXPECT_EQ(undoSteps(), 0u);
        expectEnded();
    }
}

TEST_F(AutomaticCaptionsTest, ARecogniserThatCannotRunEndsTheJobAtOnceWithItsText) {
    struct Case {
        const char* name;
        SpeechAuthorizationStatus authorization;
        bool available;
        SpeechTranscriberError expected;
    };
    const std::vector<Case> cases{
        {"unavailable", SpeechAuthorizationStatus::authorized, false, SpeechTranscriberError::unavailable()},
        {"denied", SpeechAuthorizationStatus::denied, true, SpeechTranscriberError::denied()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case breaks the recogniser differently: authorised but with the locale unavailable,
        // or available but denied.
        environment.speech->authorization = c.authorization;
        environment.speech->locales["en-US"].available = c.available;
        open({talk("/media/first.mov", 4), talk("/media/second.mov", 4)});
        say("/media/first.mov", {{"Hello.", 1, 0.3}});
        say("/media/second.mov", {{"Again.", 1, 0.3}});
        const int requests = environment.speech->authorizationRequests;
        transcribe();
        // The second source was not tried.
        EXPECT_EQ(environment.speech->authorizationRequests, requests + 1);
        // The error shown is the recogniser error's own description, not the no-speech text.
        EXPECT_EQ(error(), QString::fromStdString(c.expected.errorDescription()));
        EXPECT_TRUE(captions().empty());
        expectEnded();
    }
}

TEST_F(AutomaticCaptionsTest, CancellingDuringTheSecondOfThreeSourcesChangesNothing) {
    // b.mov gets no report, so the job waits on it while c.mov is still unasked; the old caption
    // must survive the cancel.
    open({talk("/media/a.mov", 4), talk("/media/b.mov", 4), talk("/media/c.mov", 4)}, {},
         {caption("Old", 0.5, 1)});
    say("/media/a.mov", {{"First.", 1, 0.3}});
    say("/media/c.mov", {{"Third.", 1, 0.3}});
    const FramblyProject before = project();

    AutomaticCaptions(*model).transcribeProject();
    runJobs();
    ASSERT_EQ(transcribedPaths(), (std::vector<std::string>{"/media/a.mov", "/media/b.mov"}));
    EXPECT_TRUE(model->captions().isTranscribing());
    // Cancelling marks the waiting request cancelled and c.mov is never asked; First. from a.mov
    // is discarded, so the project equals its earlier copy.
    model->captions().cancelTranscription();
    runJobs();

    EXPECT_TRUE(environment.speech->lastTask()->cancelled);
    EXPECT_EQ(transcribedPaths().size(), 2u);
    EXPECT_EQ(project(), before);
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_EQ(status(), "Caption generation cancelled.");
    EXPECT_FALSE(error());
    expectEnded();
}

TEST_F(AutomaticCaptionsTest, CaptionsReplaceAllOldOnesInOneUndoStepWithoutAPreviewBuild) {
    const TextOverlay firstTitle = test::textBlock(0, 2, "Title");
    const TextOverlay secondTitle = test::textBlock(3, 1, "Credits");
    const Scene scene = talk("/media/talk.mov", 8);
    // Existing captions bring up the replace question, and titles mixed among them show that only
    // caption blocks are replaced.
    open({scene}, {test::audioClip(0, 4, "/audio/intro.wav")},
         {caption("Old one", 0, 1), firstTitle, caption("Imported", 4, 1), secondTitle});
    // Scenes go first, so the clip's earlier words come second.
    say("/media/talk.mov", {{"Later", 5, 0.3}, {"words.", 5.4, 0.3}});
    say("/audio/intro.wav", {{"Early.", 1, 0.3}});
    // A scene is selected first, so the later checks of the selected text and inspector show that
    // the job moved the selection.
    model->selection().selectedSceneID.set(scene.id);

    // The editor reloads its copy when the job ends: the captions are there by then.
    std::vector<std::string> whenEnded;
    const QObject context;
    // The observer runs when the transcribing flag changes and records the captions at the moment
    // it turns false.
    model->captions().isTranscribing.observe(&context, [&] {
        if (!model->captions().isTranscribing()) whenEnded = captionTexts();
    });
    AutomaticCaptions(*model).transcribeProject();
    // The question is asked synchronously, before any job runs; with no scripted answer here, the
    // job goes on to replace.
    ASSERT_EQ(environment.alerts->requests.size(), 1u);
    const AlertRequest& question = environment.alerts->requests.front();
    EXPECT_EQ(question.message, "Replace existing captions?");
    EXPECT_EQ(question.informativeText,
              "Automatic captions will replace the current caption blocks. Other text remains unchanged.");
    EXPECT_EQ(question.buttons, (QStringList{"Replace Captions", "Cancel"}));
    runJobs();

    std::vector<std::string> texts;
    for (const TextOverlay& block : project().texts)
        texts.push_back(block.text);
    // Non-caption blocks keep their order ahead of the new captions, which follow in time order;
    // Later and words. form one line.
    EXPECT_EQ(texts, (std::vector<std::string>{"Title", "Credits", "Early.", "Later words."}));
    EXPECT_EQ(whenEnded, (std::vector<std::string>{"Early.", "Later words."}));
    // The first caption made is selected, not the earliest.
    EXPECT_EQ(model->selection().selectedTextID(), captions()[1].id);
    EXPECT_EQ(model->selection().inspector(), Inspector::text);
    EXPECT_EQ(undoSteps(), 1u);
    // Captions alone start no preview build, yet the document is marked unsaved.
    EXPECT_FALSE(model->preview().previewTask());
    EXPECT_TRUE(model->document().isDirty());

    // One undo restores both old captions, so the replacement was a single step.
    model->undo();
    EXPECT_EQ(captionTexts(), (std::vector<std::string>{"Old one", "Imported"}));
}

TEST_F(AutomaticCaptionsTest, DecliningToReplaceCaptionsStartsNothing) {
    open({talk("/media/talk.mov", 8)}, {}, {caption("Keep me", 0, 1)});
    say("/media/talk.mov", {{"Hello.", 1, 0.3}});
    // Answer index 1 is Cancel, the second of the question's buttons.
    environment.alerts->answers.push_back({1, {}});
    const FramblyProject before = project();
    transcribe();
    EXPECT_TRUE(transcribedPaths().empty());
    EXPECT_EQ(project(), before);
    EXPECT_FALSE(status());
    expectEnded();
}

TEST_F(AutomaticCaptionsTest, TheJobRunsAsOneLoadAndRefusesASecondStart) {
    open({talk("/media/talk.mov", 8)}, {}, {caption("Old", 0, 1)});
    AutomaticCaptions(*model).transcribeProject();
    ASSERT_EQ(environment.alerts->requests.size(), 1u);
    // The loading flag, transcribing flag, task and progress text are all set right after the
    // call, before any job runs.
    EXPECT_TRUE(model->status().isLoading());
    EXPECT_TRUE(model->captions().isTranscribing());
    EXPECT_TRUE(model->captions().transcriptionTask());
    EXPECT_EQ(status(), "Creating captions on this computer\u2026");
    runJobs();
    ASSERT_EQ(transcribedPaths().size(), 1u); // waits for the recogniser

    // A second start while the first is running is refused before the replace question is even
    // asked.
    AutomaticCaptions(*model).transcribeProject();
    runJobs();
    EXPECT_EQ(transcribedPaths().size(), 1u);
    EXPECT_EQ(environment.alerts->requests.size(), 1u); // not even asked

    // The waiting request is answered by hand, which ends the job.
    environment.speech->lastTask()->report(Speech::finalWords({{"Done.", 1, 0.3}}));
    runJobs();
    EXPECT_EQ(captionTexts(), std::vector<std::string>{"Done."});
    EXPECT_EQ(status(), "Created 1 editable caption on this computer.");
    expectEnded();
}

TEST_F(AutomaticCaptionsTest, NothingStartsWithoutScenesOrWhileMediaLoad) {
    // An empty project neither starts a job nor sets any status or error.
    open({});
    say("/media/talk.mov", {{"Hello.", 1, 0.3}});
    transcribe();
    EXPECT_FALSE(status());
    EXPECT_FALSE(error());

    open({talk("/media/talk.mov", 8)});
    // While this scope is held, media count as loading and the start is refused without a message.
    LoadingScope load = model->status().beginLoading();
    transcribe();
    EXPECT_TRUE(transcribedPaths().empty());
    EXPECT_FALSE(model->captions().isTranscribing());
    EXPECT_FALSE(status());
}

TEST_F(AutomaticCaptionsTest, ThePlayingProjectDecidesWhatIsLeftAtTheEnd) {
    // A photo keeps the timeline long when the first talk is removed.
    const Scene first = talk("/media/a.mov", 4);
    const Scene second = talk("/media/b.mov", 4);
    // a.mov answers at once while b.mov's request waits, so the deletion below falls between them.
    open({first, second, test::photo(10)});
    say("/media/a.mov", {{"Gone.", 1, 0.3}});
    AutomaticCaptions(*model).transcribeProject();
    runJobs();
    ASSERT_EQ(transcribedPaths().size(), 2u);

    // Meanwhile the first scene is deleted.
    editableDocument(*model).project.edit([](FramblyProject& p) { p.scenes.erase(p.scenes.begin()); });
    model->commit(true);
    environment.speech->lastTask()->report(Speech::finalWords({{"Kept.", 1, 0.3}}));
    // Gone. from the removed scene is dropped, and Kept. is linked to b.mov's scene as the project
    // stands after the deletion.
    runJobs();

    const std::vector<TextOverlay> made = captions();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].text, "Kept.");
    EXPECT_EQ(made[0].linkedSceneID, second.id);
    EXPECT_EQ(status(), "Created 1 editable caption on this computer.");
}

TEST_F(AutomaticCaptionsTest, CaptionsThatNoLongerFitTheTimelineAreCutOrDropped) {
    struct Case {
        const char* name;
        double newLength; // of the one scene, once the job waits
        std::vector<std::string> texts;
        double lastEnd;
    };
    // Lines at 1…1.48 s and 3…3.48 s.
    const std::vector<Case> cases{
        {"all fit", 8, {"One.", "Three."}, 3.48},
        {"the last cut at the end", 3.3, {"One.", "Three."}, 3.3},
        {"under 0.1 s left of the last", 3.05, {"One."}, 1.48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open({talk("/media/talk.mov", 8)});
        // Reports are cleared after opening so that the request waits for the edit below.
        environment.speech->reports.clear();
        AutomaticCaptions(*model).transcribeProject();
        runJobs();
        // trimEnd = 8 − newLength leaves newLength seconds; at 3.05 s, Three. keeps only 0.05 s,
        // under 0.1 s, and is dropped.
        editableDocument(*model).project.edit(
            [&](FramblyProject& p) { p.scenes[0].trimEnd = 8 - c.newLength; });
        model->commit(true);
        environment.speech->lastTask()->report(Speech::finalWords({{"One.", 1, 0.3}, {"Three.", 3, 0.3}}));
        runJobs();
        EXPECT_EQ(captionTexts(), c.texts);
        ASSERT_FALSE(captions().empty());
        EXPECT_NEAR(captions().back().start + captions().back().duration, c.lastEnd, 1e-9);
    }

    // Nothing left at all is no speech.
    open({talk("/media/talk.mov", 8)});
    AutomaticCaptions(*model).transcribeProject();
    runJobs();
    // A trimEnd of 7.5 leaves 0.5 s, so Late. at 3 s has no place, and the job ends with the
    // no-speech error.
    editableDocument(*model).project.edit([](FramblyProject& p) { p.scenes[0].trimEnd = 7.5; });
    model->commit(true);
    environment.speech->lastTask()->report(Speech::finalWords({{"Late.", 3, 0.3}}));
    runJobs();
    EXPECT_TRUE(captions().empty());
    EXPECT_EQ(error(), noSpeech);
    expectEnded();
}

TEST_F(AutomaticCaptionsTest, AJobOvertakenByANewProjectReportsNothingOfItsSource) {
    struct Case {
        const char* name;
        Speech::Report report;
    };
    const std::vector<Case> cases{
        {"words", Speech::finalWords({{"Hello.", 1, 0.3}})},
        {"a recogniser that cannot run", {{}, Speech::Error{Speech::Error::Kind::unavailable, "no model"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open({talk("/media/talk.mov", 8)});
        AutomaticCaptions(*model).transcribeProject();
        runJobs();
        const FramblyProject before = project();
        // Renewing the generation makes the late report count for nothing, even an unavailable
        // recogniser, whose error would otherwise end the job with its text.
        editableDocument(*model).renewGeneration();
        environment.speech->lastTask()->report(c.report);
        runJobs();
        EXPECT_EQ(project(), before);
        EXPECT_EQ(undoSteps(), 0u);
        EXPECT_FALSE(error());
        expectEnded();
    }
}

TEST_F(AutomaticCaptionsTest, AnAudioClipGivesNoCaptionPastTheEndOfTheVideo) {
    Scene muted = talk("/media/talk.mov", 4);
    muted.muted = true;
    // The clip runs 3…7 s, but the muted 4 s video ends at 4 s.
    AudioClip voice = test::audioClip(3, 4, "/audio/voice.wav");
    open({muted}, {voice});
    say("/audio/voice.wav", {{"early.", 0.5, 0.6}, {"late.", 2, 0.3}});
    transcribe();
    const std::vector<TextOverlay> made = captions();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].text, "early.");
    // early. at 0.5 s into the clip lands at 3 + 0.5; late. at 3 + 2 = 5 s starts past the end and
    // is dropped.
    EXPECT_DOUBLE_EQ(made[0].start, 3.5);
    EXPECT_NEAR(made[0].duration, 0.5, 1e-9); // to the end of the video, not 0.78 s
    // Without a scene of its own, the commit links it to the scene under it.
    EXPECT_EQ(made[0].linkedSceneID, muted.id);
}

TEST_F(AutomaticCaptionsTest, SourcesHeardAtOnceGiveCaptionsThatTakeTurns) {
    // A voice-over from 1 s over a talking scene: the scene's line would hold
    // on into the voice's, and the voice's into the scene's next line.
    open({talk("/media/talk.mov", 10)}, {test::audioClip(1, 5, "/audio/voice.wav")});
    // The scene's words at 1.0 s and 1.4 s form the line hello there.; the voice's lines start at
    // 1 + 0.5 s and 1 + 1.8 s.
    say("/media/talk.mov", {{"hello", 1.0, 0.3}, {"there.", 1.4, 0.3}, {"again.", 2.5, 0.3}});
    say("/audio/voice.wav", {{"welcome.", 0.5, 0.4}, {"inside.", 1.8, 0.2}});
    transcribe();
    std::vector<TextOverlay> made = captions();
    // Captions are sorted by start here because scene lines are made before clip lines.
    sortByStart(made);
    std::string lines;
    for (const TextOverlay& caption : made) {
        char times[64];
        std::snprintf(times, sizeof times, "@%.2f+%.2f", caption.start, caption.duration);
        lines += (lines.empty() ? "" : " | ") + caption.text + times;
    }
    // hello there. would end at 1.7 + 0.18 but stops where welcome. starts at 1.5; again. would
    // end at 2.98 but stops at 2.8 where inside. starts; the others keep their 0.18 s hold.
    EXPECT_EQ(lines, "hello there.@1.00+0.50 | welcome.@1.50+0.58 | again.@2.50+0.30 | inside.@2.80+0.38");
}

TEST_F(AutomaticCaptionsTest, TheProjectsLanguageIsRecognisedElseTheUsersOwn) {
    // The system locale and en-GB are both registered, so a request for either one succeeds.
    const std::string system = QLocale::system().name().toStdString();
    environment.speech->locales[system] = {};
    environment.speech->locales["en-GB"] = {};
    // An empty caption language falls back to the system locale's name.
    for (const std::string& language : {std::string("en-GB"), std::string()}) {
        FramblyProject project = AppModel::emptyProject();
        project.scenes = {talk("/media/talk.mov", 4)};
        project.captionLanguageIdentifier = language;
        EditingFixture::open(project);
        say("/media/talk.mov", {{"Hello.", 1, 0.3}});
        environment.speech->requestedLocales.clear();
        transcribe();
        EXPECT_EQ(environment.speech->requestedLocales,
                  std::vector<std::string>{language.empty() ? system : language});
        EXPECT_EQ(captionTexts(), std::vector<std::string>{"Hello."});
    }
}

// createdText takes the caption count, then the failed-source count; with any failures the text
// leaves out "editable" and "on this computer" and adds the failure count.
TEST(AutomaticCaptionTexts, CountsUseEnglishPlurals) {
    EXPECT_EQ(AutomaticCaptions::createdText(1, 0), "Created 1 editable caption on this computer.");
    EXPECT_EQ(AutomaticCaptions::createdText(2, 0), "Created 2 editable captions on this computer.");
    EXPECT_EQ(AutomaticCaptions::createdText(1, 1),
              "Created 1 caption. 1 source file could not be transcribed.");
    EXPECT_EQ(AutomaticCaptions::createdText(3, 2),
              "Created 3 captions. 2 source files could not be transcribed.");
}

} // namespace
} // namespace norvo::editor
