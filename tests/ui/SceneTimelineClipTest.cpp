// The scene clip: where a click seeks, how an edge drag previews and reports
// its trim, the slip's captured origin, what a photo leaves out, and the
// waveform window of a trimmed scene.

#include "ui/timeline/SceneTimelineClip.h"
#include "editor/TestScenes.h"
#include "support/ui/Mouse.h"
#include "support/ui/PixelProbes.h"
#include "support/ui/TestPictures.h"
#include "ui/MonitorWindow.h"
#include "ui/timeline/ClipTrimHandle.h"
#include "ui/timeline/SceneClipRules.h"
#include "ui/timeline/TimelineScrubSurface.h"
#include "ui/widgets/SystemColors.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace norvo::ui::test {
namespace {

namespace sceneRules = SceneClipRules;

// One onSelect report: the source time in seconds and whether it came from the press itself rather
// than from a later move. The defaulted == lets EXPECT_EQ compare whole recorded lists in order.
struct Select {
    double time;
    bool fromPress;
    friend bool operator==(const Select&, const Select&) = default;
};
// One onTrim report: leading is true for the start handle; delta is the drag in seconds; the
// remaining three are the scene's trims and image duration as the clip held them when the drag
// ended.
struct Trim {
    bool leading;
    double delta, trimStart, trimEnd, imageDuration;
    friend bool operator==(const Trim&, const Trim&) = default;
};
// One onSlip report: the delta in seconds, the trims captured when the slip began, and ended,
// which is true only for the closing report at the release.
struct Slip {
    double delta, originStart, originEnd;
    bool ended;
    friend bool operator==(const Slip&, const Slip&) = default;
};

// These printers let gtest show a failing report list as readable values.
std::ostream& operator<<(std::ostream& out, const Select& s) {
    return out << "select(" << s.time << (s.fromPress ? ", press" : "") << ")";
}
std::ostream& operator<<(std::ostream& out, const Trim& t) {
    return out << "trim(" << t.leading << ", " << t.delta << ", " << t.trimStart << ", " << t.trimEnd << ", "
               << t.imageDuration << ")";
}
std::ostream& operator<<(std::ostream& out, const Slip& s) {
    return out << "slip(" << s.delta << ", " << s.originStart << ", " << s.originEnd
               << (s.ended ? ", ended" : "") << ")";
}

// Encodes a flat 120 × 68 picture of one colour as PNG data, so thumbnail and filmstrip pixels can
// be probed for that colour.
QByteArray solid(QColor color) {
    QImage image(120, 68, QImage::Format_RGB32);
    image.fill(color);
    return testing::pngData(image);
}

// One clip on a 1000 × 54 track at (0, 100) of a `MonitorWindow`, at scale
// 72, recording what it reports.
class SceneClipTest : public ::testing::Test {
protected:
    // The clip is a child of the bare track widget, so mouse events sent in track coordinates
    // reach whichever of the clip's handles or scrub area lies under them.
    SceneClipTest() {
        track = window.place(new QWidget, QRect(0, 100, 400, 54));
        clip = new SceneTimelineClip(track);
        clip->show();
    }

    // Builds inputs at a fixed 72 points per second. offset is the source second at which the
    // visible part starts and visible is its length, so a click time is offset plus the
    // clip-relative x over 72. Passing false for slips leaves onSlip unset.
    void show(const Scene& scene, double width, double offset = 0, double visible = 4, bool slips = true) {
        SceneClipInputs inputs;
        inputs.scene = scene;
        inputs.width = width;
        inputs.visibleSourceOffset = offset;
        inputs.visibleDuration = visible;
        inputs.scale = 72;
        setInputs(inputs, slips);
    }

