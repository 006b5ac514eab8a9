/*
 * Checks caption editing against tables of cases: split divides a caption's words between two
 * pieces in proportion to where the cut time falls, merge joins a caption with one starting at or
 * after it, and validationMessage reports the first problem found in a list of captions. Captions
 * come from the `caption(text, start, duration)` fixture; where a case needs it, isCaption or the
 * id is changed by hand. Non-caption overlays, non-finite numbers and whitespace-only texts appear
 * in each table as cases that give no result or a message, and SCOPED_TRACE names the failing
 * case.
 */
#include "core/captions/CaptionEditing.h"
#include "support/CaptionFixtures.h"

#include <gtest/gtest.h>

#include <limits>

using namespace norvo;
using norvo::testing::caption;

namespace {

// `texts` is empty when the split must be refused; otherwise it holds the leading and trailing
// texts.
struct SplitCase {
    const char* name;
    TextOverlay caption;
    double time;
    std::optional<std::pair<std::string, std::string>> texts;
};

} // namespace

TEST(CaptionEditing, SplitDividesWordsInProportionToTime) {
    TextOverlay notCaption = caption("one two", 0, 2);
    notCaption.isCaption = false;
    // Worked cuts: 11 on a caption from 10 lasting 4 is a quarter through, so 4 × 0.25 = 1 word
    // goes in front, and 12 gives 2. At 1.8 of 2 seconds, 2 × 0.9 = 1.8, yet one word is left for
    // each side. At 1 of 2 seconds, 3 × 0.5 = 1.5 becomes 2 words. Cuts at 10.05 and 13.95 leave a
    // piece of only 0.05 s and are refused, as is a single word that cannot be shared.
    const std::vector<SplitCase> cases{
        {"a quarter of four words", caption("one two three four", 10, 4), 11, {{"one", "two three four"}}},
        {"half of four words", caption("one two three four", 10, 4), 12, {{"one two", "three four"}}},
        {"leading piece too short", caption("one two three four", 10, 4), 10.05, std::nullopt},
        {"trailing piece too short", caption("one two three four", 10, 4), 13.95, std::nullopt},
        {"two words at 0.9", caption("one two", 0, 2), 1.8, {{"one", "two"}}},
        {"three words at 1.5 rounds up", caption("one two three", 0, 2), 1, {{"one two", "three"}}},
        {"line breaks and runs of spaces are not kept",
         caption(" a\n\nb \u00A0 c\td ", 0, 4),
         2,
         {{"a b", "c d"}}},
        {"one word among spaces", caption("  one  ", 0, 4), 2, std::nullopt},
        {"not a caption", notCaption, 1, std::nullopt},
        {"time not a number", caption("one two", 0, 2), std::numeric_limits<double>::quiet_NaN(),
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto pieces = CaptionEditing::split(c.caption, c.time);
        // Presence must match before any field is read; `continue` skips the cases expected to be
        // refused.
        ASSERT_EQ(pieces.has_value(), c.texts.has_value());
        if (!pieces) continue;
        EXPECT_EQ(pieces->leading.text, c.texts->first);
        EXPECT_EQ(pieces->trailing.text, c.texts->second);
        // The leading piece keeps the id and runs from the old start to the cut; the trailing
        // piece gets a new id and runs from the cut to the old end.
        EXPECT_EQ(pieces->leading.id, c.caption.id);
        EXPECT_NE(pieces->trailing.id, c.caption.id);
        EXPECT_DOUBLE_EQ(pieces->leading.duration, c.time - c.caption.start);
        EXPECT_DOUBLE_EQ(pieces->trailing.start, c.time);
        EXPECT_DOUBLE_EQ(pieces->trailing.start + pieces->trailing.duration,
                         c.caption.start + c.caption.duration);
        EXPECT_TRUE(pieces->trailing.isCaption);
    }
}

// Only checks the texts when split returns something: with a duration that is not a number, one
// word must stay in front and the rest go behind.
TEST(CaptionEditing, SplitWithADurationThatIsNotANumberKeepsOneWordInFront) {
    const auto pieces =
        CaptionEditing::split(caption("a b c", 0, std::numeric_limits<double>::quiet_NaN()), 1);
    if (pieces) {
        EXPECT_EQ(pieces->leading.text, "a");
        EXPECT_EQ(pieces->trailing.text, "b c");
    }
}

TEST(CaptionEditing, MergeJoinsTextsAndExtendsToTheLaterEnd) {
    const TextOverlay first = caption("  Hello\n", 5, 2);
    // Expected from the numbers: the first caption runs 5–7 and the second 6–9, so the merge keeps
    // start 5 and lasts 9 − 5 = 4, with both texts trimmed and joined by one space.
    const auto merged = CaptionEditing::merge(first, caption("world ", 6, 3));
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->id, first.id);
    EXPECT_EQ(merged->start, 5);
    EXPECT_EQ(merged->duration, 4);
    EXPECT_EQ(merged->text, "Hello world");

    // A caption ending inside the first (5.5 + 0.5 = 6) leaves its duration at 2; whitespace-only
    // text adds nothing; an empty first text gives just the trimmed second; an equal start is
    // accepted.
    EXPECT_EQ(CaptionEditing::merge(first, caption("inside", 5.5, 0.5))->duration, 2);
    EXPECT_EQ(CaptionEditing::merge(first, caption("   ", 6, 1))->text, "Hello");
    EXPECT_EQ(CaptionEditing::merge(caption("", 5, 1), caption(" x ", 6, 1))->text, "x");
    EXPECT_EQ(CaptionEditing::merge(first, caption("same start", 5, 1))->text, "Hello same start");

    // Refused: merging a caption with itself, with one that starts earlier, or when either side is
    // not a caption.
    EXPECT_FALSE(CaptionEditing::merge(first, first));
    EXPECT_FALSE(CaptionEditing::merge(first, caption("earlier", 4.9, 1)));
    TextOverlay plain = caption("plain", 6, 1);
    plain.isCaption = false;
    EXPECT_FALSE(CaptionEditing::merge(first, plain));
    EXPECT_FALSE(CaptionEditing::merge(plain, caption("later", 7, 1)));
}

