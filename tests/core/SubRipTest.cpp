#include "core/SRTExporter.h"
#include "core/SRTImporter.h"
#include "core/UnicodeText.h"
#include "support/CaptionFixtures.h"

#include <gtest/gtest.h>

#include <limits>

using namespace norvo;
using norvo::testing::caption;

namespace {

std::vector<std::pair<double, std::string>> cues(std::string_view text) {
    std::vector<std::pair<double, std::string>> result;
    for (const auto& caption : SRTImporter::overlays(text, TextStylePreset::caption))
        result.emplace_back(caption.start, caption.text);
    return result;
}

} // namespace

TEST(SubRip, SampleCueReadsAsACaptionInTheChosenStyle) {
    const auto captions = SRTImporter::overlays("1\n00:00:01,500 --> 00:00:03,000\nHello\nworld\n",
                                                TextStylePreset::lowerThird);
    ASSERT_EQ(captions.size(), 1u);
    const TextOverlay& c = captions[0];
    EXPECT_EQ(c.start, 1.5);
    EXPECT_EQ(c.duration, 1.5);
    EXPECT_EQ(c.text, "Hello\nworld");
    EXPECT_TRUE(c.isCaption);
    EXPECT_FALSE(c.linkedSceneID.has_value());

    TextOverlay expected; // the starting values, then the style
    expected.id = c.id;
    expected.text = c.text;
    expected.start = 1.5;
    expected.duration = 1.5;
    expected.isCaption = true;
    expected.apply(TextStylePreset::lowerThird);
    EXPECT_EQ(c, expected);
    EXPECT_EQ(c.alignment, TextAlignment::left);
    EXPECT_EQ(c.fontName, "System");
    EXPECT_EQ(c.animation, TextAnimation::fade);
    EXPECT_EQ(c.cornerRadius, 18);
}

TEST(SubRip, LineEndingsAndAByteOrderMarkDoNotMatter) {
    const std::string lf =
        "1\n00:00:01,000 --> 00:00:02,000\nOne\n\n2\n00:00:03,000 --> 00:00:04,000\nTwo\nlines\n";
    std::string crlf, cr;
    for (char c : lf) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        cr += c == '\n' ? '\r' : c;
    }
    const auto expected = cues(lf);
    ASSERT_EQ(expected.size(), 2u);
    EXPECT_EQ(cues(crlf), expected);
    EXPECT_EQ(cues(cr), expected);
    EXPECT_EQ(cues("\xEF\xBB\xBF" + crlf), expected);
    EXPECT_EQ(cues("\xEF\xBB\xBF"
                   "00:00:01,000 --> 00:00:02,000\nOne\n"),
              (decltype(expected){{1, "One"}}));
}

TEST(SubRip, MalformedCuesAreSkippedOneByOne) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::pair<double, std::string>> expected;
    };
    const std::vector<Case> cases{
        {"no arrow", "1\n00:00:01,000 00:00:02,000\nText\n", {}},
        {"position after the end time", "1\n00:00:01,000 --> 00:00:02,000 X1:100 X2:200\nText\n", {}},
        {"two arrows", "00:00:01,000 --> 00:00:02,000 --> 00:00:03,000\nText\n", {}},
        {"end equals start", "00:00:01,000 --> 00:00:01,000\nText\n", {}},
        {"end before start", "00:00:02,000 --> 00:00:01,000\nText\n", {}},
        {"two pieces", "00:01,000 --> 00:02,000\nText\n", {}},
        {"no text", "00:00:01,000 --> 00:00:02,000\n \t\n", {}},
        {"infinite piece", "00:00:inf --> 00:00:02,000\nText\n", {}},
        {"not a number", "00:00:nan --> 00:00:02,000\nText\n", {}},
        {"exponent", "00:00:1e400 --> 00:00:02,000\nText\n", {}},
        {"digits beyond a double", "00:00:" + std::string(400, '9') + " --> 00:00:02,000\nText\n", {}},
        {"hours too large to total", "00:00:01 --> " + std::string(306, '9') + ":00:02\nText\n", {}},
        {"loose numbers", "1:2:3.5 --> 1:2:4\nText\n", {{3723.5, "Text"}}},
        {"padding and tabs", " \t00:00:01,000\u00A0-->\t00:00:02,000  \nText\n", {{1, "Text"}}},
        {"empty colon pieces dropped", "00::00:01,000 --> 00:00:02,000\nText\n", {{1, "Text"}}},
        {"negative piece", "00:-1:30 --> 00:00:45\nText\n", {{-30, "Text"}}},
        {"stray lines before the arrow", "junk\n7\n00:00:01,000 --> 00:00:02,000\nA\n", {{1, "A"}}},
        {"a line with a space joins two cues",
         "1\n00:00:01,000 --> 00:00:02,000\nA\n \n2\n00:00:03,000 --> 00:00:04,000\nB\n",
         {{1, "A\n \n2\n00:00:03,000 --> 00:00:04,000\nB"}}},
        {"bad cue between good ones",
         "1\n00:00:05,000 --> 00:00:06,000\nLate\n\n2\nbroken\n\n3\n00:00:01,000 --> 00:00:02,000\nEarly\n",
         {{1, "Early"}, {5, "Late"}}},
        {"equal starts keep file order",
         "00:00:01,000 --> 00:00:02,000\nFirst\n\n00:00:01,000 --> 00:00:03,000\nSecond\n",
         {{1, "First"}, {1, "Second"}}},
        {"nothing at all", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cues(c.text), c.expected);
    }
}