    // Each call installs the inputs and then a fresh set of recording actions. The events are
    // processed so the layout and the handles settle before any mouse work.
    void setInputs(const SceneClipInputs& inputs, bool slips = true) {
        clip->setInputs(inputs);
        SceneClipActions actions;
        actions.onSelect = [this](double t, bool press) { selects.push_back({t, press}); };
        actions.onTrim = [this](bool leading, double d, double s, double e, double i) {
            trims.push_back({leading, d, s, e, i});
        };
        // Without an onSlip action, the clip has no slip to report to.
        if (slips)
            actions.onSlip = [this](double d, double s, double e, bool ended) {
                slips_.push_back({d, s, e, ended});
            };
        clip->setActions(actions);
        // The clip's rectangle takes the rounded input width, so 288 gives (0, 0, 288, 54).
        clip->placeAt(QRect(0, 0, static_cast<int>(std::lround(inputs.width)), 54));
        QCoreApplication::processEvents();
    }

    // Mouse work in the track's coordinates, which stay put while handles
    // follow the clip's edges.
    void press(QPoint at) { testing::pressMouse(track, at, Qt::LeftButton); }
    // Moves with the left button held, so the clip sees a drag rather than a hover.
    void drag(QPoint to) { testing::moveMouse(track, to, Qt::LeftButton); }
    void release(QPoint at) { testing::releaseMouse(track, at, Qt::LeftButton); }