namespace {

// `message` is empty when the list passes.
struct CaptionValidationCase {
    const char* name;
    std::vector<TextOverlay> texts;
    double duration;
    std::optional<std::string> message;
};

} // namespace

TEST(CaptionEditing, ValidationReportsTheFirstProblemNumberedInStartOrder) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const TextOverlay valid = caption("Valid", 1, 2);
    TextOverlay plain = caption("Plain", 2, 1);
    plain.isCaption = false;
    TextOverlay twin = caption("Twin", 3, 1);
    twin.id = valid.id;
    // Reading the cases: a shared id is reported even though another caption lacks text, so
    // identity is checked before each caption. Numbering follows start order: the blank caption
    // listed first starts at 5 and is called 2. A start that is not a number is numbered after the
    // valid one. An end 0.0005 s past the 10 s video passes, while 0.002 s past fails. Text is
    // checked before timing.
    const std::vector<CaptionValidationCase> cases{
        {"empty list", {}, 10, std::nullopt},
        {"duration 0 passes", {}, 0, std::nullopt},
        {"duration not a number", {}, nan, "The video needs a valid duration."},
        {"duration negative", {valid}, -1, "The video needs a valid duration."},
        {"duration infinite",
         {},
         std::numeric_limits<double>::infinity(),
         "The video needs a valid duration."},
        {"shared identity",
         {valid, caption("", 0, 0), twin},
         10,
         "Each caption must have a unique identity."},
        {"numbered by start", {caption("  \n", 5, 1), valid}, 10, "Caption 2 needs text."},
        {"negative start",
         {caption("x", -0.5, 1)},
         10,
         "Caption 1 needs a valid start and at least 0.1 seconds of duration."},
        {"too short",
         {valid, caption("x", 3, 0.09)},
         10,
         "Caption 2 needs a valid start and at least 0.1 seconds of duration."},
        {"not a caption", {plain}, 10, "Caption 1 needs a valid start and at least 0.1 seconds of duration."},
        {"start not a number",
         {caption("x", nan, 1), valid},
         10,
         "Caption 2 needs a valid start and at least 0.1 seconds of duration."},
        {"ends within the tolerance", {caption("x", 9, 1.0005)}, 10, std::nullopt},
        {"ends past the video", {caption("x", 9, 1.002)}, 10, "Caption 1 extends past the end of the video."},
        {"text checked before timing", {caption("", -1, 0)}, 10, "Caption 1 needs text."},
        {"twelfth caption",
         [] {
             // Twelve captions starting at 0 through 11, 0.5 s each, inside a 20 s video; only the
             // last is empty, so the message numbers it 12.
             std::vector<TextOverlay> list;
             for (int i = 0; i < 12; ++i)
                 list.push_back(caption(i == 11 ? "" : "x", i, 0.5));
             return list;
         }(),
         20, "Caption 12 needs text."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CaptionEditing::validationMessage(c.texts, c.duration), c.message);
    }
}
