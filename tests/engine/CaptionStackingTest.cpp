/*
 * Checks captionStackShifts, which takes the text blocks on screen with their boxes and returns
 * one vertical shift per block, in input order. Captions shown together stack in start order with
 * captionStackGap between them, and negative shifts move a block up. shiftsOf builds TextOverlay
 * blocks from start times and caption flags and pairs each one with its box.
 */
#include "engine/text/CaptionStacking.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace norvo;
using namespace norvo::engine;

namespace {

// A block on screen: when it starts, whether it is a caption, and its box.
struct Shown {
    double start;
    bool isCaption;
    QRectF area;
};

std::vector<double> shiftsOf(const std::vector<Shown>& shown) {
    // blocks is filled completely before any address is taken, so a later push_back cannot
    // invalidate the pointers stored in input.
    std::vector<TextOverlay> blocks;
    for (const Shown& s : shown)
        blocks.push_back(TextOverlay::make({.text = "x", .start = s.start, .isCaption = s.isCaption}));
    std::vector<ShownTextBlock> input;
    for (std::size_t i = 0; i < shown.size(); ++i)
        input.push_back({&blocks[i], shown[i].area});
    return captionStackShifts(input);
}

constexpr double gap = captionStackGap;
// The caption style's box on a portrait canvas: 80 high at the bottom.
const QRectF bottom(86, 1498, 907, 80);

TEST(CaptionStacking, CaptionsOnScreenTogetherStackEarlierAboveLater) {
    struct Case {
        const char* name;
        std::vector<Shown> shown;
        std::vector<double> expected;
    };
    // In the taller-earlier case, the earlier box ends at 1578 and moves up 80 + gap, so it ends
    // gap above the later top at 1498. In the past-the-top case, the earlier box would rise to 20
    // − 80 − gap, so the whole stack drops until it starts at 0, giving shifts of −20 and 80 + gap
    // − 20.
    const std::vector<Case> cases{
        {"one caption stays", {{1, true, bottom}}, {0}},
        {"the later keeps its place, the earlier goes above",
         {{2, true, bottom}, {1, true, bottom}},
         {0, -(80 + gap)}},
        {"three: in start order from the top",
         {{1, true, bottom}, {3, true, bottom}, {2, true, bottom}},
         {-2 * (80 + gap), 0, -(80 + gap)}},
        {"equal starts: the first in the list is the earlier",
         {{1, true, bottom}, {1, true, bottom}},
         {-(80 + gap), 0}},
        {"a taller earlier caption ends just above the later",
         {{1, true, QRectF(86, 1458, 907, 120)}, {2, true, bottom}},
         {-(80 + gap), 0}},
        {"an earlier caption goes above a taller later one",
         {{1, true, bottom}, {2, true, QRectF(86, 1458, 907, 120)}},
         {-(120 + gap), 0}},
        {"boxes that do not meet stay", {{1, true, QRectF(86, 100, 907, 80)}, {2, true, bottom}}, {0, 0}},
        {"side by side stay",
         {{1, true, QRectF(0, 1498, 400, 80)}, {2, true, QRectF(500, 1498, 400, 80)}},
         {0, 0}},
        {"closer than the gap counts as meeting",
         {{1, true, QRectF(86, 1498 - 80 - gap / 2, 907, 80)}, {2, true, bottom}},
         {-gap / 2, 0}},
        {"titles neither move nor push",
         {{1, false, bottom}, {2, true, bottom}, {3, false, bottom}},
         {0, 0, 0}},
        {"a stack past the top comes down whole until it starts at the top",
         {{1, true, QRectF(86, 20, 907, 80)}, {2, true, QRectF(86, 20, 907, 80)}},
         {-20, 80 + gap - 20}},
    };
    for (const Case& c : cases) {
        const std::vector<double> shifts = shiftsOf(c.shown);
        ASSERT_EQ(shifts.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < shifts.size(); ++i)
            EXPECT_NEAR(shifts[i], c.expected[i], 1e-9) << c.name << ", block " << i;
    }
}

} // namespace
