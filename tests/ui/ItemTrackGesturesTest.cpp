// The overlay, text, audio and music tracks with the commands the
// application gives their clips: selecting and revealing, moves and their
// snapping, text resizes, overlay and audio trims, one undo step per drag,
// and the items' menus.

#include "editor/EditableDocument.h"
#include "editor/JobHandles.h"
#include "support/ui/Mouse.h"
#include "ui/ItemKinds.h"
#include "ui/TimelineViewFixture.h"
#include "ui/timeline/AudioTimelineClip.h"
#include "ui/timeline/ClipTrimHandle.h"
#include "ui/timeline/ItemMenu.h"
#include "ui/timeline/ItemTrackCommands.h"
#include "ui/timeline/MusicTimelineClip.h"
#include "ui/timeline/OverlayTimelineClip.h"
#include "ui/timeline/TextTimelineClip.h"

#include <QContextMenuEvent>
#include <QPointer>

#include <cmath>
#include <functional>

namespace norvo::ui::test {
namespace {

// Three 4 s scenes (boundaries at 0, 4, 8 and 12 s) and one item of each
// kind starting at 1 s: an overlay and a text block of 2 s, a 2 s audio
// clip and a 20 s music bed.
class ItemTrackGestures : public ::testing::Test {
protected:
    ItemTrackGestures() {
        testing::ensureWidgetApplication();
        environment.settle();
        view = std::make_unique<TimelineView>(*model, state);
        view->resize(1000, 600);
        view->show();
        FramblyProject project = editor::AppModel::emptyProject();
        project.scenes = {videoNamed(4, "/s1"), videoNamed(4, "/s2"), videoNamed(4, "/s3")};
        project.overlays = {overlay(1, 2)};
        project.texts = {textBlock(1, 2)};
        project.audioClips = {audioClip(1, 2)};
        project.music = MusicTrack{.path = "/media/bed.mp3", .sourceDuration = 20, .start = 1};
        setProject(project);
    }

    void setProject(const FramblyProject& project) {
        editableDocument(*model).project.set(project);
        editableDocument(*model).history().reset(project);
        settle();
    }
    void settle() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    const FramblyProject& project() const { return model->document().project(); }
    std::size_t undoSteps() const { return model->document().history().undoProjects().size(); }

    QWidget* clip(ItemKind kind) const {
        switch (kind) {
        case ItemKind::overlay:
            return view->overlayClip(project().overlays[0].id);
        case ItemKind::text:
            return view->textClip(project().texts[0].id);
        case ItemKind::audio:
            return view->audioClip(project().audioClips[0].id);
        case ItemKind::music:
            return view->musicClip();
        }
        return nullptr;
    }
    // The item's start on the timeline.
    double start(ItemKind kind) const {
        switch (kind) {
        case ItemKind::overlay:
            return project().overlays[0].start;
        case ItemKind::text:
            return project().texts[0].start;
        case ItemKind::audio:
            return project().audioClips[0].start;
        case ItemKind::music:
            return project().music->start;
        }
        return 0;
    }
    // Where a body drag of the item's clip takes hold, in the timeline's
    // content.
    QPoint bodyPoint(ItemKind kind) const {
        QWidget* area = clip(kind);
        if (kind == ItemKind::text) area = view->textClip(project().texts[0].id)->labelRegion();
        // The music's long clip runs out of sight: it is held near its start.
        const QPoint inside =
            kind == ItemKind::music ? QPoint(40, area->height() / 2) : area->rect().center();
        return area->mapTo(view->content(), inside);
    }
    static QPoint gripPoint(ClipTrimHandle* grip, QWidget* content) {
        return grip->mapTo(content, grip->rect().center());
    }

    // A left-button drag in the timeline's content from `from` through each
    // horizontal travel of `steps`, settling after every move; `whileDragging`
    // looks at the last live state before the release.
    void drag(QPoint from, const std::vector<int>& steps, const std::function<void()>& whileDragging = {}) {
        QWidget* content = view->content();
        testing::pressMouse(content, from, Qt::LeftButton);
        for (const int dx : steps) {
            testing::moveMouse(content, from + QPoint(dx, 0), Qt::LeftButton);
            settle();
        }
        if (whileDragging) whileDragging();
        testing::releaseMouse(content, from + QPoint(steps.back(), 0), Qt::LeftButton);
        settle();
    }
    void click(QPoint at) {
        testing::clickMouse(view->content(), at);
        settle();
    }
    ItemMenu* openMenu(QWidget* clipWidget) {
        const QPoint inside = clipWidget->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, inside, clipWidget->mapToGlobal(inside));
        QCoreApplication::sendEvent(clipWidget, &event);
        return view->itemMenu();
    }

