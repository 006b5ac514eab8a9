// The editor end to end, as a user drives it: the whole application started
// through its own start-up code, a project of generated media handed to it
// as a second launch would, then a scripted sequence of mouse and key input
// sent through the window system. After each step the project is checked and
// the screen saved; run it on a display:
//
//     xvfb-run -a -s "-screen 0 1920x1200x24" build/tests/ui_end_to_end_run
//
// The pictures go to NORVO_SCREENSHOT_DIR (else "ui-screenshots").

#include "core/files/ProjectJson.h"
#include "core/project/Timeline.h"
#include "editor/AppModel.h"
#include "support/ui/Mouse.h"
#include "support/uitest/UITestHarness.h"
#include "ui/timeline/AudioTimelineClip.h"
#include "ui/timeline/ClipTrimHandle.h"
#include "ui/timeline/SceneTimelineClip.h"
#include "ui/timeline/TextTimelineClip.h"
#include "ui/timeline/TimelineRuler.h"
#include "ui/timeline/TimelineView.h"
#include "ui/window/ContentView.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <cmath>
#include <stdexcept>

using namespace norvo;
using testing::UITestSession;
using namespace std::chrono_literals;

namespace {

// Stops the script with a reason the harness reports.
void require(bool condition, const QString& what) {
    // The QString is converted to a std::string for the exception, so the reason survives after
    // `what` is gone.
    if (!condition) throw std::runtime_error(what.toStdString());
}

// Runs ffmpeg printing only errors and overwriting outputs; a failed start, a crash, a non-zero
// exit or more than 60 s all stop the script with ffmpeg's standard error.
void runFfmpeg(const QStringList& arguments) {
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")} +
                     arguments);
    require(ffmpeg.waitForFinished(60'000) && ffmpeg.exitStatus() == QProcess::NormalExit &&
                ffmpeg.exitCode() == 0,
            QStringLiteral("ffmpeg failed: ") + QString::fromLocal8Bit(ffmpeg.readAllStandardError()));
}

// Builds the input arguments for one of ffmpeg's lavfi generated sources, such as a colour or a
// sine tone.
QStringList lavfi(const QString& source) {
    return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), source};
}

// Three 3 s clips in three colours with a tone each, a still for the
// overlay, a 4 s voice and a 2 s music bed that loops.
struct Media {
    QString scenes[3];
    QString still, voice, music;
};

Media makeMedia(const QDir& folder) {
    Media media;
    // colors and tones are read together: scene i gets colour i and tone i, each 3 s long, and
    // -shortest ends the file at the shorter stream.
    const char* colors[] = {"0xC0392B", "0x27AE60", "0x2E86C1"};
    const int tones[] = {330, 440, 550};
    for (int i = 0; i < 3; ++i) {
        media.scenes[i] = folder.filePath(QStringLiteral("scene-%1.mp4").arg(i + 1));
        runFfmpeg(lavfi(QStringLiteral("color=c=%1:s=320x180:r=30:d=3").arg(QLatin1String(colors[i]))) +
                  lavfi(QStringLiteral("sine=f=%1:d=3").arg(tones[i])) +
                  QStringList{QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"),
                              QStringLiteral("yuv420p"), QStringLiteral("-c:a"), QStringLiteral("aac"),
                              QStringLiteral("-shortest"), media.scenes[i]});
    }
    media.still = folder.filePath(QStringLiteral("badge.png"));
    // A single video frame written as a PNG gives the still.
    runFfmpeg(lavfi(QStringLiteral("color=c=0xF4D03F:s=160x90")) +
              QStringList{QStringLiteral("-frames:v"), QStringLiteral("1"), media.still});
    media.voice = folder.filePath(QStringLiteral("voice.wav"));
    runFfmpeg(lavfi(QStringLiteral("sine=f=660:d=4")) + QStringList{media.voice});
    media.music = folder.filePath(QStringLiteral("bed.wav"));
    runFfmpeg(lavfi(QStringLiteral("sine=f=220:d=2")) + QStringList{media.music});
    return media;
}

