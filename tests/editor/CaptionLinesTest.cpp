/*
 * Checks the pure functions of AutomaticCaptions that turn transcribed words into caption blocks:
 * timelineWords maps words from a source file's time onto the timeline, captionOverlays groups
 * timeline words into short lines, and endBeforeNext keeps overlapping captions from showing at
 * once. Each result is compared as a one-line summary of text, start and duration rounded to
 * hundredths. Inputs with times that are not numbers, a zero rate or an unbounded range are
 * expected to yield nothing for the affected words.
 */
#include "editor/commands/work/AutomaticCaptions.h"
#include "support/NonFiniteNumbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace norvo::editor {
namespace {

using Range = AutomaticCaptions::SourceRange;

using norvo::testing::infinity;
using norvo::testing::nan;

// "text@start+duration" for each word or caption, to compare with a case.
std::string lineSummary(const std::vector<CaptionSegment>& words) {
    // Each entry becomes its text followed by "@start+duration" at two decimals, joined by " | ";
    // an empty list gives an empty summary.
    std::string text;
    for (const CaptionSegment& word : words) {
        char times[64];
        std::snprintf(times, sizeof times, "@%.2f+%.2f", word.timestamp, word.duration);
        text += (text.empty() ? "" : " | ") + word.text + times;
    }
    return text;
}

// Reuses the segment summary by copying each overlay's text, start and duration into a segment.
std::string lineSummary(const std::vector<TextOverlay>& captions) {
    std::vector<CaptionSegment> lines;
    for (const TextOverlay& caption : captions)
        lines.push_back({caption.text, caption.start, caption.duration});
    return lineSummary(lines);
}

// Words of 0.2 s each, `gap` apart, from `start` on.
std::vector<CaptionSegment> evenWords(std::vector<std::string> texts, double start, double gap) {
    std::vector<CaptionSegment> words;
    for (std::string& text : texts) {
        words.push_back({std::move(text), start, 0.2});
        // With a gap of 0.01 the words start at 0, 0.21, 0.42 and so on.
        start += 0.2 + gap;
    }
    return words;
}

TEST(CaptionLines, WordsMoveFromFileTimeToTheirSourcesPlaceAndRate) {
    struct Case {
        const char* name;
        Range range;
        std::vector<CaptionSegment> words;
        std::string expected;
    };
    // The source of the examples: 2…6 s of its file, at 10 s, twice as fast.
    const Range example{2, 6, 10, 2};
    // With 2–6 s placed at 10 s at rate 2, a word at 3 s lasting 0.5 s lands at 10 + (3 − 2) / 2 =
    // 10.5 and lasts 0.25. Words crossing an edge are clipped first: 1.8–2.4 becomes 2–2.4, giving
    // 10.00+0.20, and 5.8–6.3 becomes 5.8–6, giving 11.90+0.10. Output keeps transcript order, not
    // time order.
    const std::vector<Case> cases{
        {"inside the range", example, {{"inside", 3.0, 0.5}}, "inside@10.50+0.25"},
        {"across the range's start", example, {{"across", 1.8, 0.6}}, "across@10.00+0.20"},
        {"across the range's end", example, {{"late", 5.8, 0.5}}, "late@11.90+0.10"},
        {"after the range", example, {{"after", 6.5, 0.3}}, ""},
        {"ending at the range's start", example, {{"before", 1.5, 0.5}}, ""},
        {"in transcript order", example, {{"b", 4, 0.2}, {"a", 3, 0.2}}, "b@11.00+0.10 | a@10.50+0.10"},
        {"a time that is not a number",
         example,
         {{"x", nan, 0.2}, {"y", 3, infinity}, {"z", 3, 0.2}},
         "z@10.50+0.10"},
        {"a rate of zero", {2, 6, 10, 0}, {{"x", 3, 0.2}}, ""},
        {"a place that is not a number", {2, 6, nan, 1}, {{"x", 3, 0.2}}, ""},
        {"a range without an end", {2, infinity, 10, 1}, {{"x", 3, 0.2}}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lineSummary(AutomaticCaptions::timelineWords(c.words, c.range)), c.expected) << c.name;
}

TEST(CaptionLines, WordsAreGroupedIntoShortLines) {
    struct Case {
        const char* name;
        std::vector<CaptionSegment> words;
        double limit;
        std::string expected;
    };
    // Each line lasts until 0.18 s after its last word ends, at least 0.35 s, but never past the
    // next line's start or the limit: "four" ends at 2.2, giving 0.38, and "hi" ends at 1.12, so
    // the 0.35 minimum applies. A pause of a second or a word ending in ?, ! or . closes a line,
    // and ten words 0.21 s apart split after "h", whose line is cut at 1.68 where "i" starts.
    const std::vector<Case> cases{
        {"a pause of a second after three words",
         {{"one", 0, 0.2}, {"two", 0.4, 0.2}, {"three", 0.8, 0.2}, {"four", 2.0, 0.2}},
         20,
         "one two three@0.00+1.18 | four@2.00+0.38"},
        {"a question closes a line of one word",
         {{"Really?", 1, 0.3}, {"yes", 1.4, 0.2}},
         20,
         "Really?@1.00+0.40 | yes@1.40+0.38"},
        {"full stops and exclamations too, each line ending as the next begins",
         {{"Stop.", 0, 0.3}, {"Go!", 0.4, 0.3}, {"now", 0.8, 0.2}},
         20,
         "Stop.@0.00+0.40 | Go!@0.40+0.40 | now@0.80+0.38"},
        {"ten words", evenWords({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}, 0, 0.01), 20,
         "a b c d e f g h@0.00+1.68 | i j@1.68+0.59"},
        {"a line that spans 2.4 s",
         {{"long", 0, 1.2}, {"longer", 1.3, 1.1}, {"next", 2.5, 0.2}},
         20,
         "long longer@0.00+2.50 | next@2.50+0.38"},
        {"a short word lasts 0.35 s", {{"hi", 1, 0.12}}, 20, "hi@1.00+0.35"},
        {"unless the next line starts sooner",
         {{"hi.", 1, 0.12}, {"there", 1.2, 0.2}},
         20,
         "hi.@1.00+0.20 | there@1.20+0.38"},
        {"a line left under 0.1 s by the next: none",
         {{"oh!", 1, 0.04}, {"no", 1.05, 0.2}},
         20,
         "no@1.05+0.38"},
        {"but not past the source's end", {{"hi", 4.8, 0.12}}, 5, "hi@4.80+0.20"},
        {"under 0.1 s before the end: none", {{"hi", 4.95, 0.12}}, 5, ""},
        {"a word at or after the end: none", {{"ok", 1, 0.2}, {"late", 5, 0.2}}, 5, "ok@1.00+0.38"},
        {"a last word cut by the end",
         {{"ok", 1, 0.2}, {"cut", 4.7, 0.6}},
         5,
         "ok@1.00+0.38 | cut@4.70+0.30"},
        {"words out of order", {{"second", 1, 0.2}, {"first", 0.5, 0.2}}, 20, "first second@0.50+0.88"},
        {"a time that is not a number", {{"x", nan, 0.2}, {"ok", 1, 0.2}}, 20, "ok@1.00+0.38"},
        {"no words", {}, 20, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lineSummary(AutomaticCaptions::captionOverlays(c.words, c.limit)), c.expected) << c.name;
}

TEST(CaptionLines, CaptionsHeardAtOnceTakeTurnsInStartOrder) {
    struct Case {
        const char* name;
        std::vector<CaptionSegment> captions; // in list order
        std::string expected;                 // in list order
    };
    // Each earlier caption is cut to end where the next by start begins, whatever the list order,
    // and list order is kept in the result. A caption left under 0.1 s is removed: a at 1 s cut at
    // 1.05 keeps only 0.05 s. With equal starts the earlier listed one would keep nothing, so only
    // the later remains.
    const std::vector<Case> cases{
        {"apart", {{"a", 0, 1}, {"b", 2, 1}}, "a@0.00+1.00 | b@2.00+1.00"},
        {"touching", {{"a", 0, 1}, {"b", 1, 1}}, "a@0.00+1.00 | b@1.00+1.00"},
        {"the earlier ends as the later begins, in any list order",
         {{"late", 1.5, 1}, {"early", 0, 2}},
         "late@1.50+1.00 | early@0.00+1.50"},
        {"one inside another", {{"outer", 0, 3}, {"inner", 1, 0.5}}, "outer@0.00+1.00 | inner@1.00+0.50"},
        {"three in a row",
         {{"a", 0, 1}, {"b", 0.5, 1}, {"c", 1, 1}},
         "a@0.00+0.50 | b@0.50+0.50 | c@1.00+1.00"},
        {"left under 0.1 s: dropped", {{"a", 1, 1}, {"b", 1.05, 1}}, "b@1.05+1.00"},
        {"equal starts: the later in the list stays", {{"a", 1, 1}, {"b", 1, 0.5}}, "b@1.00+0.50"},
        {"none", {}, ""},
    };
    for (const Case& c : cases) {
        // Builds caption overlays from the segments so endBeforeNext works on real blocks,
        // changing the vector in place.
        std::vector<TextOverlay> captions;
        for (const CaptionSegment& line : c.captions)
            captions.push_back(TextOverlay::make(
                {.text = line.text, .start = line.timestamp, .duration = line.duration, .isCaption = true}));
        AutomaticCaptions::endBeforeNext(captions);
        EXPECT_EQ(lineSummary(captions), c.expected) << c.name;
    }
}

TEST(CaptionLines, LinesAreCaptionsInTheCaptionStyleWithoutALink) {
    // "there." closes the first line at its full stop, so two lines come back.
    const std::vector<TextOverlay> captions = AutomaticCaptions::captionOverlays(
        {{"Hello", 0, 0.3}, {"there.", 0.4, 0.3}, {"Again", 1.0, 0.3}}, 20);
    ASSERT_EQ(captions.size(), 2u);
    EXPECT_NE(captions[0].id, captions[1].id);
    // Every line carries the same fixed caption style, with no link to a scene.
    for (const TextOverlay& caption : captions) {
        EXPECT_TRUE(caption.isCaption);
        EXPECT_FALSE(caption.linkedSceneID);
        EXPECT_EQ(caption.fontName, "System");
        EXPECT_EQ(caption.fontSize, 46);
        EXPECT_EQ(caption.weight, 0.45);
        EXPECT_EQ(caption.alignment, TextAlignment::center);
        EXPECT_EQ(caption.x, 0.08);
        EXPECT_EQ(caption.y, 0.78);
        EXPECT_EQ(caption.width, 0.84);
        EXPECT_EQ(caption.color, RGBAColor::white());
        EXPECT_EQ(caption.background, (RGBAColor{0, 0, 0, 0.68}));
        EXPECT_TRUE(caption.backgroundEnabled);
        EXPECT_FALSE(caption.shadow);
        EXPECT_EQ(caption.strokeColor, RGBAColor::black());
        EXPECT_EQ(caption.strokeWidth, 0);
        EXPECT_EQ(caption.cornerRadius, 18);
        EXPECT_EQ(caption.rotation, 0);
        EXPECT_EQ(caption.animation, TextAnimation::fade);
    }
}

} // namespace
} // namespace norvo::editor
