// The gestures of the overlay, text, audio and music clips: moves measured
// in the timeline's content while the clip moves under the pointer, when
// each kind selects, clicks against drags, grip deltas, trim origins, and
// drags cut short.

#include "ui/ItemClipBench.h"
#include "ui/TimelineViewFixture.h"
#include "ui/timeline/ClipTrimHandle.h"

#include <QMenu>

#include <gtest/gtest.h>

namespace norvo::ui::test {
namespace {

std::vector<Report> withoutSelects(std::vector<Report> reports) {
    std::erase(reports, selectReport());
    return reports;
}

class ItemClipGestures : public ::testing::Test {
protected:
    ItemClipBench bench;
};

TEST_F(ItemClipGestures, ABodyDragReportsFromItsOriginWhileTheClipMovesWithEveryReport) {
    for (const ItemKind kind : everyItemKind) {
        SCOPED_TRACE(nameOf(kind));
        const auto probe = bench.probe(kind);
        probe->follows = true;
        probe->show(2, true, 200);
        const QPoint from = bench.at(*probe, probe->bodyPoint());
        std::vector<int> steps;
        for (int dx = 10; dx <= 100; dx += 10)
            steps.push_back(dx);
        bench.dragRight(from, steps);

        std::vector<Report> expected;
        // The overlay and the music select at every move's first change;
        // the others are selected already.
        if (kind == ItemKind::overlay || kind == ItemKind::music) expected.push_back(selectReport());
        for (const int dx : steps)
            expected.push_back(moveReport(2 + dx / 50.0));
        expected.push_back(moveReport(2 + 100 / 50.0, true));
        EXPECT_EQ(probe->reports, expected);
        // The clip went along: from 2 s, 100 points.
        EXPECT_EQ(probe->widget()->x(), 100 + 100);
    }
}

// The timeline scrolls on under a still pointer: the drag goes on with the
// content, so the item stays under the pointer.
TEST_F(ItemClipGestures, ADragIsMeasuredInTheTimelinesContentAsItScrolls) {
    for (const ItemKind kind : everyItemKind) {
        SCOPED_TRACE(nameOf(kind));
        const auto probe = bench.probe(kind);
        probe->show(2, true, 200);
        QWidget* window = bench.window.window();
        const QPoint from = probe->widget()->mapTo(window, probe->bodyPoint());
        testing::pressMouse(window, from, Qt::LeftButton);
        testing::moveMouse(window, from + QPoint(20, 0), Qt::LeftButton);
        bench.content->move(bench.content->pos() - QPoint(30, 0));
        testing::moveMouse(window, from + QPoint(21, 0), Qt::LeftButton);
        testing::releaseMouse(window, from + QPoint(21, 0), Qt::LeftButton);
        bench.content->move(bench.content->pos() + QPoint(30, 0));
        EXPECT_EQ(withoutSelects(probe->reports),
                  (std::vector<Report>{moveReport(2.4), moveReport(2 + 51 / 50.0),
                                       moveReport(2 + 51 / 50.0, true)}));
    }
}

TEST_F(TimelineViewTest, ItemClipsMeasureTheirDragsInTheTimelinesContent) {
    FramblyProject project;
    project.scenes = {videoNamed(10, "/media/a.mov")};
    project.overlays = {overlay(1, 2)};
    project.texts = {textBlock(1, 2)};
    project.audioClips = {audioClip(1, 2)};
    project.music = MusicTrack{.path = "/media/bed.mp3", .sourceDuration = 10};
    setProject(project);
    const std::vector<QWidget*> clips = {view->overlayClip(project.overlays[0].id),
                                         view->textClip(project.texts[0].id),
                                         view->audioClip(project.audioClips[0].id), view->musicClip()};
    for (QWidget* clip : clips) {
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(timelineSpaceOf(clip), view->content());
    }
}

// Which gestures select, and when: always before the first report of the
// gesture, once per gesture.
TEST_F(ItemClipGestures, EachKindSelectsAtTheFirstChangeOfTheGesturesItsRulesName) {
    enum class Gesture { move, leadingGrip, trailingGrip };
    struct Case {
        ItemKind kind;
        bool selected;
        Gesture gesture;
        bool selects;
    };
    const Case cases[] = {
        {ItemKind::overlay, false, Gesture::move, true},
        {ItemKind::overlay, true, Gesture::move, true},
        {ItemKind::overlay, false, Gesture::leadingGrip, true},
        {ItemKind::overlay, true, Gesture::trailingGrip, true},
        {ItemKind::text, false, Gesture::move, true},
        {ItemKind::text, true, Gesture::move, false},
        {ItemKind::text, false, Gesture::trailingGrip, false}, // a resize never selects
        {ItemKind::text, true, Gesture::trailingGrip, false},
        {ItemKind::audio, false, Gesture::move, true},
        {ItemKind::audio, true, Gesture::move, false},
        {ItemKind::audio, false, Gesture::leadingGrip, true},
        {ItemKind::audio, false, Gesture::trailingGrip, true},
        {ItemKind::audio, true, Gesture::trailingGrip, false},
        {ItemKind::music, false, Gesture::move, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(nameOf(c.kind)) + (c.selected ? " selected " : " unselected ") +
                     std::to_string(static_cast<int>(c.gesture)));
        const auto probe = bench.probe(c.kind);
        probe->show(2, c.selected, 200);
        const std::optional<QPoint> point =
            c.gesture == Gesture::move ? probe->bodyPoint() : probe->grip(c.gesture == Gesture::leadingGrip);
        ASSERT_TRUE(point.has_value());
        // Two gestures in a row, the clip left as it was.
        for (int round = 0; round < 2; ++round)
            bench.dragRight(bench.at(*probe, *point), {5, 10, 15});

        ASSERT_EQ(probe->reports.size(), c.selects ? 10u : 8u);
        for (const std::size_t first : {std::size_t{0}, probe->reports.size() / 2}) {
            EXPECT_EQ(probe->reports[first] == selectReport(), c.selects) << first;
            const auto gesture = probe->reports.begin() + static_cast<std::ptrdiff_t>(first);
            const auto gestureEnd = gesture + static_cast<std::ptrdiff_t>(probe->reports.size() / 2);
            EXPECT_EQ(std::count(gesture, gestureEnd, selectReport()), c.selects ? 1 : 0);
        }
    }
}

TEST_F(ItemClipGestures, ABodyDragShorterThanThreePointsIsAClick) {
    for (const ItemKind kind : everyItemKind) {
        SCOPED_TRACE(nameOf(kind));
        const auto probe = bench.probe(kind);
        probe->show(2, true, 200);
        const QPoint from = bench.at(*probe, probe->bodyPoint());
        bench.dragRight(from, {1, 2});
        bench.dragRight(from, {});
        EXPECT_EQ(probe->reports, (std::vector<Report>{selectReport(), selectReport()}));

        // Three points is a move, and no click.
        probe->reports.clear();
        bench.dragRight(from, {3});
        ASSERT_FALSE(probe->reports.empty());
        EXPECT_NE(probe->reports.back(), selectReport());
    }
}

// Grips start after 1 point, report the pointer's travel signed by its
// direction, and a press that never moves reports nothing.
TEST_F(ItemClipGestures, GripDeltasFollowThePointersDirectionFromOnePoint) {
    struct Case {
        ItemKind kind;
        bool leading;
        int dx;
        Report expected; // the final report
    };
    const Case cases[] = {
        {ItemKind::overlay, true, 1, {"trim", 1 / 50.0, true, true, {2, 4}}},
        {ItemKind::overlay, true, -20, {"trim", -20 / 50.0, true, true, {2, 4}}},
        {ItemKind::overlay, false, 20, {"trim", 20 / 50.0, true, false, {2, 4}}},
        {ItemKind::overlay, false, -1, {"trim", -1 / 50.0, true, false, {2, 4}}},
        {ItemKind::audio, true, 1, {"trim", 1 / 50.0, true, true, {0, 0, 2}}},
        {ItemKind::audio, true, -20, {"trim", -20 / 50.0, true, true, {0, 0, 2}}},
        {ItemKind::audio, false, 20, {"trim", 20 / 50.0, true, false, {0, 0, 2}}},
        {ItemKind::audio, false, -20, {"trim", -20 / 50.0, true, false, {0, 0, 2}}},
        {ItemKind::text, false, 1, {"resize", 4 + 1 / 50.0, true}},
        {ItemKind::text, false, -20, {"resize", 4 - 20 / 50.0, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(nameOf(c.kind)) + (c.leading ? " leading " : " trailing ") +
                     std::to_string(c.dx));
        const auto probe = bench.probe(c.kind);
        probe->show(2, true, 200);
        const QPoint grip = bench.at(*probe, *probe->grip(c.leading));
        bench.press(grip);
        bench.release(grip);
        EXPECT_TRUE(probe->reports.empty());

        bench.dragRight(grip, {c.dx});
        Report live = c.expected;
        live.ended = false;
        EXPECT_EQ(withoutSelects(probe->reports), (std::vector<Report>{live, c.expected}));
    }
}

// Every report of a trim or resize carries what the item was at the first
// change, however the item changes under the drag.
TEST_F(ItemClipGestures, TrimsAndResizesKeepTheOriginOfTheirFirstChange) {
    OverlayProbe overlay(bench.track);
    overlay.show(2, true, 200);
    QPoint grip = bench.at(overlay, *overlay.grip(true));
    bench.press(grip);
    bench.drag(grip + QPoint(10, 0));
    overlay.inputs.overlay.start = 2.2;
    overlay.inputs.overlay.duration = 3.8;
    overlay.apply();
    bench.drag(grip + QPoint(20, 0));
    bench.release(grip + QPoint(20, 0));
    EXPECT_EQ(withoutSelects(overlay.reports), (std::vector<Report>{{"trim", 0.2, false, true, {2, 4}},
                                                                    {"trim", 0.4, false, true, {2, 4}},
                                                                    {"trim", 0.4, true, true, {2, 4}}}));
    EXPECT_FALSE(overlay.clip->trimOrigin().has_value());

    AudioProbe audio(bench.track);
    audio.inputs.audio.trimStart = 0.5;
    audio.show(1, true, 200);
    grip = bench.at(audio, *audio.grip(false));
    bench.press(grip);
    bench.drag(grip - QPoint(10, 0));
    audio.inputs.audio.trimEnd = 0.2;
    audio.apply();
    bench.drag(grip - QPoint(30, 0));
    bench.release(grip - QPoint(30, 0));
    EXPECT_EQ(audio.reports, (std::vector<Report>{{"trim", -0.2, false, false, {0.5, 0, 1}},
                                                  {"trim", -0.6, false, false, {0.5, 0, 1}},
                                                  {"trim", -0.6, true, false, {0.5, 0, 1}}}));

    // The next drag starts from what the clip is then.
    audio.reports.clear();
    bench.dragRight(grip, {5});
    EXPECT_EQ(audio.reports.back(), (Report{"trim", 0.1, true, false, {0.5, 0.2, 1}}));

    TextProbe text(bench.track);
    text.show(1, false, 200);
    grip = bench.at(text, *text.grip(false));
    bench.press(grip);
    bench.drag(grip + QPoint(25, 0));
    text.inputs.text.duration = 4.5;
    text.apply();
    bench.drag(grip + QPoint(50, 0));
    bench.release(grip + QPoint(50, 0));
    EXPECT_EQ(text.reports,
              (std::vector<Report>{{"resize", 4.5, false}, {"resize", 5, false}, {"resize", 5, true}}));
}

enum class Cut { deactivation, popup, hiding };

// Cuts the running gesture of `clip` short.
void cutShort(Cut cut, ItemClipBench& bench, QWidget* clip) {
    switch (cut) {
    case Cut::deactivation: {
        QWidget other;
        other.resize(50, 50);
        MonitorWindow::show(&other);
        break;
    }
    case Cut::popup: {
        QMenu menu;
        menu.addAction(QStringLiteral("Other"));
        menu.popup(bench.content->mapToGlobal(QPoint(10, 10)));
        QCoreApplication::processEvents();
        menu.close();
        break;
    }
    case Cut::hiding:
        clip->hide();
        break;
    }
    clip->show();
    MonitorWindow::show(bench.window.window());
}

// A drag whose release never comes still ends, once, with the last value
// reported; the release that follows changes nothing.
TEST_F(ItemClipGestures, ADragCutShortSendsItsFinalReportOnce) {
    for (const Cut cut : {Cut::deactivation, Cut::popup, Cut::hiding}) {
        for (const ItemKind kind : everyItemKind) {
            const auto probe = bench.probe(kind);
            probe->show(2, true, 200);
            // The body, and the trailing grip where there is one.
            std::vector<QPoint> points{probe->bodyPoint()};
            if (const std::optional<QPoint> grip = probe->grip(false)) points.push_back(*grip);
            for (const QPoint point : points) {
                SCOPED_TRACE(std::string(nameOf(kind)) + " cut " + std::to_string(static_cast<int>(cut)) +
                             " at " + std::to_string(point.x()));
                probe->reports.clear();
                const QPoint from = bench.at(*probe, point);
                bench.press(from);
                bench.drag(from + QPoint(25, 0));
                cutShort(cut, bench, probe->widget());

                const std::vector<Report> reports = withoutSelects(probe->reports);
                ASSERT_EQ(reports.size(), 2u);
                Report live = reports.back();
                EXPECT_TRUE(live.ended);
                live.ended = false;
                EXPECT_EQ(reports.front(), live);
                // 25 points from the origin: a start of 2, a duration of 4
                // or a trim from nothing.
                const double origin = live.what == "move" ? 2 : live.what == "resize" ? 4 : 0;
                EXPECT_NEAR(live.value, origin + 0.5, 1e-9);

                const std::size_t count = probe->reports.size();
                bench.release(from + QPoint(25, 0));
                EXPECT_EQ(probe->reports.size(), count);
            }
        }
    }
}

// A press that never became a drag is no gesture to end: a cut leaves no
// report, and no click either.
TEST_F(ItemClipGestures, APressCutShortBeforeItsDragReportsNothing) {
    for (const ItemKind kind : everyItemKind) {
        SCOPED_TRACE(nameOf(kind));
        const auto probe = bench.probe(kind);
        probe->show(2, true, 200);
        const QPoint from = bench.at(*probe, probe->bodyPoint());
        bench.press(from);
        bench.drag(from + QPoint(2, 0));
        cutShort(Cut::deactivation, bench, probe->widget());
        bench.release(from + QPoint(2, 0));
        EXPECT_TRUE(probe->reports.empty());
    }
}

} // namespace
} // namespace norvo::ui::test