// Scenes at 0 … 3, 2.65 … 5.65 (a dissolve into the second) and
// 5.65 … 8.65 s; the overlay over the third, two overlapping text blocks
// early on, the voice from 1 s and the looping music throughout.
FramblyProject makeProject(const Media& media) {
    FramblyProject project;
    project.name = "End to End";
    project.canvas = CanvasPreset::landscape;
    // A scene's transition leads into it: the dissolve on the second scene makes it start 0.35 s
    // before the first ends, at 2.65 s.
    const TransitionKind transitions[] = {TransitionKind::cut, TransitionKind::dissolve, TransitionKind::cut};
    for (int i = 0; i < 3; ++i) {
        Scene scene;
        scene.path = media.scenes[i].toStdString();
        scene.kind = MediaKind::video;
        // sourceDuration matches the 3 s generated clips, and the placements described above
        // follow from it.
        scene.sourceDuration = 3;
        scene.transition = transitions[i];
        project.scenes.push_back(Scene::make(scene));
    }
    Scene still;
    still.path = media.still.toStdString();
    still.kind = MediaKind::image;
    still.imageDuration = 2;
    still.scale = 0.35;
    project.overlays.push_back(VisualOverlay::make(Uuid::random(), Scene::make(still), 6, 2));
    TextOverlay first;
    first.text = "First title";
    first.start = 0.4;
    first.duration = 1;
    TextOverlay second;
    second.text = "Overlapping title";
    second.start = 0.8;
    second.duration = 1.4;
    // The first text runs from 0.4 to 1.4 s and the second from 0.8 to 2.2 s, so they overlap from
    // 0.8 to 1.4 s.
    project.texts = {TextOverlay::make(first), TextOverlay::make(second)};
    project.audioClips = {
        AudioClip::make({.path = media.voice.toStdString(), .sourceDuration = 4, .start = 1})};
    // The 2 s bed loops to run under the whole timeline.
    project.music = MusicTrack::make({.path = media.music.toStdString(), .sourceDuration = 2, .loop = true});
    return project;
}

QString writeProject(const QDir& folder, const FramblyProject& project) {
    const QString path = folder.filePath(QStringLiteral("End to End.norvoframbly"));
    QFile file(path);
    const std::string text = projectFileText(project);
    // Both the open and a complete write are checked, so a short write stops the script instead of
    // leaving a truncated project; the file closes when `file` goes out of scope.
    require(file.open(QIODevice::WriteOnly) &&
                file.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size()),
            QStringLiteral("the project file could not be written"));
    return path;
}

// content_ and timeline_ are null until openAsASecondLaunchWould finds them, so every later step
// depends on it having run first.
class EndToEnd {
public:
    explicit EndToEnd(UITestSession& session) : session_(session) {}

    void run() {
        // The folder and its media are removed when it goes out of scope, so it lives for the
        // whole of run while the editor reads the files.
        QTemporaryDir folder;
        require(folder.isValid(), QStringLiteral("no folder for the media"));
        const FramblyProject generated = makeProject(makeMedia(QDir(folder.path())));
        const QString projectPath = writeProject(QDir(folder.path()), generated);
        session_.capture(QStringLiteral("e2e-01-ready"));

        openAsASecondLaunchWould(projectPath, generated);
        clickTheSecondScene();
        dragATextOneSecondRight();
        // The order matters: the trim leaves the audio clip selected, and Delete then acts on that
        // selection.
        trimTheAudioHead();
        deleteTheAudioClip();
        scrubTheRuler();
        playThenPause();
    }

private:
    editor::AppModel& model() const { return content_->model(); }
    const FramblyProject& project() const { return model().document().project(); }
    std::size_t undoSteps() const { return model().document().history().undoProjects().size(); }
    // Pixels per second of the timeline, as the ruler's x conversion below uses it.
    double scale() const { return model().playback().timelineScale(); }
    QWidget* space() const { return timeline_->content(); }

    void settle(std::chrono::milliseconds time = 200ms) { session_.pause(time); }

    // A left-button drag in the timeline's content, in a few steps.
    void drag(QPoint from, int travel) {
        testing::pressMouse(space(), from, Qt::LeftButton);
        // Four moves at quarter steps, for example 25, 50, 75 and 100 pixels for a travel of 100,
        // with integer division truncating the points between; the release lands on the exact
        // travel.
        for (int step = 1; step <= 4; ++step) {
            testing::moveMouse(space(), from + QPoint(travel * step / 4, 0), Qt::LeftButton);
            settle(30ms);
        }
        testing::releaseMouse(space(), from + QPoint(travel, 0), Qt::LeftButton);
        settle();
    }
    void key(Qt::Key key) {
        // Keys go to the main window's QWindow, so they reach whichever widget its focus and
        // shortcuts route them to.
        QTest::keyClick(session_.mainWindow()->windowHandle(), key);
        settle();
    }