    editor::testing::TestEnvironment environment;
    std::unique_ptr<editor::AppModel> model = environment.makeModel();
    ContentViewState state;
    std::unique_ptr<TimelineView> view;
};

// Each kind dragged from 1 s so that it comes near the boundary at 4 s:
// the text block's end (it runs 1 … 3 s), the others' start. Text snaps
// only where it is released, audio and music while they move, overlays
// never; nothing snaps with snapping off or farther than 8 points.
TEST_F(ItemTrackGestures, MovesSnapAsTheirKindSaysWithinEightPoints) {
    struct Case {
        ItemKind kind;
        double scale;
        bool snapping;
        int travel; // points
        bool snapsLive;
        std::optional<double> snappedStart; // where the release puts it, if it snaps
    };
    // At 72 points a second the tolerance is 8/72 s: 69 points bring the
    // text's end 0.042 s short of 4 s, 211 points the others' start 0.069 s
    // short of it. At 240 it is 1/30 s: 228 and 703 points stop 0.05 and
    // 0.071 s short, too far; 234 and 714 points stop 0.025 s short.
    const Case cases[] = {
        {ItemKind::text, 72, true, 69, false, 2},
        {ItemKind::text, 72, false, 69, false, std::nullopt},
        {ItemKind::audio, 72, true, 211, true, 4},
        {ItemKind::audio, 72, false, 211, false, std::nullopt},
        {ItemKind::music, 72, true, 211, true, 4},
        {ItemKind::music, 72, false, 211, false, std::nullopt},
        {ItemKind::overlay, 72, true, 211, false, std::nullopt},
        {ItemKind::overlay, 72, false, 211, false, std::nullopt},
        {ItemKind::text, 240, true, 228, false, std::nullopt},
        {ItemKind::text, 240, true, 234, false, 2},
        {ItemKind::audio, 240, true, 703, false, std::nullopt},
        {ItemKind::audio, 240, true, 714, true, 4},
        {ItemKind::music, 240, true, 714, true, 4},
    };
    const FramblyProject original = project();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(nameOf(c.kind)) + " at " + std::to_string(c.scale) +
                     (c.snapping ? " snapping" : " free") + " by " + std::to_string(c.travel));
        setProject(original);
        model->playback().timelineScale.set(c.scale);
        model->settings().snappingEnabled.set(c.snapping);
        settle();
        const double followed = 1 + c.travel / c.scale;
        double live = -1;
        drag(bodyPoint(c.kind), {c.travel / 3, c.travel}, [&] { live = start(c.kind); });
        EXPECT_NEAR(live, c.snapsLive ? *c.snappedStart : followed, 1e-9);
        EXPECT_NEAR(start(c.kind), c.snappedStart.value_or(followed), 1e-9);
    }
}

// A released text block snaps by its start or by its end, whichever moves
// it less. The block runs 3.95 s from 1 s, so both its edges can come near
// the boundaries at 4 and 8 s.
TEST_F(ItemTrackGestures, AReleasedTextSnapsByWhicheverEdgeMovesLess) {
    struct Case {
        const char* what;
        int travel; // points at 72 a second
        double released;
    };
    const Case cases[] = {
        {"start 0.028 s past 4 s, end 0.022 s short of 8 s", 218, 8 - 3.95},
        {"start 0.014 s short of 4 s, end 0.064 s short of 8 s", 215, 4},
        {"neither edge near a boundary", 69, 1 + 69 / 72.0},
    };
    FramblyProject original = project();
    original.texts[0].duration = 3.95;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setProject(original);
        model->settings().snappingEnabled.set(true);
        drag(bodyPoint(ItemKind::text), {c.travel});
        EXPECT_NEAR(project().texts[0].start, c.released, 1e-9);
    }
}

