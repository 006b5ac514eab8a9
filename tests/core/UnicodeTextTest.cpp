/*
 * Checks the Unicode text helpers on UTF-8 and UTF-16 strings: trimming Unicode whitespace,
 * splitting into words, and elidedInMiddle. elidedInMiddle shortens a text to a count of
 * characters by keeping both ends around one ellipsis. Bytes that are not valid UTF-8, and lone
 * surrogates, each count as one character and are kept as they are.
 */
#include "core/values/UnicodeText.h"
#include "support/LongText.h"

#include <gtest/gtest.h>

using namespace norvo;

TEST(UnicodeText, TrimmingAndWords) {
    // Trimming takes no-break, ideographic and line or paragraph separators as well as ASCII
    // whitespace, so two no-break spaces trim to empty.
    EXPECT_EQ(trimmedWhitespaceAndNewlines(" \t\n\r\u00A0\u2028Hi there\u3000\u2029\n"), "Hi there");
    EXPECT_EQ(trimmedWhitespaceAndNewlines("\u00A0\u00A0"), "");
    EXPECT_EQ(trimmedHorizontalWhitespace("\t 00:01\u2003"), "00:01");
    // Horizontal trimming leaves line breaks in place.
    EXPECT_EQ(trimmedHorizontalWhitespace("\n00:01\n"), "\n00:01\n");
    EXPECT_EQ(trimmedWhitespaceAndNewlines("caf\xE9 "), "caf\xE9") << "invalid bytes are kept as characters";
    EXPECT_EQ(trimmedWhitespaceAndNewlines("\xA0x\xA0"), "\xA0x\xA0")
        << "a lone continuation byte is no space";
    EXPECT_EQ(words("  one\ttwo\n\nthree\u00A0four\u3000 "),
              (std::vector<std::string_view>{"one", "two", "three", "four"}));
    EXPECT_TRUE(words(" \n ").empty());
    // Text with no spaces between its characters, such as two ideographs, stays one word.
    EXPECT_EQ(words("\u4E2D\u6587"), (std::vector<std::string_view>{"\u4E2D\u6587"}));
}

TEST(UnicodeText, ElidingInTheMiddleKeepsBothEndsAndWholeCharacters) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t longest;
        std::string shown;
    };
    // The ellipsis takes one of the `longest` characters, and the rest is split with the larger
    // half at the front. So 10 leaves 9, split 5 and 4; 6 leaves 5, split 3 and 2. With 1 only the
    // ellipsis fits, and with 0 nothing does.
    const Case cases[] = {
        {"shorter", "clip.mp4", 10, "clip.mp4"},
        {"exactly as long", "abcdefghij", 10, "abcdefghij"},
        {"one character more", "abcdefghijk", 10, "abcde\u2026hijk"},
        {"an even bound", "abcdefghijk", 6, "abc\u2026jk"},
        {"two-byte characters", "\u00E9\u00E8\u00EA\u00EB\u00E9\u00E8\u00EA", 5,
         "\u00E9\u00E8\u2026\u00E8\u00EA"},
        {"four-byte characters", "\U0001F600\U0001F601\U0001F602\U0001F603\U0001F604\U0001F605", 5,
         "\U0001F600\U0001F601\u2026\U0001F604\U0001F605"},
        {"bytes that are no UTF-8", "\xFF\xFE\xC3\x80\xE2\x82", 3, "\xFF\u2026\x82"},
        {"a sequence cut short at the end", "abcdef\xE2\x82", 4, "ab\u2026\x82"},
        {"room for the ellipsis only", "abc", 1, "\u2026"},
        {"no room", "abc", 0, ""},
        {"empty", "", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(elidedInMiddle(c.text, c.longest), c.shown) << c.name;
}

TEST(UnicodeText, ElidingUtf16NeverSplitsASurrogatePair) {
    struct Case {
        const char* name;
        std::u16string text;
        std::size_t longest;
        std::u16string shown;
    };
    // A surrogate pair counts as one character and is never cut in two. A lone surrogate counts as
    // one character on its own.
    const Case cases[] = {
        {"shorter", u"clip.mp4", 8, u"clip.mp4"},
        {"plain", u"abcdefghijk", 10, u"abcde\u2026hijk"},
        {"pairs at both cuts", u"\U0001F600\U0001F601\U0001F602\U0001F603\U0001F604\U0001F605", 5,
         u"\U0001F600\U0001F601\u2026\U0001F604\U0001F605"},
        {"pairs beside the cuts", u"a\U0001F600bcd\U0001F601e", 5, u"a\U0001F600\u2026\U0001F601e"},
        {"lone surrogates", std::u16string{u'\xD800', u'x', u'y', u'\xDC00', u'z'}, 3,
         std::u16string{u'\xD800', u'\u2026', u'z'}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(elidedInMiddle(c.text, c.longest), c.shown) << c.name;
}

TEST(UnicodeText, ATwentyMegabyteTextIsShownWithTheBoundsCharacters) {
    const std::string text = norvo::testing::longText("My trip ", "\u00E9t\u00E9 \U0001F600 ", "the end",
                                                      norvo::testing::twentyMegabytes);
    const std::string shown = elidedInMiddle(text, 100);
    EXPECT_TRUE(isValidUtf8(shown));
    EXPECT_EQ(shown.substr(0, 8), "My trip ");
    EXPECT_EQ(shown.substr(shown.size() - 7), "the end");
    std::size_t characters = 0;
    // Counting bytes that are not continuation bytes (top bits 10) counts code points: 100 in all,
    // the ellipsis included.
    for (const unsigned char byte : shown)
        characters += (byte & 0xC0) != 0x80;
    EXPECT_EQ(characters, 100u);
}