    void openAsASecondLaunchWould(const QString& path, const FramblyProject& generated) {
        QProcess launch;
        // A second editor process given the path must exit on its own within 15 s and with code 0;
        // the project is then expected in the instance already running.
        launch.start(QStringLiteral(NORVO_EDITOR_PATH), {path});
        require(session_.waitFor([&] { return launch.state() == QProcess::NotRunning; }, 15s),
                QStringLiteral("the second launch did not end"));
        require(launch.exitCode() == 0, QStringLiteral("the second launch failed: ") +
                                            QString::fromLocal8Bit(launch.readAllStandardError()));
        content_ = qobject_cast<ui::ContentView*>(session_.widget(QStringLiteral("contentView")));
        require(content_ != nullptr, QStringLiteral("no main window content"));
        // The name alone could match before loading ends, so the wait also needs loading and the
        // preview build finished, for up to 20 s.
        require(session_.waitFor(
                    [&] {
                        return project().name == generated.name && !model().status().isLoading() &&
                               !model().preview().isBuildingPreview();
                    },
                    20s),
                QStringLiteral("the handed-over project did not open and build"));
        require(project().scenes.size() == 3 && project().texts.size() == 2 &&
                    project().audioClips.size() == 1 && project().overlays.size() == 1 && project().music,
                QStringLiteral("the opened project is not the one handed over"));
        require(!model().status().errorMessage(),
                QStringLiteral("an error shows: ") + model().status().errorMessage().value_or(QString()));
        // This wait's result is not checked; the require below catches a timeline that never
        // appears.
        session_.waitFor([&] { return session_.widget(QStringLiteral("timeline")) != nullptr; }, 5s);
        timeline_ = qobject_cast<ui::TimelineView*>(session_.widget(QStringLiteral("timeline")));
        require(timeline_ != nullptr, QStringLiteral("no timeline"));
        settle(500ms);
        session_.capture(QStringLiteral("e2e-02-project-open"));
    }

    void clickTheSecondScene() {
        const Uuid second = project().scenes[1].id;
        ui::SceneTimelineClip* clip = timeline_->sceneClip(second);
        require(clip != nullptr, QStringLiteral("no clip of the second scene"));
        testing::clickMouse(clip, clip->rect().center());
        settle();
        // The second scene's placement, 2.65 to 5.65 s for the generated project, must strictly
        // contain the playhead after the click.
        const ScenePlacement placement = Timeline::placements(project().scenes)[1];
        const double playhead = model().playback().playhead();
        require(model().selection().selectedSceneID() == second &&
                    model().selection().selectedSceneIDs() == std::set<Uuid>{second},
                QStringLiteral("the second scene is not selected alone"));
        require(playhead > placement.start && playhead < placement.end(),
                QStringLiteral("the playhead did not follow into the second scene: %1").arg(playhead));
        session_.capture(QStringLiteral("e2e-03-second-scene"));
    }

    void dragATextOneSecondRight() {
        // Copied so the values from before the drag stay fixed whatever the edit does to the
        // project.
        const TextOverlay before = project().texts[0];
        ui::TextTimelineClip* clip = timeline_->textClip(before.id);
        require(clip != nullptr, QStringLiteral("no clip of the first text"));
        bringIntoSight(clip);
        const std::size_t steps = undoSteps();
        QWidget* label = clip->labelRegion();
        // One second is round(scale) pixels; the label's centre is mapped into the content's
        // coordinates, where drag presses and moves.
        drag(label->mapTo(space(), label->rect().center()), static_cast<int>(std::lround(scale())));
        const TextOverlay& after = project().texts[0];
        // The allowed error is half a pixel in seconds, for example 0.00625 s at 80 pixels per
        // second.
        require(std::abs(after.start - (before.start + 1)) <= 0.5 / scale() + 1e-9,
                QStringLiteral("the text did not move 1 s right: %1").arg(after.start));
        // All the drag's moves must make a single undo step, and the duration must be unchanged.
        require(after.duration == before.duration && undoSteps() == steps + 1,
                QStringLiteral("the text's move is not one undo step"));
        require(model().selection().selectedTextID() == before.id,
                QStringLiteral("the text is not selected"));
        session_.capture(QStringLiteral("e2e-04-text-moved"));
    }

    // Scrolls the lanes, as a user would with the wheel, until `widget` shows:
    // on a window smaller than its project the lower lanes start out of sight.
    void bringIntoSight(QWidget* widget) {
        // Only the nearest scroll area among the ancestors is asked; with none, nothing scrolls.
        for (QWidget* parent = widget->parentWidget(); parent != nullptr; parent = parent->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(parent)) {
                area->ensureWidgetVisible(widget);
                settle();
                return;
            }
    }