// Moves, the text resize and both trims: live reports write the project
// with no undo step and no build; the release commits once, building the
// preview for everything but text.
TEST_F(ItemTrackGestures, EveryDragIsOneUndoStepAndBuildsThePreviewUnlessItMovesText) {
    enum class Grip { body, leading, trailing };
    struct Case {
        const char* what;
        ItemKind kind;
        Grip grip;
        bool builds;
    };
    const Case cases[] = {
        {"overlay move", ItemKind::overlay, Grip::body, true},
        {"overlay head trim", ItemKind::overlay, Grip::leading, true},
        {"overlay tail trim", ItemKind::overlay, Grip::trailing, true},
        {"text move", ItemKind::text, Grip::body, false},
        {"text resize", ItemKind::text, Grip::trailing, false},
        {"audio move", ItemKind::audio, Grip::body, true},
        {"audio head trim", ItemKind::audio, Grip::leading, true},
        {"audio tail trim", ItemKind::audio, Grip::trailing, true},
        {"music move", ItemKind::music, Grip::body, true},
    };
    FramblyProject original = project();
    // Sources with room on both sides of their trims.
    original.overlays[0].scene.kind = MediaKind::video;
    original.overlays[0].scene.sourceDuration = 10;
    original.overlays[0].scene.trimStart = 2;
    original.audioClips[0].sourceDuration = 10;
    original.audioClips[0].trimStart = 2;
    original.audioClips[0].trimEnd = 6;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setProject(original);
        model->settings().snappingEnabled.set(false);
        const std::optional<editor::JobHandle> before = model->preview().previewTask();
        QPoint from = bodyPoint(c.kind);
        if (c.grip != Grip::body) {
            QWidget* widget = clip(c.kind);
            ClipTrimHandle* grip = nullptr;
            if (auto* overlayClip = dynamic_cast<OverlayTimelineClip*>(widget))
                grip = overlayClip->grip(c.grip == Grip::leading);
            if (auto* audio = dynamic_cast<AudioTimelineClip*>(widget))
                grip = audio->grip(c.grip == Grip::leading);
            if (auto* text = dynamic_cast<TextTimelineClip*>(widget)) grip = text->durationGrip();
            ASSERT_NE(grip, nullptr);
            from = gripPoint(grip, view->content());
        }
        bool changedLive = false;
        drag(from, {12, 24, 36}, [&] {
            changedLive = !(project() == original);
            EXPECT_EQ(undoSteps(), 0u);
            EXPECT_EQ(model->preview().previewTask(), before);
        });
        EXPECT_TRUE(changedLive);
        EXPECT_EQ(undoSteps(), 1u);
        if (c.builds)
            EXPECT_TRUE(editor::test::restarted(before, model->preview().previewTask()));
        else
            EXPECT_EQ(model->preview().previewTask(), before);
        const FramblyProject dragged = project();
        model->undo();
        settle();
        EXPECT_EQ(project().overlays, original.overlays);
        EXPECT_EQ(project().texts, original.texts);
        EXPECT_EQ(project().audioClips, original.audioClips);
        EXPECT_EQ(project().music, original.music);
        EXPECT_FALSE(project() == dragged);
    }
}

