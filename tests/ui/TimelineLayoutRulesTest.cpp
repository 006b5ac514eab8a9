// The pure layout and formatting rules of the timeline pane and the numeric
// fields, checked against worked examples.

#include "support/NonFiniteNumbers.h"
#include "ui/timeline/RulerTicks.h"
#include "ui/timeline/TimelineDropLayout.h"
#include "ui/timeline/TimelineLanes.h"
#include "ui/timeline/TimelinePaneSizing.h"
#include "ui/timeline/TimelineZoom.h"
#include "ui/widgets/SecondsInput.h"
#include "ui/widgets/TimeText.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace norvo::ui {
namespace {

using norvo::testing::infinity;
using norvo::testing::notANumber;

// With a NaN start, the duration end − start is NaN too.
TextOverlay text(double start, double end) {
    TextOverlay block;
    block.start = start;
    block.duration = end - start;
    return block;
}

// The lanes of the texts, in project order.
std::vector<int> textLanes(const std::vector<TextOverlay>& texts) {
    FramblyProject project;
    project.texts = texts;
    // Lanes are assigned over a project holding only these blocks, then read back by id, so the
    // result follows project order even though lanes go by start time.
    const LaneAssignments lanes = TimelineLanes::texts(project);
    std::vector<int> result;
    for (const TextOverlay& block : texts)
        result.push_back(lanes.at(block.id));
    return result;
}

TEST(TimelineLanes, SpreadsTextsFirstFitWithASlackOfOneMillisecond) {
    struct Case {
        const char* what;
        std::vector<TextOverlay> texts;
        std::vector<int> lanes;
    };
    // A block may start up to 0.001 s before a lane's end and still share it: 3.9995 against an
    // end of 4 shares, while 3.998 opens a lane. Equal starts keep project order.
    const std::vector<Case> cases = {
        {"the third starts within the slack of the first's end",
         {text(0, 4), text(2, 6), text(4.0005, 8)},
         {0, 1, 0}},
        {"an overlap of 0.0005 s shares the lane", {text(0, 4), text(3.9995, 5)}, {0, 0}},
        {"an overlap of 0.002 s opens a lane", {text(0, 4), text(3.998, 5)}, {0, 1}},
        {"touching blocks share the lane", {text(0, 4), text(4, 5)}, {0, 0}},
        {"equal starts: the earlier in the project gets the lower lane", {text(1, 3), text(1, 2)}, {0, 1}},
        {"sorted by start, not by project order", {text(5, 6), text(0, 10)}, {1, 0}},
        // Lane ends 10 s and 5 s: a block at 12 s takes lane 0, not the
        // tighter lane 1.
        {"first fit, not best fit", {text(0, 10), text(1, 5), text(12, 13)}, {0, 1, 0}},
        {"an undefined start never breaks the order",
         {text(notANumber, 1), text(0, 1), text(0.5, 2)},
         {0, 1, 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(textLanes(c.texts), c.lanes) << c.what;
}

// The lane of a one-second clip starting at `start` after `first`.
int laneAfter(const AudioClip& first, double start) {
    AudioClip probe;
    probe.sourceDuration = 1;
    probe.start = start;
    FramblyProject project;
    project.audioClips = {first, probe};
    // The probe's lane: 0 when it fits after `first` in these cases, 1 when it overlaps.
    return TimelineLanes::audioClips(project).at(probe.id);
}

TEST(TimelineLanes, AudioClipsEndAfterAtLeastFiveHundredthsOfSourceAtTheirRate) {
    AudioClip trimmedAway; // 0.01 s of source left counts 0.05 s: at rate 2, 0.025 s
    trimmedAway.sourceDuration = 1;
    trimmedAway.trimStart = 0.5;
    trimmedAway.trimEnd = 0.49;
    trimmedAway.playbackRate = 2;
    AudioClip fast; // 4 s of trimmed source at rate 2: 1 s to 3 s
    fast.sourceDuration = 6;
    fast.trimEnd = 2;
    fast.playbackRate = 2;
    fast.start = 1;
    struct Case {
        const AudioClip* first;
        double start;
        int lane;
    };
    // trimmedAway ends at 0.025 s, so with the 1 ms slack a probe at 0.024 fits and one at 0.02
    // does not. fast ends at 3 s, so 3 fits and 2.99, 0.01 early, is beyond the slack.
    const std::vector<Case> cases = {
        {&trimmedAway, 0.02, 1},
        {&trimmedAway, 0.024, 0},
        {&fast, 2.99, 1},
        {&fast, 3, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(laneAfter(*c.first, c.start), c.lane) << c.start;
}

TEST(TimelineLanes, OverlaysEndAtStartPlusDuration) {
    VisualOverlay first;
    first.start = 0;
    first.duration = 2;
    VisualOverlay second;
    second.start = 1;
    second.duration = 2;
    FramblyProject project;
    project.overlays = {first, second};
    // Spans 0–2 and 1–3 overlap, so the second overlay takes lane 1 and two lanes are counted.
    const LaneAssignments lanes = TimelineLanes::overlays(project);
    EXPECT_EQ(lanes.at(first.id), 0);
    EXPECT_EQ(lanes.at(second.id), 1);
    EXPECT_EQ(TimelineLanes::laneCount(lanes), 2);
}

TEST(TimelineLanes, ATrackHasAtLeastOneLane) {
    const FramblyProject empty;
    EXPECT_TRUE(TimelineLanes::texts(empty).empty());
    // No assignments still count as one lane.
    EXPECT_EQ(TimelineLanes::laneCount(TimelineLanes::texts(empty)), 1);
    // The count is the highest lane plus one, 3 + 1 = 4, even though lanes 1 and 2 are empty.
    EXPECT_EQ(TimelineLanes::laneCount({{Uuid::random(), 0}, {Uuid::random(), 3}}), 4);
}

TEST(TimelinePaneSizing, AddsEachLaneWithinThreeHundredFortyToSevenHundred) {
    struct Case {
        int overlays, texts, audio;
        double height;
    };
    // From 455 with one lane each, every extra overlay or text lane adds 42 and every extra audio
    // lane 38: 455 + 2 × 42 = 539. Five of each would be 943 and is capped at 700. A negative
    // count counts as one lane.
    const std::vector<Case> cases = {
        {0, 0, 0, 455}, {1, 1, 1, 455}, {1, 3, 1, 539}, {1, 4, 1, 581},
        {2, 1, 1, 497}, {1, 1, 2, 493}, {5, 5, 5, 700}, {-4, 1, 1, 455},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimelinePaneSizing::preferredHeight(c.overlays, c.texts, c.audio), c.height)
            << c.overlays << " overlay, " << c.texts << " text and " << c.audio << " audio lanes";
}

std::vector<ScenePlacement> placements(std::vector<std::pair<double, double>> spans,
                                       std::vector<double> overlaps) {
    std::vector<ScenePlacement> result;
    for (std::size_t i = 0; i < spans.size(); ++i)
        result.push_back({Uuid::random(), spans[i].first, spans[i].second - spans[i].first, overlaps[i]});
    return result;
}

TEST(TimelineDropLayout, InsertsBeforeTheSceneWhoseVisibleMiddleLiesAfterTheDrop) {
    const auto twoCuts = placements({{0, 4}, {4, 8}}, {0, 0});
    // A 1-second transition into the second scene: its visible part is 4 to 7,
    // midpoint 5.5.
    const auto withTransition = placements({{0, 4}, {3, 7}}, {0, 1});
    constexpr double scale = 10;
    struct Case {
        const char* what;
        double x;
        double scale;
        const std::vector<ScenePlacement>* placements;
        int index;
    };
    const std::vector<ScenePlacement> none;
    // At scale 10, the scene middles of twoCuts lie at 2 s and 6 s, that is x 20 and 60. A drop
    // exactly on a middle inserts after that scene, and without scenes any drop gives 0.
    const std::vector<Case> cases = {
        {"left of the track", -30, scale, &twoCuts, 0},
        {"before the first middle", 19.9, scale, &twoCuts, 0},
        {"on the first middle", 20, scale, &twoCuts, 1},
        {"before the second middle", 59.9, scale, &twoCuts, 1},
        {"on the second middle", 60, scale, &twoCuts, 2},
        {"past the end", 500, scale, &twoCuts, 2},
        {"scale 0 appends", 0, 0, &twoCuts, 2},
        {"an undefined scale appends", 0, notANumber, &twoCuts, 2},
        {"no scenes", 40, scale, &none, 0},
        {"an undefined drop point counts as 0", notANumber, scale, &twoCuts, 0},
        {"just before the midpoint after a transition", 54.9, scale, &withTransition, 1},
        {"on the midpoint after a transition", 55, scale, &withTransition, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimelineDropLayout::insertionIndex(c.x, c.scale, *c.placements), c.index) << c.what;
}

TEST(TimelineZoom, FitsTheDurationIntoTheViewportWithinTheZoomBounds) {
    struct Case {
        double viewport, duration;
        std::optional<double> scale;
    };
    // The usable width is the viewport less 28: 972 / 10 = 97.2. 972 / 300 = 3.24 is raised to 36,
    // and 972 / 2 = 486 is lowered to 240. A 40-point viewport gets no scale, while 40.5 gets the
    // minimum 36. An infinite duration gets 36.
    const std::vector<Case> cases = {
        {1000, 10, 97.2},
        {1000, 300, 36},
        {1000, 2, 240},
        {40, 10, std::nullopt},
        {40.5, 10, 36},
        {1000, 0, std::nullopt},
        {0, 10, std::nullopt},
        {notANumber, 10, std::nullopt},
        {1000, notANumber, std::nullopt},
        {1000, infinity, 36},
        {infinity, infinity, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<double> scale = TimelineZoom::fittedScale(c.viewport, c.duration);
        ASSERT_EQ(scale.has_value(), c.scale.has_value()) << c.viewport << " / " << c.duration;
        if (scale) {
            EXPECT_NEAR(*scale, *c.scale, 1e-9) << c.viewport << " / " << c.duration;
        }
    }
}

TEST(RulerTicks, StepsLastTickAndLabels) {
    struct Case {
        double duration;
        int step, count, last;
        std::vector<int> labelled;
    };
    // Every case fits this rule: round the duration up to whole seconds, then down to a multiple
    // of the step. 12.3 → 13, 40.5 → 41 → 40, 121 → 120. The count is last / step + 1, and labels
    // fall every 5, 25 or 50 seconds.
    const std::vector<Case> cases = {
        {12.3, 1, 14, 13, {0, 5, 10}},
        {40, 1, 41, 40, {0, 5, 10, 15, 20, 25, 30, 35, 40}},
        {40.5, 5, 9, 40, {0, 25}},
        {100, 5, 21, 100, {0, 25, 50, 75, 100}},
        {121, 10, 13, 120, {0, 50, 100}},
        {0, 1, 1, 0, {0}},
        {-3, 1, 1, 0, {0}},
        {notANumber, 1, 1, 0, {0}},
    };
    for (const Case& c : cases) {
        const std::vector<RulerTick> ticks = RulerTicks::ticks(c.duration);
        ASSERT_EQ(static_cast<int>(ticks.size()), c.count) << c.duration;
        // std::max returns its first argument when that is NaN, so step(NaN) must give 1 as well.
        EXPECT_EQ(RulerTicks::step(std::max(c.duration, 0.0)), c.step) << c.duration;
        EXPECT_EQ(ticks.back().seconds, c.last) << c.duration;
        std::vector<int> labelled;
        for (const RulerTick& tick : ticks) {
            // Every tick lies on a multiple of the step.
            EXPECT_EQ(tick.seconds % c.step, 0);
            if (tick.isMajor) labelled.push_back(tick.seconds);
        }
        EXPECT_EQ(labelled, c.labelled) << c.duration;
    }
    // An endless duration stays a bounded ruler.
    EXPECT_LE(RulerTicks::ticks(infinity).size(), 40000u);
}

TEST(TimeText, RoundsHalfAwayFromZeroToMinutesAndSeconds) {
    struct Case {
        double seconds;
        const char* text;
    };
    // 59.49 rounds to 59, while 59.5 rounds to 60 and reads 1:00. Negative, infinite and NaN
    // values read 0:00. Minutes are not folded into hours: 3725 → 62:05.
    const std::vector<Case> cases = {
        {59.49, "0:59"},
        {59.5, "1:00"},
        {-0.4, "0:00"},
        {-3, "0:00"},
        {infinity, "0:00"},
        {-infinity, "0:00"},
        {notANumber, "0:00"},
        {3725, "62:05"},
        {600, "10:00"},
        {0.5, "0:01"},
        {1e300, "150119987579016:32"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(timeText(c.seconds), QString::fromUtf8(c.text)) << c.seconds;
}

TEST(SecondsInput, RoundsTiesToEvenAndFormatsInTheLocaleWithoutGrouping) {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    struct Case {
        double value;
        const QLocale* locale;
        const char* text;
    };
    // Two decimals at most, with trailing zeros dropped (2.004 → "2"). -0.001 shows no minus sign,
    // and there is no digit grouping even at 1234567,89.
    const std::vector<Case> cases = {
        {0.125, &english, "0.12"}, // an exact tie goes to the even digit
        {0.375, &english, "0.38"},
        {0.115, &english, "0.12"}, // just above the tie in binary
        {1234.5, &english, "1234.5"},
        {1.5, &english, "1.5"},
        {1.5, &german, "1,5"},
        {-2.25, &german, "-2,25"},
        {2, &english, "2"},
        {2.004, &english, "2"},
        {1234567.891, &german, "1234567,89"},
        {-0.001, &english, "0"},
        {0, &english, "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SecondsInput::display(c.value, *c.locale), QString::fromUtf8(c.text)) << c.value;
}

} // namespace
} // namespace norvo::ui
