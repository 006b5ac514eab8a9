// The MUSIC row's "+" button: it asks for music through the editor model, and
// the chosen file shows on the music track with its waveform.

#include "editor/EditableDocument.h"
#include "editor/PreviewBuilds.h"
#include "editor/TestScenes.h"
#include "editor/commands/edits/BeatMarkers.h"
#include "support/MediaFixtures.h"
#include "support/editor/TestEnvironment.h"
#include "support/ui/Screenshots.h"
#include "support/ui/WidgetApplication.h"
#include "ui/timeline/MusicTimelineClip.h"
#include "ui/timeline/TimelinePane.h"
#include "ui/timeline/TimelineView.h"
#include "ui/timeline/TrackHeader.h"
#include "ui/widgets/ContentViewState.h"
#include "ui/window/ContentView.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace norvo::ui {
namespace {

namespace fixtures = norvo::testing;

class TimelineMusic : public ::testing::Test {
protected:
    // Runs once before any test of the suite, so the audio is made a single time and its folder is
    // kept in the static folder_ that every test reads through musicFile().
    static void SetUpTestSuite() {
        // 8 s of a tone struck twice a second.
        const auto commands = [](const std::filesystem::path& folder) {
            // The lambda receives the folder and returns the command list that writes beat.wav
            // into it; that file name must match the one musicFile() appends.
            return std::vector<std::string>{
                "-f lavfi -i 'aevalsrc=0.8*sin(2*PI*220*t)*exp(-9*mod(t\\,0.5)):s=48000:d=8' -c:a "
                "pcm_s16le " +
                fixtures::quoted(folder / "beat.wav")};
        };
        folder_ = fixtures::ffmpegFixtureFolder("norvo-timeline-music", commands);
    }

    TimelineMusic() {
        // The widget application is ensured before the model is made, and the project of two 6 s
        // videos is set afterwards; it has no music, so the first test can expect no music clip.
        fixtures::ensureWidgetApplication();
        model = environment.makeModel();
        environment.settle();
        FramblyProject project = editor::AppModel::emptyProject();
        project.scenes = {editor::test::video(6), editor::test::video(6)};
        editableDocument(*model).project.set(project);
    }

    static QString musicFile() { return QString::fromStdString((folder_ / "beat.wav").string()); }

    // Three rounds of delivering posted events and processing pending ones, so events posted while
    // earlier ones are handled are also delivered before a test looks.
    static void settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    // Clicks the MUSIC row's "+" with the file queued in the panel, and reads it.
    void addMusicThrough(TimelineView& timeline) {
        // The answer is queued before the click because the fake panel is consulted during it;
        // with the queue empty the same click stands for a cancelled panel.
        environment.panels->openAnswers.push_back({musicFile()});
        timeline.headers().back()->addButton()->click();
        // The jobs the choice started are run, then the timeline lays out its pending changes, so
        // the clip and waveform are in place when the test checks them.
        editor::test::runJobs(environment);
        timeline.layOutPendingChanges();
        settle();
    }

    editor::testing::TestEnvironment environment;
    std::unique_ptr<editor::AppModel> model;
    static inline std::filesystem::path folder_;
};

TEST_F(TimelineMusic, ThePlusButtonChoosesMusicAndItsClipAppears) {
    ContentViewState state;
    TimelineView timeline(*model, state);
    timeline.resize(1000, 560);
    timeline.show();
    settle();
    EXPECT_EQ(timeline.musicClip(), nullptr);

    addMusicThrough(timeline);
    // One click asks for a file exactly once, under the title checked next.
    ASSERT_EQ(environment.panels->openRequests.size(), 1u);
    EXPECT_EQ(environment.panels->openRequests[0].title, QStringLiteral("Choose Music"));
    ASSERT_TRUE(model->document().project().music);
    EXPECT_EQ(model->document().project().music->path, musicFile().toStdString());
    EXPECT_EQ(model->analysis().musicWaveform().samples.size(), 320u);
    EXPECT_FALSE(model->status().isLoading());
    ASSERT_NE(timeline.musicClip(), nullptr);
    EXPECT_TRUE(timeline.musicClip()->isVisible());

    // A cancelled panel leaves the music as it is.
    timeline.headers().back()->addButton()->click();
    editor::test::runJobs(environment);
    EXPECT_EQ(model->document().project().music->path, musicFile().toStdString());
    // The undo count stays at one: the cancelled click added no step.
    EXPECT_EQ(model->document().history().undoProjects().size(), 1u);
}

// Pictures of the window, and of the timeline alone, once music is chosen
// and its beats are marked.
TEST_F(TimelineMusic, WindowWithChosenMusic) {
    ContentView window(*model);
    window.resize(1280, 800);
    window.show();
    settle();
    // The timeline lives inside the window, so it is looked up among the window's children rather
    // than made.
    TimelineView* timeline = window.findChild<TimelineView*>();
    ASSERT_NE(timeline, nullptr);

    addMusicThrough(*timeline);
    // Beats are detected on the chosen file, so the status message and the project's markers
    // checked below come from that run.
    editor::BeatMarkers(*model).detectBeatMarkers();
    settle();
    ASSERT_TRUE(model->status().statusMessage());
    EXPECT_TRUE(model->status().statusMessage()->startsWith(QStringLiteral("Found ")));
    EXPECT_FALSE(model->document().project().beatMarkers.empty());
    EXPECT_TRUE(
        QFileInfo::exists(fixtures::saveScreenshot(&window, QStringLiteral("timeline-music-chosen"))));

    ContentViewState state;
    // A second view over the same model, with its own view state, pictures the timeline apart from
    // the window.
    TimelineView alone(*model, state);
    alone.resize(1240, 560);
    alone.show();
    settle();
    EXPECT_TRUE(QFileInfo::exists(fixtures::saveScreenshot(&alone, QStringLiteral("timeline-music-track"))));
}

} // namespace
} // namespace norvo::ui