// The audio trim's rules, report by report: `delta` seconds of travel from
// the clip's trims and start when the drag began.
TEST_F(ItemTrackGestures, AudioTrimsKeepTheSoundInPlaceAndFiftyMillisecondsOfSource) {
    struct Case {
        const char* what;
        bool leading;
        double delta;
        double start0, trimStart0, trimEnd0, rate;
        double start, trimStart, trimEnd;
    };
    const Case cases[] = {
        {"head at 0 dragged left", true, -0.5, 0, 1, 0, 1, 0, 1, 0},
        {"head dragged left into its trim", true, -0.5, 2, 1, 0, 1, 1.5, 0.5, 0},
        {"head dragged left past the source's start", true, -1, 2, 0.2, 0, 1, 1.8, 0, 0},
        {"head dragged right", true, 0.5, 2, 0, 0, 1, 2.5, 0.5, 0},
        {"head dragged right at double speed", true, 0.5, 2, 0, 0, 2, 2.5, 1, 0},
        {"head dragged far right", true, 10, 2, 0, 1, 1, 3.95, 1.95, 1},
        {"head dragged far left stops at 0", true, -5, 1, 3, 0, 1, 0, 2, 0},
        {"tail dragged far left", false, -10, 1, 0, 0, 1, 1, 0, 2.95},
        {"tail dragged left at double speed", false, -0.5, 1, 0, 0, 2, 1, 0, 1},
        {"tail dragged right out of its trim", false, 0.5, 1, 0, 1, 1, 1, 0, 0.5},
        {"tail dragged right past the source's end", false, 3, 1, 0, 1, 1, 1, 0, 0},
    };
    ItemTrackCommands commands(*model);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        editableDocument(*model).project.edit([&](FramblyProject& edited) {
            AudioClip& clip = edited.audioClips[0];
            clip.sourceDuration = 3;
            clip.start = c.start0;
            clip.trimStart = c.trimStart0;
            clip.trimEnd = c.trimEnd0;
            clip.playbackRate = c.rate;
        });
        const Uuid id = project().audioClips[0].id;
        commands.trimAudio(id, c.leading, c.delta, c.trimStart0, c.trimEnd0, c.start0, false);
        const AudioClip& clip = project().audioClips[0];
        EXPECT_NEAR(clip.start, c.start, 1e-9);
        EXPECT_NEAR(clip.trimStart, c.trimStart, 1e-9);
        EXPECT_NEAR(clip.trimEnd, c.trimEnd, 1e-9);
        EXPECT_GE(clip.window().span(), SourceWindow::shortestLength - 1e-9);
    }
}

// Through the grips: the head of a clip at 0 dragged left, and a tail
// dragged far left.
TEST_F(ItemTrackGestures, AudioGripsDraggedToTheirLimits) {
    editableDocument(*model).project.edit([](FramblyProject& edited) {
        AudioClip& clip = edited.audioClips[0];
        clip.start = 0;
        clip.sourceDuration = 3;
        clip.trimStart = 1;
    });
    editableDocument(*model).history().reset(project());
    settle();
    auto* audio = view->audioClip(project().audioClips[0].id);
    drag(gripPoint(audio->grip(true), view->content()), {-20, -40});
    EXPECT_EQ(project().audioClips[0].start, 0);
    EXPECT_EQ(project().audioClips[0].trimStart, 1);

    drag(gripPoint(audio->grip(false), view->content()), {-100, -400});
    EXPECT_NEAR(project().audioClips[0].trimEnd, 3 - 1 - 0.05, 1e-9);
    EXPECT_EQ(project().audioClips[0].start, 0);
}

// While an export runs, an overlay's edges stay where they are; an audio
// clip's still move, and so do moves.
TEST_F(ItemTrackGestures, DuringAnExportOverlayTrimsAreIgnoredAndAudioTrimsAreNot) {
    model->exportState().isExporting.set(true);
    const FramblyProject original = project();
    auto* overlayClip = view->overlayClip(project().overlays[0].id);
    auto* audio = view->audioClip(project().audioClips[0].id);
    drag(gripPoint(overlayClip->grip(false), view->content()), {-10, -36});
    EXPECT_EQ(project().overlays, original.overlays);
    drag(gripPoint(audio->grip(false), view->content()), {-10, -36});
    EXPECT_NEAR(project().audioClips[0].trimEnd, 0.5, 1e-9);
    drag(bodyPoint(ItemKind::overlay), {36, 72});
    EXPECT_NEAR(project().overlays[0].start, 2, 1e-9);
}

