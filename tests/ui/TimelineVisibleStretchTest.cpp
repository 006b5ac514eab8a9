// A long project on the timeline: only the stretch in sight has clip
// widgets, scrolling brings the right ones, a gesture keeps its clip, and a
// new selection redraws only the clips whose mark changed.

#include "core/project/Timeline.h"
#include "support/ui/Mouse.h"
#include "ui/TimelineViewFixture.h"
#include "ui/timeline/SceneTimelineClip.h"
#include "ui/timeline/TextTimelineClip.h"
#include "ui/timeline/TimelineGeometry.h"
#include "ui/timeline/TimelineScrubSurface.h"
#include "ui/timeline/TimelineTrack.h"
#include "ui/timeline/TimelineTransitionControl.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPointer>
#include <QScrollBar>

#include <map>
#include <set>

namespace norvo::ui::test {
namespace {

constexpr int sceneCount = 1000;
constexpr double sceneSeconds = 2;

// A thousand 2-second scenes and a text block every tenth scene.
FramblyProject longProject() {
    FramblyProject project;
    for (int i = 0; i < sceneCount; ++i)
        project.scenes.push_back(videoNamed(sceneSeconds, "/media/scene" + std::to_string(i) + ".mov"));
    for (int i = 0; i < sceneCount; i += 10)
        project.texts.push_back(textBlock(i * sceneSeconds, sceneSeconds));
    return project;
}

// Counts the paint events each watched widget gets.
class PaintCounter final : public QObject {
public:
    void watch(QWidget* widget) { widget->installEventFilter(this); }
    std::map<const QObject*, int> painted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++painted[watched];
        return false;
    }
};

class TimelineVisibleStretch : public TimelineViewTest {
protected:
    TimelineVisibleStretch() {
        setProject(longProject());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    const FramblyProject& project() const { return model->document().project(); }

    void scrollTo(int value) {
        view->horizontalScrollBar()->setValue(value);
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The stretch of the scene track in sight, in its own coordinates.
    std::pair<int, int> visibleStretch() const {
        const int left = view->horizontalScrollBar()->value() - view->sceneTrack()->x();
        return {left, left + view->viewport()->width()};
    }

    // The scenes whose clips reach into the stretch in sight.
    std::vector<std::size_t> scenesInSight() const {
        const auto [left, right] = visibleStretch();
        const double scale = model->playback().timelineScale();
        std::vector<std::size_t> seen;
        const std::vector<ScenePlacement> placements = Timeline::placements(project().scenes);
        for (std::size_t i = 0; i < placements.size(); ++i) {
            const TimelineGeometry::ClipFrame frame = TimelineGeometry::sceneClip(placements[i], scale).frame;
            if (frame.x < right && frame.x + frame.width > left) seen.push_back(i);
        }
        return seen;
    }

    // How many of the track's children are of the kind (and show, when
    // `shownOnly`). Clips have no meta-object of their own: they are told by
    // their C++ type.
    template <class Clip> static int childrenOf(const QWidget* track, bool shownOnly = true) {
        int count = 0;
        for (const QObject* child : track->children())
            if (const auto* clip = dynamic_cast<const Clip*>(child);
                clip && (!shownOnly || clip->isVisible()))
                ++count;
        return count;
    }
    template <class Clip> static std::vector<Clip*> clipsOf(const QWidget* track) {
        std::vector<Clip*> clips;
        for (QObject* child : track->children())
            if (auto* clip = dynamic_cast<Clip*>(child)) clips.push_back(clip);
        return clips;
    }
};

// Wherever the view is scrolled, every scene in sight has its clip where its
// time is, and the track holds clips for no more than the stretch in sight
// and its margins: about fifteen scenes of a thousand.
TEST_F(TimelineVisibleStretch, OnlyTheStretchInSightHasClipsWhereverItIsScrolled) {
    QScrollBar* bar = view->horizontalScrollBar();
    const double scale = model->playback().timelineScale();
    const int sceneWidth = static_cast<int>(sceneSeconds * scale);
    // In sight and half a view either side, at least 400 points.
    const int realisedWidth = view->viewport()->width() + 2 * std::max(view->viewport()->width() / 2, 400);
    const int mostClips = realisedWidth / sceneWidth + 2;
    const struct {
        const char* place;
        int value;
    } cases[] = {
        {"start", 0},
        {"one scene on", sceneWidth},
        {"a third", bar->maximum() / 3},
        {"back near the start", 2 * sceneWidth},
        {"the end", bar->maximum()},
        {"just before the end", bar->maximum() - 3 * sceneWidth / 2},
    };
    for (const auto& step : cases) {
        scrollTo(step.value);
        const std::vector<std::size_t> seen = scenesInSight();
        ASSERT_FALSE(seen.empty()) << step.place;
        for (const std::size_t i : seen) {
            const Scene& scene = project().scenes[i];
            const SceneTimelineClip* clip = view->sceneClip(scene.id);
            ASSERT_NE(clip, nullptr) << step.place << " scene " << i;
            EXPECT_TRUE(clip->isVisible()) << step.place << " scene " << i;
            EXPECT_EQ(clip->x(), static_cast<int>(i) * sceneWidth) << step.place << " scene " << i;
            EXPECT_EQ(clip->inputs().scene.id, scene.id) << step.place << " scene " << i;
            if (i > 0) {
                EXPECT_NE(view->transitionControl(scene.id), nullptr) << step.place << " scene " << i;
            }
            if (i % 10 == 0) {
                const TextTimelineClip* text = view->textClip(project().texts[i / 10].id);
                ASSERT_NE(text, nullptr) << step.place << " text of scene " << i;
                EXPECT_EQ(text->x(), static_cast<int>(i) * sceneWidth) << step.place;
            }
        }
        const int scenes = childrenOf<SceneTimelineClip>(view->sceneTrack());
        EXPECT_GE(scenes, static_cast<int>(seen.size())) << step.place;
        EXPECT_LE(scenes, mostClips) << step.place;
        EXPECT_LE(childrenOf<TimelineTransitionControl>(view->sceneTrack()), mostClips) << step.place;
        EXPECT_LE(childrenOf<TextTimelineClip>(view->textTrack()), mostClips / 10 + 2) << step.place;
        // Clips that left the stretch are gone, not merely hidden.
        EXPECT_LE(childrenOf<SceneTimelineClip>(view->sceneTrack(), false), mostClips) << step.place;
        const std::size_t far = seen.front() > sceneCount / 2 ? 0 : sceneCount - 1;
        EXPECT_EQ(view->sceneClip(project().scenes[far].id), nullptr) << step.place;
    }
}

// A clip being scrubbed stays the same widget however far the view scrolls
// away; released, it goes once its scene is out of reach.
TEST_F(TimelineVisibleStretch, AClipInTheMiddleOfAGestureStaysUntilReleased) {
    const Uuid id = project().scenes[1].id;
    QPointer<SceneTimelineClip> clip = view->sceneClip(id);
    ASSERT_FALSE(clip.isNull());
    QWidget* track = view->sceneTrack();
    const QPoint body = clip->mapTo(track, clip->rect().center());
    testing::pressMouse(track, body, Qt::LeftButton);
    testing::moveMouse(track, body - QPoint(6, 0), Qt::LeftButton);
    ASSERT_TRUE(clip->scrubSurface()->isTracking());

    scrollTo(view->horizontalScrollBar()->maximum());
    ASSERT_FALSE(clip.isNull());
    EXPECT_EQ(view->sceneClip(id), clip.data());
    EXPECT_EQ(view->sceneClip(project().scenes[0].id), nullptr);

    testing::releaseMouse(track, body - QPoint(12, 0), Qt::LeftButton);
    EXPECT_FALSE(clip.isNull() || clip->scrubSurface()->isTracking());
    settle();
    scrollTo(view->horizontalScrollBar()->maximum() / 2);
    EXPECT_TRUE(clip.isNull());
    EXPECT_EQ(view->sceneClip(id), nullptr);
}

// A transition control with the keyboard focus stays, scrolled however far
// away, until the focus leaves it.
TEST_F(TimelineVisibleStretch, AControlWithTheKeyboardFocusStaysUntilItLeaves) {
    const Uuid id = project().scenes[2].id;
    QPointer<TimelineTransitionControl> control = view->transitionControl(id);
    ASSERT_FALSE(control.isNull());
    QApplication::setActiveWindow(view.get());
    control->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(control->hasFocus());

    scrollTo(view->horizontalScrollBar()->maximum());
    ASSERT_FALSE(control.isNull());
    EXPECT_EQ(view->transitionControl(id), control.data());
    EXPECT_EQ(view->sceneClip(id), nullptr);

    view->setFocus(Qt::OtherFocusReason);
    scrollTo(view->horizontalScrollBar()->maximum() / 2);
    EXPECT_TRUE(control.isNull());
}

// A new selection redraws the clips whose mark changed and no other scene
// clip; a scene selected out of sight shows its mark once scrolled to.
TEST_F(TimelineVisibleStretch, ANewSelectionRedrawsOnlyTheClipsWhoseMarkChanged) {
    using Indices = std::set<std::size_t>;
    const auto ids = [&](const Indices& indices) {
        std::set<Uuid> set;
        for (const std::size_t i : indices)
            set.insert(project().scenes[i].id);
        return set;
    };
    std::map<Uuid, std::size_t> indexOf;
    for (std::size_t i = 0; i < project().scenes.size(); ++i)
        indexOf.emplace(project().scenes[i].id, i);
    const struct {
        const char* change;
        Indices from;
        Indices to;
        Indices redrawn;
    } cases[] = {
        {"one selected", {}, {3}, {3}},      {"another instead", {3}, {5}, {3, 5}},
        {"one added", {3}, {3, 4}, {4}},     {"one of two dropped", {3, 4}, {4}, {3}},
        {"all cleared", {2, 4}, {}, {2, 4}}, {"one out of sight added", {2}, {2, 900}, {}},
    };
    for (const auto& step : cases) {
        model->selection().setSceneSelection(ids(step.from), std::nullopt);
        settle();
        PaintCounter paints;
        for (SceneTimelineClip* clip : clipsOf<SceneTimelineClip>(view->sceneTrack()))
            paints.watch(clip);
        model->selection().setSceneSelection(ids(step.to), std::nullopt);
        settle();
        Indices redrawn;
        for (const auto& [clip, count] : paints.painted)
            if (count > 0)
                redrawn.insert(indexOf.at(static_cast<const SceneTimelineClip*>(clip)->inputs().scene.id));
        EXPECT_EQ(redrawn, step.redrawn) << step.change;
        for (SceneTimelineClip* clip : clipsOf<SceneTimelineClip>(view->sceneTrack()))
            EXPECT_EQ(clip->inputs().selected, step.to.contains(indexOf.at(clip->inputs().scene.id)))
                << step.change;
    }
    // The selected clips lie above the others, and the transition controls
    // above them all.
    const SceneTimelineClip* selected = view->sceneClip(project().scenes[2].id);
    for (const std::size_t i : {1, 3})
        EXPECT_GT(stackingIndex(selected), stackingIndex(view->sceneClip(project().scenes[i].id))) << i;
    EXPECT_GT(stackingIndex(view->transitionControl(project().scenes[3].id)), stackingIndex(selected));

    scrollTo(static_cast<int>(900 * sceneSeconds * model->playback().timelineScale()));
    ASSERT_NE(view->sceneClip(project().scenes[900].id), nullptr);
    EXPECT_TRUE(view->sceneClip(project().scenes[900].id)->inputs().selected);
    EXPECT_FALSE(view->sceneClip(project().scenes[901].id)->inputs().selected);
}

} // namespace
} // namespace norvo::ui::test