    void trimTheAudioHead() {
        const AudioClip before = project().audioClips[0];
        ui::AudioTimelineClip* clip = timeline_->audioClip(before.id);
        require(clip != nullptr, QStringLiteral("no audio clip"));
        bringIntoSight(clip);
        const std::size_t steps = undoSteps();
        ui::ClipTrimHandle* grip = clip->grip(true);
        // Half a second rounded to whole pixels; `moved` converts the rounded pixels back, so 75
        // pixels per second gives a travel of 38 pixels and 0.50667 s.
        const int travel = static_cast<int>(std::lround(scale() / 2));
        drag(grip->mapTo(space(), grip->rect().center()), travel);
        const AudioClip& after = project().audioClips[0];
        const double moved = travel / scale();
        // The trim is compared to `moved` alone, relying on the generated clip starting untrimmed;
        // the start must advance by the same amount, so the sound keeps its place on the timeline.
        require(std::abs(after.trimStart - moved) < 1e-6 &&
                    std::abs(after.start - (before.start + moved)) < 1e-6,
                QStringLiteral("the head trim did not keep the sound in place: trim %1, start %2")
                    .arg(after.trimStart)
                    .arg(after.start));
        require(undoSteps() == steps + 1, QStringLiteral("the trim is not one undo step"));
        require(model().selection().selectedAudioID() == before.id,
                QStringLiteral("the trimmed clip is not selected"));
        session_.capture(QStringLiteral("e2e-05-audio-head-trimmed"));
    }

    void deleteTheAudioClip() {
        // A whole copy, to compare every other part of the project after the key press.
        const FramblyProject before = project();
        const std::size_t steps = undoSteps();
        key(Qt::Key_Delete);
        require(project().audioClips.empty(), QStringLiteral("Delete did not remove the audio clip"));
        require(project().scenes == before.scenes && project().texts == before.texts &&
                    project().overlays == before.overlays && project().music == before.music,
                QStringLiteral("Delete removed more than the audio clip"));
        // One added undo step shows the key was handled once.
        require(undoSteps() == steps + 1, QStringLiteral("Delete acted more than once"));
        session_.capture(QStringLiteral("e2e-06-audio-deleted"));
    }

    void scrubTheRuler() {
        QWidget* ruler = timeline_->ruler();
        // The press and moves go to the ruler's child surface, found by object name, not to the
        // ruler itself.
        QWidget* surface = ruler->findChild<QWidget*>(QStringLiteral("timeline.ruler"));
        require(surface != nullptr, QStringLiteral("no ruler"));
        const int y = surface->height() / 2;
        const auto x = [&](double seconds) { return static_cast<int>(std::lround(seconds * scale())); };
        testing::pressMouse(surface, {x(1), y}, Qt::LeftButton);
        // The press at 1 s and the moves through 2, 3.5 and 5 s make a continuous scrub; only the
        // end at 6.3 s is checked, within one pixel's worth of seconds.
        for (const double seconds : {2.0, 3.5, 5.0, 6.3}) {
            testing::moveMouse(surface, {x(seconds), y}, Qt::LeftButton);
            settle(40ms);
        }
        testing::releaseMouse(surface, {x(6.3), y}, Qt::LeftButton);
        settle();
        const double playhead = model().playback().playhead();
        require(std::abs(playhead - 6.3) <= 1 / scale(),
                QStringLiteral("the scrub left the playhead at %1").arg(playhead));
        session_.capture(QStringLiteral("e2e-07-ruler-scrubbed"));
    }

    void playThenPause() {
        // Read before L, so the check after K can show that playback advanced the playhead.
        const double from = model().playback().playhead();
        key(Qt::Key_L);
        require(session_.waitFor([&] { return model().playback().isPlaying(); }, 3s),
                QStringLiteral("L did not start playback"));
        // Lets playback run for 800 ms before the picture and K.
        settle(800ms);
        session_.capture(QStringLiteral("e2e-08-playing"));
        key(Qt::Key_K);
        require(session_.waitFor([&] { return !model().playback().isPlaying(); }, 3s),
                QStringLiteral("K did not stop playback"));
        require(model().playback().playhead() > from,
                QStringLiteral("the playhead did not move while playing"));
        session_.capture(QStringLiteral("e2e-09-paused"));
    }

    UITestSession& session_;
    ui::ContentView* content_ = nullptr;
    ui::TimelineView* timeline_ = nullptr;
};

} // namespace

int main(int argc, char* argv[]) {
    testing::UITestOptions options;
    // The limit the harness gets for the whole script, from media generation to the pause.
    options.wholeRun = 150s;
    return testing::runUITest(argc, argv, options, [](UITestSession& session) { EndToEnd(session).run(); });
}