TEST_F(ItemTrackGestures, ClicksSelectAndRevealTheItemUnlessThePlayheadIsOnIt) {
    struct Case {
        const char* what;
        ItemKind kind;
        double playhead;
        double expected;
    };
    const Case cases[] = {
        {"text under the playhead", ItemKind::text, 2.5, 2.5},
        {"text at its very end", ItemKind::text, 3, 3},
        {"text elsewhere", ItemKind::text, 6, 1},
        {"overlay under the playhead", ItemKind::overlay, 1.5, 1.5},
        {"overlay elsewhere", ItemKind::overlay, 0.5, 1},
        // The audio clip plays 2 s of source at double speed: 1 … 2 s.
        {"audio under the playhead", ItemKind::audio, 1.9, 1.9},
        {"audio past its length at its rate", ItemKind::audio, 2.5, 1},
    };
    const FramblyProject original = project();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setProject(original);
        editableDocument(*model).project.edit(
            [](FramblyProject& edited) { edited.audioClips[0].playbackRate = 2; });
        model->selection().setSceneSelection({project().scenes[2].id}, project().scenes[2].id);
        model->playback().seek(c.playhead, std::nullopt, false);
        settle();
        click(bodyPoint(c.kind));
        EXPECT_NEAR(model->playback().playhead(), c.expected, 1e-9);
        const editor::Selection& selection = model->selection();
        EXPECT_TRUE(selection.selectedSceneIDs().empty());
        EXPECT_EQ(selection.selectedTextID().has_value(), c.kind == ItemKind::text);
        EXPECT_EQ(selection.selectedOverlayID().has_value(), c.kind == ItemKind::overlay);
        EXPECT_EQ(selection.selectedAudioID().has_value(), c.kind == ItemKind::audio);
    }
}

TEST_F(ItemTrackGestures, ClickingTheMusicClearsEverySelectionAndShowsItsInspectorWherever) {
    for (const ItemKind before : {ItemKind::text, ItemKind::overlay, ItemKind::audio}) {
        SCOPED_TRACE(nameOf(before));
        click(bodyPoint(before));
        model->selection().setSceneSelection({project().scenes[0].id, project().scenes[1].id},
                                             project().scenes[0].id);
        model->playback().seek(9, std::nullopt, false);
        settle();
        click(bodyPoint(ItemKind::music));
        const editor::Selection& selection = model->selection();
        EXPECT_FALSE(selection.selectedSceneID().has_value());
        EXPECT_TRUE(selection.selectedSceneIDs().empty());
        EXPECT_FALSE(selection.selectedTextID().has_value());
        EXPECT_FALSE(selection.selectedOverlayID().has_value());
        EXPECT_FALSE(selection.selectedAudioID().has_value());
        EXPECT_EQ(selection.inspector(), editor::Inspector::music);
        EXPECT_DOUBLE_EQ(model->playback().playhead(), 9);
    }
}

// The overlay runs 1 … 3 s; pieces shorter than 0.1 s are refused.
TEST_F(ItemTrackGestures, SplitIsEnabledWhenTheMenuOpensOnlyWhereThePlayheadCutsTheItemInTwo) {
    struct Case {
        const char* what;
        double playhead;
        bool loading;
        bool exporting;
        bool enabled;
    };
    const Case cases[] = {
        {"in the middle", 2, false, false, true},
        {"in the first 0.1 s", 1.05, false, false, false},
        {"just past the first 0.1 s", 1.11, false, false, true},
        {"in the last 0.1 s", 2.95, false, false, false},
        {"just before the last 0.1 s", 2.89, false, false, true},
        {"before the overlay", 0.5, false, false, false},
        {"while loading", 2, true, false, false},
        {"while exporting", 2, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model->playback().seek(c.playhead, std::nullopt, false);
        std::optional<editor::LoadingScope> loading;
        if (c.loading) loading = model->status().beginLoading();
        model->exportState().isExporting.set(c.exporting);
        settle();
        ItemMenu* menu = openMenu(view->overlayClip(project().overlays[0].id));
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->kind(), TimelineItemKind::overlay);
        EXPECT_EQ(menu->entry(QStringLiteral("Split at Playhead"))->isEnabled(), c.enabled);
        EXPECT_TRUE(menu->entry(QStringLiteral("Duplicate"))->isEnabled());
        EXPECT_TRUE(menu->entry(QStringLiteral("Remove Overlay"))->isEnabled());
        menu->close();
        settle();
    }
}

