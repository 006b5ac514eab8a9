// The timeline pane's content: its stack of ruler, headers and tracks, where
// every kind of clip lies, and how it follows the editor model.

#include "editor/EditableDocument.h"
#include "support/ui/Mouse.h"
#include "support/ui/PixelProbes.h"
#include "ui/TimelineViewFixture.h"
#include "ui/timeline/AudioTimelineClip.h"
#include "ui/timeline/MusicTimelineClip.h"
#include "ui/timeline/OverlayTimelineClip.h"
#include "ui/timeline/SceneTimelineClip.h"
#include "ui/timeline/TextTimelineClip.h"
#include "ui/timeline/TimelineGeometry.h"
#include "ui/timeline/TimelineTrack.h"
#include "ui/timeline/TimelineTransitionControl.h"
#include "ui/timeline/TrackHeader.h"
#include "ui/widgets/SystemColors.h"

#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QToolButton>
#include <QWindow>
#include <QtTest/QTest>

namespace norvo::ui::test {
namespace {

// Two 4-second scenes with a 1-second dissolve into the second.
FramblyProject twoScenesWithADissolve() {
    // At 72 points per second, the first clip covers 0–288. The second shows its source from 1
    // second in, over 288–504, so the project runs 7 seconds.
    FramblyProject project;
    project.scenes = {videoNamed(4, "/media/first.mov"), videoNamed(4, "/media/second.mov")};
    project.scenes[1].transition = TransitionKind::dissolve;
    project.scenes[1].transitionDuration = 1;
    return project;
}

// A 10-second project with an item of every kind.
FramblyProject everyKind() {
    // Ten seconds of scenes, 6 then 4, with no transitions. The texts at 0–3 and 2–5 overlap, the
    // one at 6–8 stands alone, and the audio lies at 1–4 and 5–7.
    FramblyProject project;
    project.scenes = {videoNamed(6, "/media/a.mov"), videoNamed(4, "/media/b.mov")};
    project.overlays = {overlay(1, 2)};
    project.texts = {textBlock(0, 3), textBlock(2, 3), textBlock(6, 2)};
    project.audioClips = {audioClip(1, 3), audioClip(5, 2)};
    MusicTrack music;
    music.path = "/media/bed.mp3";
    music.sourceDuration = 4;
    project.music = music;
    return project;
}

// The order is fixed: scenes, the second scene's transition control, overlays, texts, audio,
// music. With everyKind, index 5 is texts[1]. Null lookups are kept too, so two lists compare
// equal only if each slot has the same widget.
std::vector<QWidget*> everyClip(const TimelineView& view, const FramblyProject& project) {
    std::vector<QWidget*> clips;
    for (const Scene& scene : project.scenes)
        clips.push_back(view.sceneClip(scene.id));
    clips.push_back(view.transitionControl(project.scenes[1].id));
    for (const VisualOverlay& item : project.overlays)
        clips.push_back(view.overlayClip(item.id));
    for (const TextOverlay& item : project.texts)
        clips.push_back(view.textClip(item.id));
    for (const AudioClip& item : project.audioClips)
        clips.push_back(view.audioClip(item.id));
    clips.push_back(view.musicClip());
    return clips;
}

using TimelineContent = TimelineViewTest;

// 20 seconds at 72 points per second gives 1440. The margins are 14 at each side and 10 at top and
// bottom, with an 8-point gap after the ruler and after every header and track. The text track is
// 84 because its two overlapping texts need a second lane.
TEST_F(TimelineContent, StacksTheRulerAndEachHeaderOverItsTrack) {
    FramblyProject project;
    project.scenes = {editor::test::video(20)};
    project.texts = {textBlock(0, 5), textBlock(1, 5)};
    setProject(project);
    ASSERT_DOUBLE_EQ(view->contentWidth(), 20 * 72);

    EXPECT_EQ(view->ruler()->geometry(), QRect(14, 10, 1440, 28));
    const TimelineTrack* tracks[] = {view->sceneTrack(), view->overlayTrack(), view->textTrack(),
                                     view->audioTrack(), view->musicTrack()};
    const int heights[] = {54, 42, 84, 38, 34};
    // The first header starts below the 10-point margin, the 28-point ruler and one gap: y = 46.
    int y = 10 + 28 + 8;
    for (std::size_t i = 0; i < 5; ++i) {
        const TrackHeader* header = view->headers()[i];
        EXPECT_EQ(header->pos(), QPoint(14, y)) << i;
        // The header's own height is read, so the expected track positions do not depend on a
        // fixed header size.
        y += header->height() + 8;
        EXPECT_EQ(tracks[i]->geometry(), QRect(14, y, 1440, heights[i])) << i;
        y += heights[i] + 8;
    }
    // Removes the gap after the last track and adds the 10-point bottom margin; the width adds
    // both 14-point side margins.
    EXPECT_EQ(view->content()->size(), QSize(1440 + 28, y - 8 + 10));
}

TEST_F(TimelineContent, HeaderButtonsCarryTheirHelpAndRunTheirCommands) {
    struct Row {
        const char* title;
        const char* help;
        const char* command;
    };
    const Row rows[] = {
        {"SCENES", "Add clips or photos", "chooseMedia"},
        {"OVERLAYS", "Add a visual overlay", "chooseOverlay"},
        {"TEXT", "Add a text block", "addText"},
        {"AUDIO", "Add dialogue, sound effects or voice-over", "chooseAudio"},
        {"MUSIC", "Add music", "chooseMusic"},
    };
    ASSERT_EQ(view->headers().size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        TrackHeader* header = view->headers()[i];
        QToolButton* add = header->addButton();
        EXPECT_EQ(header->title(), QString::fromUtf8(rows[i].title));
        EXPECT_EQ(add->toolTip(), QString::fromUtf8(rows[i].help));
        EXPECT_EQ(add->accessibleName(), QString::fromUtf8(rows[i].help));
        // Each button is 22 × 18 at x = 95 and is centred vertically: (header height − 18) / 2.
        EXPECT_EQ(add->geometry(), QRect(88 + 7, (header->height() - 18) / 2, 22, 18));
        EXPECT_FALSE(add->icon().isNull()) << rows[i].title;
        commands->calls.clear();
        // After clearing, exactly one command name must be recorded for this row.
        testing::clickMouse(add, QPoint(2, 2)); // a corner: the whole button takes clicks
        EXPECT_EQ(commands->calls, std::vector<std::string>{rows[i].command}) << rows[i].title;
    }
}

TEST(TimelineTextButton, AddsATextBlockWithoutPreset) {
    testing::ensureWidgetApplication();
    editor::testing::TestEnvironment environment;
    const auto model = environment.makeModel();
    ContentViewState state;
    // This view is built without a commands argument, so the click reaches the real model and not
    // a recorder.
    TimelineView view(*model, state);
    view.resize(800, 500);
    view.show();
    FramblyProject project;
    project.scenes = {editor::test::video(10)};
    editableDocument(*model).project.set(project);

    // Index 2 is the TEXT row, in the header order checked in the previous test.
    view.headers()[2]->addButton()->click();
    // Lets the command's queued work run before the model is read.
    QCoreApplication::processEvents();
    ASSERT_EQ(model->document().project().texts.size(), 1u);
    const TextOverlay& added = model->document().project().texts.front();
    EXPECT_EQ(added.text, "Your story");
    EXPECT_EQ(added.fontSize, TextOverlay{}.fontSize); // no preset applied
    EXPECT_EQ(model->selection().selectedTextID(), added.id);
    EXPECT_NE(view.textClip(added.id), nullptr);
}

TEST_F(TimelineContent, ScenesLieWhereTheirVisiblePartsAreWithTheTransitionControlAboveBoth) {
    const FramblyProject project = twoScenesWithADissolve();
    setProject(project);
    const SceneTimelineClip* first = view->sceneClip(project.scenes[0].id);
    const SceneTimelineClip* second = view->sceneClip(project.scenes[1].id);
    const TimelineTransitionControl* control = view->transitionControl(project.scenes[1].id);
    ASSERT_TRUE(first && second && control);
    // Only a scene that has a scene before it gets a control, so the first scene has none.
    EXPECT_EQ(view->transitionControl(project.scenes[0].id), nullptr);

    // The second clip starts at the seam, at 4 × 72 = 288. Its first second lies under the
    // dissolve, so it is 3 × 72 = 216 wide.
    EXPECT_EQ(first->geometry(), QRect(0, 0, 288, 54));
    EXPECT_EQ(second->geometry(), QRect(288, 0, 216, 54));
    EXPECT_DOUBLE_EQ(second->inputs().visibleSourceOffset, 1);
    EXPECT_DOUBLE_EQ(second->inputs().visibleDuration, 3);
    EXPECT_DOUBLE_EQ(second->inputs().width, 216);
    // 16 points left of the seam, 11 below the track's middle.
    EXPECT_EQ(control->geometry(), QRect(272, (54 - 32) / 2 + 11, 32, 32));
    // A higher stacking index means the widget is painted later and takes presses first.
    EXPECT_GT(stackingIndex(control), stackingIndex(first));
    EXPECT_GT(stackingIndex(control), stackingIndex(second));
    EXPECT_EQ(first->objectName(), QStringLiteral("timeline.scene.") +
                                       QString::fromStdString(project.scenes[0].id.toString()).toLower());

    // A selected scene lies above its neighbours; the control stays on top.
    model->selection().setSceneSelection({project.scenes[0].id}, std::nullopt);
    settle();
    EXPECT_TRUE(first->inputs().selected);
    EXPECT_GT(stackingIndex(first), stackingIndex(second));
    EXPECT_GT(stackingIndex(control), stackingIndex(first));
    model->selection().setSceneSelection({project.scenes[1].id}, std::nullopt);
    settle();
    EXPECT_GT(stackingIndex(second), stackingIndex(first));
}

// The reports of the scene clips and the transition controls reach the
// commands with their own scene; a press selects the scene and puts the
// playhead under the pointer, the overlap before the clip included.
TEST_F(TimelineContent, SceneTrackReportsReachTheCommandsWithTheirScene) {
    FramblyProject project = twoScenesWithADissolve();
    // Appended after a cut, the 2-second photo clip spans 504–648 points, 144 wide.
    project.scenes.push_back(editor::test::photo(2)); // 7 … 9 s, after a cut
    setProject(project);
    const Uuid second = project.scenes[1].id;
    const Uuid photo = project.scenes[2].id;
    SceneTimelineClip* secondClip = view->sceneClip(second);
    SceneTimelineClip* photoClip = view->sceneClip(photo);
    ASSERT_TRUE(secondClip && photoClip);
    using Call = RecordingTimelineCommands::SceneCall;

    // 36 points into the scrub area of the second clip, which shows the
    // scene from its second second on.
    testing::pressMouse(secondClip, {14 + 36, 20}, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(model->playback().playhead(), 3 + 1 + 50.0 / 72);
    EXPECT_EQ(model->selection().selectedSceneIDs(), std::set<Uuid>{second});
    testing::moveMouse(secondClip, {14 + 108, 20}, Qt::LeftButton);
    testing::releaseMouse(secondClip, {14 + 108, 20}, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(model->playback().playhead(), 3 + 1 + 122.0 / 72);
    // The whole drag adds just one more select, at 122 points with the flag 0.
    EXPECT_EQ(commands->sceneCalls, (std::vector<Call>{{"select", second, {1 + 50.0 / 72, 1}},
                                                       {"select", second, {1 + 122.0 / 72, 0}}}));

    // The photo's end handle dragged 20 points left, in the track's points.
    commands->sceneCalls.clear();
    QWidget* track = view->sceneTrack();
    // The grip is 8 points inside the photo's right edge at mid-height. It is mapped into track
    // coordinates because the events go to the track.
    const QPoint grip = photoClip->mapTo(track, QPoint(144 - 8, 27));
    testing::pressMouse(track, grip, Qt::LeftButton);
    testing::moveMouse(track, grip - QPoint(20, 0), Qt::LeftButton);
    testing::releaseMouse(track, grip - QPoint(20, 0), Qt::LeftButton);
    // Leading 0 means the end handle. The delta is −20 points, which is −20/72 s, and the image
    // duration is the photo's 2 seconds.
    EXPECT_EQ(commands->sceneCalls, (std::vector<Call>{{"trim", photo, {0, -20.0 / 72, 0, 0, 2}}}));

    // With T held the video slips and the photo does nothing.
    commands->sceneCalls.clear();
    QWindow* window = view->window()->windowHandle();
    // The key goes to the window so the T state is seen by the clips while they are dragged.
    QTest::keyPress(window, Qt::Key_T);
    testing::pressMouse(secondClip, {50, 20}, Qt::LeftButton);
    testing::moveMouse(secondClip, {86, 20}, Qt::LeftButton);
    testing::releaseMouse(secondClip, {86, 20}, Qt::LeftButton);
    testing::pressMouse(photoClip, {50, 20}, Qt::LeftButton);
    testing::moveMouse(photoClip, {86, 20}, Qt::LeftButton);
    testing::releaseMouse(photoClip, {86, 20}, Qt::LeftButton);
    QTest::keyRelease(window, Qt::Key_T);
    // 36 points is 0.5 s at 72 points per second. The video's slip is recorded twice, ended 0 then
    // 1, while the photo's drag adds nothing.
    EXPECT_EQ(commands->sceneCalls,
              (std::vector<Call>{{"slip", second, {0.5, 0, 0, 0}}, {"slip", second, {0.5, 0, 0, 1}}}));

    commands->sceneCalls.clear();
    TimelineTransitionControl* control = view->transitionControl(photo);
    ASSERT_NE(control, nullptr);
    emit control->menu()->aboutToShow();
    // Index 6 is Wipe. The photo's control reports the kind together with the photo's own id, even
    // though the photo follows a cut.
    control->menu()->actions()[6]->trigger();
    EXPECT_EQ(commands->sceneCalls,
              (std::vector<Call>{{"transition", photo, {static_cast<double>(TransitionKind::wipe)}}}));
}

TEST_F(TimelineContent, LaterItemsLieAboveEarlierOnes) {
    FramblyProject project = everyKind();
    // The overlay listed second starts earlier (1 s) but must still lie above. Stacking follows
    // list order, not start time.
    project.overlays = {overlay(3, 2), overlay(1, 2)};
    setProject(project);
    const QWidget* earlier = view->overlayClip(project.overlays[0].id);
    const QWidget* later = view->overlayClip(project.overlays[1].id);
    EXPECT_GT(stackingIndex(later), stackingIndex(earlier));
    // Selecting does not change the order of items.
    model->selection().selectOverlay(project.overlays[0].id);
    settle();
    EXPECT_GT(stackingIndex(later), stackingIndex(earlier));
    // Swapping the list swaps the stacking. The empty-track prompt stays below every clip.
    editProject([](FramblyProject& p) { std::swap(p.overlays[0], p.overlays[1]); });
    EXPECT_GT(stackingIndex(earlier), stackingIndex(later));
    EXPECT_LT(stackingIndex(view->overlayTrack()->prompt()), stackingIndex(earlier));
}

TEST_F(TimelineContent, OverlappingTextsOpenALaneThatCloses) {
    FramblyProject project;
    project.scenes = {editor::test::video(10)};
    project.texts = {textBlock(0, 4), textBlock(2, 4)};
    setProject(project);
    // Text blocks at 0–4 and 2–6 overlap, so the track doubles from 42 to 84. The second block
    // goes to the lower lane at y 42, x 2 × 72 = 144, width 4 × 72 = 288.
    EXPECT_EQ(view->textTrack()->height(), 84);
    EXPECT_EQ(view->textClip(project.texts[1].id)->geometry(), QRect(144, 42, 288, 30));
    const int audioTop = view->audioTrack()->y();

    editProject([](FramblyProject& p) { p.texts.pop_back(); });
    EXPECT_EQ(view->textTrack()->height(), 42);
    // Closing the lane shrinks the text track by 42, and every track below moves up by the same
    // amount.
    EXPECT_EQ(view->audioTrack()->y(), audioTop - 42);
}

TEST_F(TimelineContent, ItemClipsKeepTheirMinimumWidthsAndEndWithTheProject) {
    FramblyProject project;
    project.scenes = {editor::test::video(10)};
    project.audioClips = {audioClip(8, 5)};
    project.overlays = {overlay(1, 0.2)};
    MusicTrack music;
    music.path = "/media/bed.mp3";
    music.sourceDuration = 1.5;
    music.start = 2;
    music.loop = true;
    project.music = music;
    setProject(project);

    // The audio at 8 s would run to 13 s, but it is cut at the 10-second end: 576 to 720, 144
    // wide.
    EXPECT_EQ(view->audioClip(project.audioClips[0].id)->geometry(), QRect(576, 0, 144, 30));
    // 0.2 s would be 14.4 points wide; the overlay clip is kept at 52 instead.
    EXPECT_EQ(view->overlayClip(project.overlays[0].id)->geometry(), QRect(72, 0, 52, 30));
    // Looping music reaches the end however short its source; centred in its 34-point track.
    EXPECT_EQ(view->musicClip()->geometry(), QRect(144, 2, 576, 30));
    EXPECT_FALSE(view->overlayTrack()->prompt()->isVisible());
    EXPECT_FALSE(view->audioTrack()->prompt()->isVisible());

    editProject([](FramblyProject& p) { p.music->loop = false; });
    // Without looping, 1.5 s of source gives 1.5 × 72 = 108 points. Resetting the music then
    // removes its clip.
    EXPECT_EQ(view->musicClip()->geometry(), QRect(144, 2, 108, 30));
    editProject([](FramblyProject& p) { p.music.reset(); });
    EXPECT_EQ(view->musicClip(), nullptr);
}

TEST_F(TimelineContent, WithoutScenesTheTracksFillTheVisibleWidthWithPromptsAndOneLaneEach) {
    // With no scenes there is no duration to size by, so the content fills the viewport minus the
    // 28 points of side margins, and no horizontal scroll bar appears.
    const double visible = view->viewport()->width();
    EXPECT_EQ(state.timelineViewportWidth(), visible);
    EXPECT_DOUBLE_EQ(view->contentWidth(), visible - 28);
    EXPECT_EQ(view->content()->width(), visible);
    EXPECT_FALSE(view->horizontalScrollBar()->isVisible());

    const TimelineTrack* tracks[] = {view->sceneTrack(), view->overlayTrack(), view->textTrack(),
                                     view->audioTrack(), view->musicTrack()};
    const int heights[] = {54, 42, 42, 38, 34};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(tracks[i]->size(), QSize(static_cast<int>(visible) - 28, heights[i])) << i;
    ASSERT_NE(view->overlayTrack()->prompt(), nullptr);
    EXPECT_TRUE(view->overlayTrack()->prompt()->isVisible());
    EXPECT_EQ(view->overlayTrack()->prompt()->text(),
              QStringLiteral("Add B-roll, a logo or picture-in-picture"));
    // Only the overlay and audio tracks get a prompt, placed at (10, 8) inside the track; the
    // other three have none.
    EXPECT_EQ(view->overlayTrack()->prompt()->pos(), QPoint(10, 8));
    ASSERT_NE(view->audioTrack()->prompt(), nullptr);
    EXPECT_TRUE(view->audioTrack()->prompt()->isVisible());
    EXPECT_EQ(view->audioTrack()->prompt()->text(),
              QStringLiteral("Add dialogue, sound effects or voice-over"));
    EXPECT_EQ(view->sceneTrack()->prompt(), nullptr);
    EXPECT_EQ(view->textTrack()->prompt(), nullptr);
    EXPECT_EQ(view->musicTrack()->prompt(), nullptr);
}

TEST_F(TimelineContent, ResizingFollowsTheVisibleWidthButNeverZooms) {
    FramblyProject project;
    project.scenes = {editor::test::video(3)};
    setProject(project);
    // The widths grow, shrink and grow back. The content follows the viewport each time, while the
    // scale stays 72 and is never changed to fit.
    for (const int width : {1300, 700, 1000}) {
        view->resize(width, 600);
        settle();
        EXPECT_EQ(state.timelineViewportWidth(), view->viewport()->width()) << width;
        EXPECT_DOUBLE_EQ(view->contentWidth(), view->viewport()->width() - 28) << width;
        EXPECT_EQ(model->playback().timelineScale(), 72) << width;
    }
}

// Clips stay the same widgets while the project changes under them: a drag
// keeps its origin and grab, and a clip's own command may remove its item.
TEST_F(TimelineContent, ClipsAreKeptByIdentifierThroughChangesAndLiveDrags) {
    const FramblyProject project = everyKind();
    setProject(project);
    const std::vector<QWidget*> before = everyClip(*view, project);
    ASSERT_EQ(std::count(before.begin(), before.end(), nullptr), 0);
    int destroyed = 0;
    // Goes before `destroyed` does, and with it the connections: the view
    // and its clips outlive this test's body.
    QObject counting;
    for (QWidget* clip : before)
        QObject::connect(clip, &QObject::destroyed, &counting, [&destroyed] { ++destroyed; });

    // A committed change that moves one clip.
    editProject([](FramblyProject& p) { p.texts[2].start = 7; });
    EXPECT_EQ(everyClip(*view, project), before);
    // Moving the last text to 7 s only moves it, to 7 × 72 = 504, and keeps every widget.
    EXPECT_EQ(view->textClip(project.texts[2].id)->x(), 7 * 72);

    // A drag: live writes of the project, one per pointer move, with the
    // selection and zoom changing on the way.
    model->selection().selectAudio(project.audioClips[1].id);
    // Ten writes move the clip from 5.1 s to 6.0 s. Each write must keep every widget, so a drag
    // that holds on to a clip never loses it.
    for (int step = 1; step <= 10; ++step) {
        editProject([step](FramblyProject& p) { p.audioClips[1].start = 5 + step * 0.1; });
        ASSERT_EQ(everyClip(*view, project), before) << step;
    }
    model->playback().timelineScale.set(90);
    settle();
    EXPECT_EQ(everyClip(*view, project), before);
    // After the scale changes to 90, the clip at 6 s lies at 6 × 90 = 540.
    EXPECT_EQ(view->audioClip(project.audioClips[1].id)->x(), 6 * 90);
    // Deferred deletes are flushed so that any deleteLater on a clip would already show in
    // destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(destroyed, 0);
}

TEST_F(TimelineContent, OnlyTheClipsOfAddedOrRemovedItemsComeAndGo) {
    const FramblyProject project = everyKind();
    setProject(project);
    const std::vector<QWidget*> before = everyClip(*view, project);

    const TextOverlay added = textBlock(4, 1, "Added");
    editProject([&](FramblyProject& p) { p.texts.push_back(added); });
    // Adding a text must not replace any existing clip widget; only the new one appears.
    EXPECT_EQ(everyClip(*view, project), before);
    ASSERT_NE(view->textClip(added.id), nullptr);

    // The removed item's clip hides at once and is deleted only once control
    // is back in the event loop.
    QPointer<TextTimelineClip> removed = view->textClip(project.texts[0].id);
    editableDocument(*model).project.edit([](FramblyProject& p) { p.texts.erase(p.texts.begin()); });
    // Runs the pending layout directly, without the event loop, so the clip's state is seen before
    // any deferred delete.
    view->layOutPendingChanges();
    ASSERT_FALSE(removed.isNull());
    EXPECT_FALSE(removed->isVisible());
    EXPECT_EQ(view->textClip(project.texts[0].id), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(removed.isNull());
    // before[5] is the clip of texts[1], which now comes first in the list; it is still the same
    // widget.
    EXPECT_EQ(view->textClip(project.texts[1].id), before[5]);
    EXPECT_NE(view->textClip(added.id), nullptr);
}

TEST_F(TimelineContent, ClipInputsFollowTheAnalysisAndTheSelection) {
    const FramblyProject project = everyKind();
    setProject(project);
    const Uuid scene = project.scenes[0].id;
    const std::vector<float> bins(320, 0.5f);
    const QByteArray png("png");

    // Scene waveforms, filmstrips and thumbnails are keyed by the scene's id; an overlay's
    // thumbnail by its scene's id; audio waveforms by the audio clip's id. Any item without an
    // entry gets empty inputs.
    model->analysis().sceneWaveforms.set({{scene, {bins}}});
    model->analysis().thumbnails.set({{scene, png}, {project.overlays[0].scene.id, png}});
    model->analysis().sceneFilmstrips.set({{scene, {png, png}}});
    model->analysis().audioWaveforms.set({{project.audioClips[0].id, {bins}}});
    model->analysis().musicWaveform.set({bins});
    settle();
    EXPECT_EQ(view->sceneClip(scene)->inputs().waveformSamples, bins);
    EXPECT_EQ(view->sceneClip(scene)->inputs().thumbnailData, png);
    EXPECT_EQ(view->sceneClip(scene)->inputs().filmstripData.size(), 2u);
    EXPECT_TRUE(view->sceneClip(project.scenes[1].id)->inputs().waveformSamples.empty());
    EXPECT_EQ(view->overlayClip(project.overlays[0].id)->inputs().thumbnailData, png);
    EXPECT_EQ(view->audioClip(project.audioClips[0].id)->inputs().samples, bins);
    EXPECT_TRUE(view->audioClip(project.audioClips[1].id)->inputs().samples.empty());
    EXPECT_EQ(view->musicClip()->inputs().samples, bins);

    // Selection holds one item across kinds: choosing a text deselects the overlay, and choosing
    // an audio clip deselects the text.
    model->selection().selectOverlay(project.overlays[0].id);
    settle();
    EXPECT_TRUE(view->overlayClip(project.overlays[0].id)->inputs().selected);
    model->selection().selectText(project.texts[1].id);
    settle();
    EXPECT_FALSE(view->overlayClip(project.overlays[0].id)->inputs().selected);
    EXPECT_TRUE(view->textClip(project.texts[1].id)->inputs().selected);
    EXPECT_FALSE(view->textClip(project.texts[0].id)->inputs().selected);
    model->selection().selectAudio(project.audioClips[0].id);
    settle();
    EXPECT_TRUE(view->audioClip(project.audioClips[0].id)->inputs().selected);
    EXPECT_FALSE(view->textClip(project.texts[1].id)->inputs().selected);
}

// A result that names its items reaches their clips at once, before any
// layout runs, and leaves the other clips as they were; a cache written
// anew as a whole waits for the layout.
TEST_F(TimelineContent, ResultsThatNameTheirItemsReachOnlyThoseClipsAtOnce) {
    const FramblyProject project = everyKind();
    setProject(project);
    const Uuid first = project.scenes[0].id;
    const Uuid second = project.scenes[1].id;
    const std::vector<float> bins(320, 0.5f);
    const editor::Picture png(QByteArray("png"));
    editor::MediaAnalysis& analysis = model->analysis();

    // put, and later erase, update only the named clips at once, with no settle in between.
    analysis.thumbnails.put(second, png);
    EXPECT_EQ(view->sceneClip(second)->inputs().thumbnailData, png);
    // An absent thumbnail reads as false, which is how "no picture" is checked.
    EXPECT_FALSE(view->sceneClip(first)->inputs().thumbnailData);
    analysis.sceneFilmstrips.put({{first, {png, png}}});
    EXPECT_EQ(view->sceneClip(first)->inputs().filmstripData.size(), 2u);
    EXPECT_TRUE(view->sceneClip(second)->inputs().filmstripData.empty());
    analysis.sceneWaveforms.put(first, editor::SoundShape{bins, 0.5F});
    EXPECT_EQ(view->sceneClip(first)->inputs().waveformSamples, bins);
    EXPECT_TRUE(view->sceneClip(second)->inputs().waveformSamples.empty());
    analysis.thumbnails.put(project.overlays[0].scene.id, png);
    EXPECT_EQ(view->overlayClip(project.overlays[0].id)->inputs().thumbnailData, png);
    analysis.audioWaveforms.put(project.audioClips[1].id, editor::SoundShape{bins, 0.5F});
    EXPECT_EQ(view->audioClip(project.audioClips[1].id)->inputs().samples, bins);
    EXPECT_TRUE(view->audioClip(project.audioClips[0].id)->inputs().samples.empty());
    analysis.sceneWaveforms.erase(first);
    EXPECT_TRUE(view->sceneClip(first)->inputs().waveformSamples.empty());

    // Replacing the whole cache leaves the old picture on the clips until the layout runs; after
    // settle every thumbnail is gone.
    analysis.thumbnails.set({});
    EXPECT_EQ(view->sceneClip(second)->inputs().thumbnailData, png);
    settle();
    EXPECT_FALSE(view->sceneClip(second)->inputs().thumbnailData);
    EXPECT_FALSE(view->overlayClip(project.overlays[0].id)->inputs().thumbnailData);
}

TEST_F(TimelineContent, SceneTrackShowsADashedOutlineWhileFilesHover) {
    setProject(twoScenesWithADissolve());
    EXPECT_FALSE(view->sceneTrack()->isDropOutlined());
    state.isSceneDropTargeted.set(true);
    EXPECT_TRUE(view->sceneTrack()->isDropOutlined());
    const TrackDropOutline* outline = view->sceneTrack()->dropOutline();
    ASSERT_NE(outline, nullptr);
    // The outline covers the whole track and lets mouse events through to the clips beneath it.
    EXPECT_EQ(outline->geometry(), view->sceneTrack()->rect());
    EXPECT_TRUE(outline->testAttribute(Qt::WA_TransparentForMouseEvents));
    // As the last child it is painted above every clip.
    EXPECT_EQ(stackingIndex(outline), view->sceneTrack()->children().size() - 1);

    // Dashes of 6 points and gaps of 4 along the top edge, from the rounded
    // end on (7 points in), right of the clips.
    const QImage picture = testing::grabPicture(view->sceneTrack());
    const QColor accent = accentColor(view->palette());
    // Row 1 is sampled. Dashes are 6 and gaps 4, a period of 10, so offsets 1 and 5 land in a dash
    // and 7 and 9 in a gap. 617 is ten periods after 517, which gives the same pattern at +2 and
    // +8.
    for (const int x : {517 + 1, 517 + 5, 617 + 2})
        EXPECT_TRUE(testing::isNear(testing::pixelAt(picture, {x, 1}), accent, 40)) << x;
    for (const int x : {517 + 7, 517 + 9, 617 + 8})
        EXPECT_FALSE(testing::isNear(testing::pixelAt(picture, {x, 1}), accent, 40)) << x;

    // A layout keeps it above the clips.
    model->selection().setSceneSelection({model->document().project().scenes[0].id}, std::nullopt);
    settle();
    EXPECT_EQ(stackingIndex(outline), view->sceneTrack()->children().size() - 1);
    state.isSceneDropTargeted.set(false);
    EXPECT_FALSE(view->sceneTrack()->isDropOutlined());
}

// A corrupt or enormous duration must neither crash nor hang the layout or
// the painting.
TEST_F(TimelineContent, AnEnormousDurationGivesABoundedContentThatStillPaints) {
    FramblyProject project;
    project.scenes = {editor::test::video(1e300), editor::test::video(4)};
    project.audioClips = {audioClip(2, 1e300)};
    MusicTrack music;
    music.path = "/media/bed.mp3";
    music.sourceDuration = 3;
    project.music = music;
    setProject(project);
    model->analysis().musicWaveform.set({std::vector<float>(320, 0.7f)});
    model->analysis().audioWaveforms.set({{project.audioClips[0].id, {std::vector<float>(320, 0.4f)}}});
    settle();

    // A 1e300-second scene is clamped to maximumContentWidth, and the content widget stays within
    // QWIDGETSIZE_MAX.
    EXPECT_DOUBLE_EQ(view->contentWidth(), TimelineGeometry::maximumContentWidth);
    EXPECT_LE(view->content()->width(), QWIDGETSIZE_MAX);
    // The test expects the music clip to be exactly the clamped width.
    EXPECT_EQ(view->musicClip()->width(), static_cast<int>(TimelineGeometry::maximumContentWidth));
    for (const bool atEnd : {false, true}) {
        // Painting is checked at both ends of the scroll range, since each end draws different
        // clips over a huge width.
        view->horizontalScrollBar()->setValue(atEnd ? view->horizontalScrollBar()->maximum() : 0);
        const QImage picture = testing::grabPicture(view.get());
        EXPECT_FALSE(picture.isNull()) << atEnd;
    }
}

} // namespace
} // namespace norvo::ui::test