    MonitorWindow window;
    QWidget* track = nullptr;
    SceneTimelineClip* clip = nullptr;
    // Reports are appended in the order they arrive; tests clear them between phases.
    std::vector<Select> selects;
    std::vector<Trim> trims;
    std::vector<Slip> slips_;
};

TEST_F(SceneClipTest, APressSeeksToTheMomentUnderItWithinTheVisiblePart) {
    // With the visible part starting at 0.5 s, a press at track x 14 (area x 0) reports 0.5 +
    // 14/72.
    show(editor::test::video(6), 288, 0.5, 4);
    // The scrub area starts 14 points in.
    press({14 + 0, 20});
    drag({14 + 100, 20});
    drag({300, 20}); // past the area: its width, 260
    release({300, 20});
    // The move to 300 is held to the area's width of 260, which is clip x 274. Only the first
    // report has fromPress set.
    EXPECT_EQ(selects, (std::vector<Select>{
                           {0.5 + 14.0 / 72, true}, {0.5 + 114.0 / 72, false}, {0.5 + 274.0 / 72, false}}));

    // A clip wider than its visible part stops at the part's end; the next
    // press is a press again.
    selects.clear();
    // With only 1 s visible, a press at x 200 would be 200/72 ≈ 2.78 s; it is held to 1, giving
    // 0.5 + 1.
    show(editor::test::video(6), 288, 0.5, 1);
    press({200, 20});
    release({200, 20});
    EXPECT_EQ(selects, (std::vector<Select>{{0.5 + 1, true}}));
}

// clickTime turns an area x into seconds measured from the clip's left edge.
TEST(SceneClipRules, ClickTimesStayWithinTheVisiblePart) {
    struct Case {
        double x, width, scale, visible, expected;
    };
    // The inset is 14 points on a wide clip and half the width on a narrow one, so x 0 on a
    // 20-wide clip gives 10/72. A zero scale, a negative x, a negative visible length and a NaN x
    // each give 0.
    const Case cases[] = {
        {0, 288, 72, 4, 14.0 / 72},
        {100, 288, 72, 4, 114.0 / 72},
        {0, 1, 72, 0.001, 0.001}, // a 1-point clip: its half point is past its 0.001 s
        {0, 20, 72, 4, 10.0 / 72},
        {50, 288, 0, 4, 0},
        {-30, 288, 72, 4, 0},
        {10, 288, 72, -1, 0},
        {std::numeric_limits<double>::quiet_NaN(), 288, 72, 4, 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(sceneRules::clickTime(c.x, c.width, c.scale, c.visible), c.expected)
            << c.x << " " << c.width;
}

TEST_F(SceneClipTest, AnEdgeDragPreviewsItsWidthAndReportsOnceAtTheRelease) {
    Scene scene = editor::test::video(10);
    scene.trimStart = 1;
    scene.trimEnd = 2;
    show(scene, 200);
    // Asserted first because 200 points is wide enough for handles, and the later steps
    // dereference them.
    ASSERT_NE(clip->endHandle(), nullptr);
    // Eight points in from the right edge is the middle of the end handle.
    const QPoint grip(200 - 8, 27);
    press(grip);
    for (int dx = 30; dx <= 180; dx += 30)
        drag(grip - QPoint(dx, 0));
    // Moves only preview the trim; nothing is reported before the release.
    EXPECT_TRUE(trims.empty());
    // 200 − 180 would be 20: the preview stays 70 wide.
    EXPECT_EQ(clip->trimPreview(), (TrimPreview{false, -180}));
    EXPECT_DOUBLE_EQ(clip->displayWidth(), 70);
    EXPECT_EQ(clip->geometry(), QRect(0, 0, 70, 54));
    release(grip - QPoint(180, 0));
    // The reported delta is the full −180 points, or −2.5 s, even though the preview width was
    // floored. The trims (1, 2) are the ones the scene had. Once the preview is cleared, the clip
    // returns to its input width until new inputs arrive.
    EXPECT_EQ(trims, (std::vector<Trim>{{false, -180.0 / 72, 1, 2, scene.imageDuration}}));
    EXPECT_FALSE(clip->trimPreview().has_value());
    EXPECT_EQ(clip->geometry(), QRect(0, 0, 200, 54));
    EXPECT_TRUE(selects.empty());

    // The start handle dragged right narrows the clip from its other end and
    // reports a positive delta; a drag back to where it began reports 0.
    trims.clear();
    // Start handle: dragging 50 points right shrinks the clip to 150 wide while it stays at x 0.
    const QPoint start(8, 27);
    press(start);
    drag(start + QPoint(50, 0));
    EXPECT_EQ(clip->geometry(), QRect(0, 0, 150, 54));
    drag(start);
    release(start);
    // Only the release position counts, so a drag that ends where it started reports a delta of 0.
    EXPECT_EQ(trims, (std::vector<Trim>{{true, 0, 1, 2, scene.imageDuration}}));

    // A press that never moves is no drag.
    trims.clear();
    press(start);
    release(start);
    EXPECT_TRUE(trims.empty());
}

TEST_F(SceneClipTest, AnEdgeDragCutShortReportsNothing) {
    // The drag widens the preview to 240. Showing another window mid-drag ends the drag without a
    // release.
    show(editor::test::video(10), 200);
    const QPoint grip(200 - 8, 27);
    press(grip);
    drag(grip + QPoint(40, 0));
    EXPECT_EQ(clip->width(), 240);
    QWidget other;
    other.resize(50, 50);
    MonitorWindow::show(&other);
    EXPECT_FALSE(clip->trimPreview().has_value());
    // The cut-short drag clears the preview, restores the input width and reports nothing.
    EXPECT_EQ(clip->width(), 200);
    EXPECT_TRUE(trims.empty());
}

TEST_F(SceneClipTest, ASlipKeepsTheTrimsItBeganWith) {
    Scene scene = editor::test::video(10);
    scene.trimStart = 2;
    scene.trimEnd = 3;
    show(scene, 360);
    // The T key is held for the whole gesture; with T down, a horizontal drag slips instead of
    // seeking.
    window.pressT();
    press({100, 20});
    drag({136, 20});
    // 36 points right is +0.5 s. The origin is captured as the trims the scene had at the press.
    EXPECT_EQ(clip->slipOrigin(), (SlipOrigin{2, 3}));
    // The model moves the scene's window after the first report.
    scene.trimStart = 2.5;
    scene.trimEnd = 2.5;
    // New inputs arrive mid-slip with changed trims. The captured origin still wins, so the next
    // move reports +1 s against (2, 3).
    show(scene, 360);
    drag({172, 20});
    release({172, 20});
    window.releaseT();
    // The release repeats the last delta with ended set, and the origin is cleared afterwards.
    // Slipping never selects.
    EXPECT_EQ(slips_, (std::vector<Slip>{{0.5, 2, 3, false}, {1, 2, 3, false}, {1, 2, 3, true}}));
    EXPECT_FALSE(clip->slipOrigin().has_value());
    EXPECT_TRUE(selects.empty());

    // The next slip starts from the trims the scene has then.
    slips_.clear();
    window.pressT();
    press({100, 20});
    // 36 points left is −0.5 s, now against the trims (2.5, 2.5) that the scene holds.
    drag({64, 20});
    release({64, 20});
    window.releaseT();
    EXPECT_EQ(slips_, (std::vector<Slip>{{-0.5, 2.5, 2.5, false}, {-0.5, 2.5, 2.5, true}}));
}

TEST_F(SceneClipTest, WithoutASlipAPressWithTHeldNeitherSeeksNorSlips) {
    // A photo shown without an onSlip action; holding T still keeps the press from seeking.
    show(editor::test::photo(5), 360, 0, 5, false);
    window.pressT();
    press({100, 20});
    drag({150, 20});
    release({150, 20});
    window.releaseT();
    EXPECT_TRUE(selects.empty());
    EXPECT_TRUE(slips_.empty());
}

TEST_F(SceneClipTest, APhotoHasNoStartHandleWaveformOrMarks) {
    struct Case {
        MediaKind kind;
        bool startHandle;
        const char* help;
        const char* endHelp;
    };
    const Case cases[] = {
        {MediaKind::image, false, "Click to seek.", "Change photo duration"},
        {MediaKind::video, true, "Click to seek. Hold T and drag to slip the source without moving the clip.",
         "Trim the end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.help);
        // The video path is given to both kinds, so only the media kind differs between the two
        // cases.
        Scene plain = c.kind == MediaKind::image ? editor::test::photo(5) : editor::test::video(5);
        plain.path = "/media/beach.mov";
        SceneClipInputs inputs;
        inputs.scene = plain;
        inputs.width = 360;
        inputs.visibleDuration = 5;
        inputs.scale = 72;
        setInputs(inputs);
        EXPECT_EQ(clip->toolTip(), QString::fromUtf8(c.help));
        EXPECT_EQ(clip->startHandle() != nullptr, c.startHandle);
        ASSERT_NE(clip->endHandle(), nullptr);
        EXPECT_EQ(clip->endHandle()->toolTip(), QString::fromUtf8(c.endHelp));
        if (c.startHandle) {
            EXPECT_EQ(clip->startHandle()->toolTip(), QStringLiteral("Trim the start"));
        }
        // The bare picture is grabbed before the speed, mute and waveform inputs are added.
        const QImage bare = testing::grabPicture(clip);

        // A waveform, a speed and the mute mark change a video's picture
        // and leave a photo's alone.
        inputs.scene.playbackRate = 1.5;
        inputs.scene.muted = true;
        // 320 waveform bins, all at 0.8.
        inputs.waveformSamples = std::vector<float>(320, 0.8f);
        setInputs(inputs);
        // The picture is unchanged for a photo and changed for a video.
        EXPECT_EQ(testing::grabPicture(clip) == bare, c.kind == MediaKind::image);
    }
}

TEST_F(SceneClipTest, ShowsTheFilmstripElseTheThumbnail) {
    SceneClipInputs inputs;
    inputs.scene = editor::test::video(5);
    // Ten 10-point tiles with nine 1-point gaps fill 109 points exactly, so tile k starts at 11k.
    inputs.width = 109; // ten tiles of 10 points, 1 apart
    inputs.visibleDuration = 5;
    inputs.scale = 72;
    setInputs(inputs);
    // The colour with neither thumbnail nor frames is the baseline for later probes.
    const QColor empty = testing::pixelAt(testing::grabPicture(clip), {50, 27});

    inputs.thumbnailData = solid(Qt::red);
    setInputs(inputs);
    const QImage thumbnail = testing::grabPicture(clip);
    EXPECT_GT(testing::pixelAt(thumbnail, {50, 27}).red(), empty.red() + 80);
    // Equal neighbours at 54 and 55 show the thumbnail is drawn whole, without a tile gap.
    EXPECT_EQ(testing::pixelAt(thumbnail, {54, 27}), testing::pixelAt(thumbnail, {55, 27})); // no tiles

    // Frames in place of the thumbnail; a frame that is no picture leaves
    // its tile out and the row of the others stays centred.
    inputs.filmstripData = std::vector<editor::Picture>(10, solid(Qt::green));
    setInputs(inputs);
    QImage strip = testing::grabPicture(clip);
    // Tile 5 starts at 55, so that pixel is green while 54 is the gap.
    EXPECT_GT(testing::pixelAt(strip, {55, 27}).green(), empty.green() + 60);
    EXPECT_LT(testing::pixelAt(strip, {55, 27}).red(), empty.red() + 20);
    EXPECT_TRUE(testing::isNear(testing::pixelAt(strip, {54, 27}), empty, 6)); // the gap after tile 5
    // Both an undecodable frame and empty data drop their tiles.
    inputs.filmstripData[3] = QByteArray("not a picture");
    inputs.filmstripData[7] = QByteArray();
    setInputs(inputs);
    strip = testing::grabPicture(clip);
    // Eight tiles, 87 points, from x 11.
    for (const int x : {5, 21, 98 + 5})
        EXPECT_TRUE(testing::isNear(testing::pixelAt(strip, {x, 27}), empty, 6)) << x;
    for (const int x : {15, 91})
        EXPECT_GT(testing::pixelAt(strip, {x, 27}).green(), empty.green() + 60) << x;

    // For 109 points, 10-point tiles and a count of 8: the row is 8 × 10 + 7 = 87 points wide,
    // centred at (109 − 87) / 2 = 11, with a pitch of 11.
    const std::vector<QRectF> tiles = sceneRules::filmstripTiles(109, 10, 8);
    ASSERT_EQ(tiles.size(), 8u);
    EXPECT_EQ(tiles.front(), QRectF(11, 0, 10, 54));
    EXPECT_EQ(tiles.back(), QRectF(11 + 7 * 11, 0, 10, 54));
    // Tiles never get narrower than a point.
    EXPECT_EQ(sceneRules::filmstripTiles(5, 10, 10).front().width(), 1);
}

TEST(SceneClipRules, TheWaveformCoversTheTrimmedSourceWindow) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double source, trimStart, trimEnd;
        std::size_t count;
        SampleRange expected;
    };
    // With 320 bins over 10 s there are 32 bins a second: trims (2, 3) give bins 2 × 32 = 64 up to
    // (10 − 3) × 32 = 224. Trims that meet or cross keep only the last bin, while a trimEnd of the
    // whole source keeps the first. A zero, NaN or infinite source length gives every bin, and a
    // count of 0 gives none.
    const Case cases[] = {
        {10, 2, 3, 320, {64, 224}},
        {10, 0, 0, 320, {0, 320}},
        {10, 10, 0, 320, {319, 320}}, // trimmed to nothing: still the last bin
        {10, 9.99, 9.99, 320, {319, 320}},
        {10, 0, 10, 320, {0, 1}},
        {0, 2, 3, 320, {0, 320}}, // no source length: all of it
        {10, 2, 3, 0, {0, 0}},
        {10, nan, nan, 320, {0, 320}},
        {10, inf, -inf, 320, {319, 320}},
        {nan, 1, 1, 320, {0, 320}},
        {inf, 1, 1, 320, {0, 320}},
    };
    for (const Case& c : cases) {
        Scene scene = editor::test::video(c.source);
        scene.trimStart = c.trimStart;
        scene.trimEnd = c.trimEnd;
        EXPECT_EQ(sceneRules::trimmedWaveform(scene, c.count), c.expected)
            << c.source << " " << c.trimStart << " " << c.trimEnd << " " << c.count;
    }
}

TEST(SceneClipRules, SpeedMarksAndPreviewWidths) {
    // The decimal separator comes from the locale, and a rate of exactly 1 gets no mark.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(sceneRules::speedMark(1.5, english), QStringLiteral("1.5\u00D7"));
    EXPECT_EQ(sceneRules::speedMark(0.75, english), QStringLiteral("0.75\u00D7"));
    EXPECT_EQ(sceneRules::speedMark(2, english), QStringLiteral("2\u00D7"));
    EXPECT_EQ(sceneRules::speedMark(1.5, QLocale(QLocale::German, QLocale::Germany)),
              QStringLiteral("1,5\u00D7"));
    EXPECT_EQ(sceneRules::speedMark(1, english), std::nullopt);

    // The end handle adds its delta (200 − 180 → 20) and the start handle subtracts it (200 + 50 →
    // 250). Any result under 70 is raised to 70, even for a clip that started narrower.
    EXPECT_EQ(sceneRules::displayWidth(200, std::nullopt), 200);
    EXPECT_EQ(sceneRules::displayWidth(200, TrimPreview{false, -180}), 70);
    EXPECT_EQ(sceneRules::displayWidth(200, TrimPreview{true, 180}), 70);
    EXPECT_EQ(sceneRules::displayWidth(200, TrimPreview{true, -50}), 250);
    EXPECT_EQ(sceneRules::displayWidth(40, TrimPreview{false, 5}), 70); // also when the clip was narrower
}

TEST_F(SceneClipTest, NarrowClipsHaveNoHandlesAndAShrinkingScrubArea) {
    struct Case {
        double width;
        bool handles;
        QRect area;
    };
    // Handles appear from 30 points. The scrub area is the width less 14 points a side, never
    // negative: 30 → 2, 29 → 1, 20 → 0.
    const Case cases[] = {{30, true, {14, 0, 2, 54}},
                          {29, false, {14, 0, 1, 54}},
                          {20, false, {10, 0, 0, 54}},
                          {1, false, {1, 0, 0, 54}}};
    for (const Case& c : cases) {
        show(editor::test::video(5), c.width);
        EXPECT_EQ(clip->endHandle() != nullptr, c.handles) << c.width;
        EXPECT_EQ(clip->startHandle() != nullptr, c.handles) << c.width;
        // Only the area's width is compared.
        EXPECT_EQ(clip->scrubSurface()->geometry().width(), c.area.width()) << c.width;
    }
}

TEST_F(SceneClipTest, IsOneAccessibleButtonWhoseActionSeeksToItsVisibleStart) {
    Scene scene = editor::test::video(5);
    scene.path = "/media/clip.final.mov";
    // Visible from 0.75 s, which is what the accessible action seeks to.
    show(scene, 288, 0.75, 4);
    EXPECT_EQ(clip->objectName(),
              QStringLiteral("timeline.scene.") + QString::fromStdString(scene.id.toString()).toLower());
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(clip);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Button);
    // The name is the file name alone, with its inner dot kept.
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("clip.final.mov"));
    // The handles and the scrub area are not exposed as children.
    EXPECT_EQ(accessible->childCount(), 0);
    QAccessibleActionInterface* actions = accessible->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_EQ(actions->actionNames(), QStringList{QStringLiteral("Select scene")});
    actions->doAction(QStringLiteral("Select scene"));
    // The action reports the visible start as a press, the same way a mouse press does.
    EXPECT_EQ(selects, (std::vector<Select>{{0.75, true}}));
}

TEST_F(SceneClipTest, ASelectedClipShowsItsRingAndGrips) {
    SceneClipInputs inputs;
    inputs.scene = editor::test::video(5);
    inputs.width = 360;
    inputs.visibleDuration = 5;
    inputs.scale = 72;
    setInputs(inputs);
    const QImage plain = testing::grabPicture(clip);
    inputs.selected = true;
    setInputs(inputs);
    const QImage selected = testing::grabPicture(clip);
    const QColor accent = accentColor(clip->palette());
    // The ring is drawn along the clip's edge in the palette's accent colour.
    EXPECT_TRUE(testing::isNear(testing::pixelAt(selected, {180, 1}), accent, 10)); // the ring
    EXPECT_FALSE(testing::isNear(testing::pixelAt(plain, {180, 1}), accent, 10));
    // The grips: white in the middle of each handle (1 + 7, 360 − 1 − 7).
    for (const int x : {8, 352}) {
        EXPECT_GT(testing::pixelAt(selected, {x, 27}).lightness(), 220) << x;
        EXPECT_LT(testing::pixelAt(plain, {x, 27}).lightness(), 220) << x;
    }
}

} // namespace
} // namespace norvo::ui::test