TEST_F(ItemTrackGestures, EachMenuSelectsItsItemAndActsOnIt) {
    struct Case {
        ItemKind kind;
        const char* remove;
    };
    const Case cases[] = {{ItemKind::overlay, "Remove Overlay"},
                          {ItemKind::text, "Remove Text"},
                          {ItemKind::audio, "Remove Audio"}};
    const FramblyProject original = project();
    const auto count = [this](ItemKind kind) {
        switch (kind) {
        case ItemKind::overlay:
            return project().overlays.size();
        case ItemKind::text:
            return project().texts.size();
        case ItemKind::audio:
            return project().audioClips.size();
        case ItemKind::music:
            break;
        }
        return std::size_t{0};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(nameOf(c.kind));
        setProject(original);
        model->playback().seek(2, std::nullopt, false);
        model->selection().setSceneSelection({project().scenes[0].id}, project().scenes[0].id);
        settle();

        openMenu(clip(c.kind))->entry(QStringLiteral("Split at Playhead"))->trigger();
        settle();
        EXPECT_EQ(count(c.kind), 2u);
        EXPECT_DOUBLE_EQ(model->playback().playhead(), 2) << "a menu's select does not reveal";
        EXPECT_TRUE(model->selection().selectedSceneIDs().empty());

        openMenu(clip(c.kind))->entry(QStringLiteral("Duplicate"))->trigger();
        settle();
        EXPECT_EQ(count(c.kind), 3u);

        const std::size_t steps = undoSteps();
        QPointer<QWidget> removed = clip(c.kind);
        ItemMenu* menu = openMenu(removed);
        const QPointer<ItemMenu> watched = menu;
        // Chosen as a user does, so the menu closes as it acts.
        testing::clickMouse(menu, menu->actionGeometry(menu->entry(QString::fromLatin1(c.remove))).center());
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(count(c.kind), 2u);
        EXPECT_EQ(undoSteps(), steps + 1);
        EXPECT_TRUE(removed.isNull()) << "the removed item's clip is gone";
        EXPECT_TRUE(watched.isNull()) << "the menu closed and went";
        // The view lays out what is left without touching the removed clip.
        view->layOutPendingChanges();
        settle();
    }
}

// The menu stays open while the project changes under it: an entry whose
// item went meanwhile changes nothing.
TEST_F(ItemTrackGestures, AMenuWhoseItemIsGoneDoesNothing) {
    ItemMenu* menu = openMenu(view->textClip(project().texts[0].id));
    ASSERT_NE(menu, nullptr);
    editableDocument(*model).project.edit([](FramblyProject& edited) { edited.texts.clear(); });
    settle();
    const FramblyProject before = project();
    for (const char* entry : {"Split at Playhead", "Duplicate", "Remove Text"})
        menu->entry(QString::fromLatin1(entry))->trigger();
    settle();
    EXPECT_EQ(project(), before);
    EXPECT_EQ(undoSteps(), 0u);
}

TEST_F(ItemTrackGestures, TheMusicHasNoMenu) {
    QWidget* music = clip(ItemKind::music);
    QContextMenuEvent event(QContextMenuEvent::Mouse, {10, 10}, music->mapToGlobal(QPoint(10, 10)));
    QCoreApplication::sendEvent(music, &event);
    EXPECT_EQ(view->itemMenu(), nullptr);
}

// An item removed while its clip is being dragged: the rest of the drag
// changes nothing and records nothing.
TEST_F(ItemTrackGestures, ADragWhoseItemIsRemovedMeanwhileDoesNothing) {
    const FramblyProject original = project();
    for (const ItemKind kind : {ItemKind::overlay, ItemKind::text, ItemKind::audio}) {
        SCOPED_TRACE(nameOf(kind));
        setProject(original);
        FramblyProject without = original;
        if (kind == ItemKind::overlay) without.overlays.clear();
        if (kind == ItemKind::text) without.texts.clear();
        if (kind == ItemKind::audio) without.audioClips.clear();
        QWidget* content = view->content();
        const QPoint from = bodyPoint(kind);
        testing::pressMouse(content, from, Qt::LeftButton);
        testing::moveMouse(content, from + QPoint(20, 0), Qt::LeftButton);
        editableDocument(*model).project.set(without);
        settle();
        testing::moveMouse(content, from + QPoint(40, 0), Qt::LeftButton);
        testing::releaseMouse(content, from + QPoint(40, 0), Qt::LeftButton);
        settle();
        EXPECT_EQ(project(), without);
        EXPECT_EQ(undoSteps(), 0u);
    }
}

} // namespace
} // namespace norvo::ui::test