TEST(SubRip, ExportWritesCaptionsInStartOrder) {
    TextOverlay plain = caption("not a caption", 0, 1);
    plain.isCaption = false;
    EXPECT_EQ(SRTExporter::string({caption(" A ", 2, 1), plain, caption("B\nb", 1, 0.5)}),
              "1\n00:00:01,000 --> 00:00:01,500\nB\nb\n\n2\n00:00:02,000 --> 00:00:03,000\n A \n");
    EXPECT_EQ(SRTExporter::string({plain}), "");
    EXPECT_EQ(SRTExporter::string({}), "");
}

TEST(SubRip, ExportTimestamps) {
    struct Case {
        double start, duration;
        std::string times;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<Case> cases{
        {3661.0015, 1, "01:01:01,002 --> 01:01:02,002"},
        {-2, 3, "00:00:00,000 --> 00:00:01,000"},
        {360000, 1, "100:00:00,000 --> 100:00:01,000"},
        {0.0005, 0.001, "00:00:00,001 --> 00:00:00,002"},
        {59.9996, 0, "00:01:00,000 --> 00:01:00,000"},
        // Values no caller should pass still give a timestamp, never an overflow.
        {1e300, 1, "2501999792:59:00,992 --> 2501999792:59:00,992"},
        {-inf, inf, "00:00:00,000 --> 00:00:00,000"},
        {std::numeric_limits<double>::quiet_NaN(), 1, "00:00:00,000 --> 00:00:00,000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        const std::string text = SRTExporter::string({caption("x", c.start, c.duration)});
        EXPECT_EQ(text, "1\n" + c.times + "\nx\n");
    }
}

TEST(SubRip, ExportedCaptionsReadBack) {
    const std::vector<TextOverlay> captions{caption("One", 0.5, 1.25), caption("Two\nlines", 2, 3)};
    EXPECT_EQ(cues(SRTExporter::string(captions)),
              (std::vector<std::pair<double, std::string>>{{0.5, "One"}, {2, "Two\nlines"}}));
}

TEST(SubRip, Utf8CheckFindsTextTheImporterMustNotSee) {
    EXPECT_TRUE(isValidUtf8("00:00:01,000 --> 00:00:02,000\nCaf\u00E9 \U0001F3AC\n"));
    EXPECT_TRUE(isValidUtf8(""));
    EXPECT_FALSE(isValidUtf8("Caf\xE9"));          // Latin-1
    EXPECT_FALSE(isValidUtf8("\xC0\xAF"));         // overlong
    EXPECT_FALSE(isValidUtf8("\xED\xA0\x80"));     // surrogate
    EXPECT_FALSE(isValidUtf8("\xF4\x90\x80\x80")); // beyond U+10FFFF
    EXPECT_FALSE(isValidUtf8("\xE2\x82"));         // truncated
    EXPECT_FALSE(isValidUtf8("\xFF\xFE"
                             "0\x00"
                             "1")); // UTF-16
}
