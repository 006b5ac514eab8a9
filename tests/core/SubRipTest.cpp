/*
 * Tests reading and writing SubRip captions. SRTImporter::overlays parses text into caption
 * TextOverlays in a chosen style, and the cues helper reduces these to (start, text) pairs so
 * expectations fit in tables. SRTExporter::string writes captions as SubRip text and puts the ids
 * of captions it cannot represent into leftOut. Many tests export, import and sometimes export
 * again to check that whatever is written reads back. isValidUtf8 is checked on its own against
 * byte sequences.
 */
#include "core/captions/SRTExporter.h"
#include "core/captions/SRTImporter.h"
#include "core/values/UnicodeText.h"
#include "support/CaptionFixtures.h"

#include <gtest/gtest.h>

#include <limits>

using namespace norvo;
using norvo::testing::caption;

namespace {

// Only the start and text are kept, so tables can ignore duration, id and style.
std::vector<std::pair<double, std::string>> cues(std::string_view text) {
    std::vector<std::pair<double, std::string>> result;
    for (const auto& caption : SRTImporter::overlays(text, TextStylePreset::caption))
        result.emplace_back(caption.start, caption.text);
    return result;
}

// The string doubles until it is long enough and is then cut, so a million-unit run takes about
// twenty appends. The cut length is a multiple of the unit's size, so it ends on a whole unit:
// "ab" with count 3 grows to "abababab" and is cut to "ababab".
std::string repeated(const std::string& unit, std::size_t count) {
    std::string text = unit;
    while (text.size() < unit.size() * count)
        text += text;
    text.resize(unit.size() * count);
    return text;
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

    // The imported caption must equal a default overlay with only the parsed fields set and the
    // preset applied, with nothing else changed.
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
    // The CRLF and CR variants are built character by character from the LF text, so all three
    // hold the same cues.
    for (char c : lf) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        cr += c == '\n' ? '\r' : c;
    }
    // The LF reading is the reference. The last check has no index line, showing that a byte order
    // mark directly before a timing line is still removed.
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
    // Worked examples: "1:2:3.5" totals 3600+120+3.5 = 3723.5 s, and "00:-1:30" totals -60+30 =
    // -30. A line holding a space does not separate cues, so everything after it becomes text of
    // the first cue. Results are sorted by start, and equal starts keep file order.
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

TEST(SubRip, LongRunsOfOneCharacterInATimingLineNeverCrashTheReader) {
    // A million of each character a timing line can hold, before the start
    // time, before the end time's last piece and after the end time. Signs
    // once made the reader recurse once per sign.
    struct Case {
        std::string unit;
        bool beforeStart, beforeLastPiece, afterEnd; // whether the cue still reads
    };
    // Each flag tells whether the cue still reads with the run placed before the start time,
    // before the end time's last piece, or after the end time.
    const std::vector<Case> cases{
        {"+", false, false, false},    {"-", false, false, false}, {"0", true, true, true},
        {"9", false, false, true},     {".", false, false, false}, {",", false, false, false},
        {":", true, true, true},       {" ", true, false, true},   {"\t", true, false, true},
        {"\u00A0", true, false, true}, {">", false, false, false}, {"-->", false, false, false},
        {"-+", false, false, false},
    };
    const std::vector<std::pair<double, std::string>> read{{1, "Text"}}, skipped{};
    for (const auto& c : cases) {
        SCOPED_TRACE("unit \"" + c.unit + "\"");
        const std::string run = repeated(c.unit, 1'000'000);
        EXPECT_EQ(cues("1\n" + run + "00:00:01,000 --> 00:00:02,000\nText\n"),
                  c.beforeStart ? read : skipped);
        EXPECT_EQ(cues("1\n00:00:01,000 --> 00:00:" + run + "02,000\nText\n"),
                  c.beforeLastPiece ? read : skipped);
        EXPECT_EQ(cues("1\n00:00:01,000 --> 00:00:02,000" + run + "\nText\n"), c.afterEnd ? read : skipped);
    }
    // The first cue is refused for "-+2", which has two signs. The second reads as starting at -1.
    EXPECT_EQ(cues("00:00:+01,000 --> 00:00:-+2\nA\n\n00:00:-1 --> +00:00:+2\nB\n"),
              (std::vector<std::pair<double, std::string>>{{-1, "B"}}))
        << "one sign per piece is read, two are refused";
}

TEST(SubRip, LongFilesReadWholeAndInOrder) {
    std::string many;
    // The 10,000 cues are written with starts falling from 9999 to 0. The reader must return all
    // of them in rising order.
    for (int i = 9'999; i >= 0; --i)
        many += std::to_string(i + 1) + "\n00:00:" + std::to_string(i) +
                ",000 --> 00:00:" + std::to_string(i) + ",500\nCue " + std::to_string(i) + "\n\n";
    const auto captions = cues(many);
    ASSERT_EQ(captions.size(), 10'000u);
    EXPECT_EQ(captions.front(), (std::pair<double, std::string>{0, "Cue 0"}));
    EXPECT_EQ(captions.back(), (std::pair<double, std::string>{9'999, "Cue 9999"}));

    // Half a million stray lines come before one cue, and another cue carries half a million text
    // lines. textLines begins with a newline, so the expected text drops that first character. Two
    // million bare newlines yield no cue.
    const std::string strayLines = repeated("x\n", 500'000);
    const std::string textLines = repeated("\nline", 500'000);
    EXPECT_EQ(cues(strayLines + "00:00:01,000 --> 00:00:02,000\nText\n"),
              (std::vector<std::pair<double, std::string>>{{1, "Text"}}));
    const auto longText = cues("00:00:01,000 --> 00:00:02,000" + textLines);
    ASSERT_EQ(longText.size(), 1u);
    EXPECT_EQ(longText[0].second, textLines.substr(1));
    EXPECT_TRUE(cues(std::string(2'000'000, '\n')).empty());
}

TEST(SubRip, ExportWritesCaptionsInStartOrder) {
    TextOverlay plain = caption("not a caption", 0, 1);
    plain.isCaption = false;
    // The non-caption overlay is dropped without appearing in leftOut. Cues are numbered from 1 in
    // start order, text is written as given with its spaces and inner line break, and cues are
    // separated by a blank line.
    const auto document = SRTExporter::string({caption(" A ", 2, 1), plain, caption("B\nb", 1, 0.5)});
    EXPECT_EQ(document.text,
              "1\n00:00:01,000 --> 00:00:01,500\nB\nb\n\n2\n00:00:02,000 --> 00:00:03,000\n A \n");
    EXPECT_TRUE(document.leftOut.empty());
    EXPECT_EQ(SRTExporter::string({plain}).text, "");
    EXPECT_EQ(SRTExporter::string({}).text, "");
}

TEST(SubRip, ExportTimestampsReadBackAsCues) {
    struct Case {
        double start, duration;
        std::string times;
    };
    // Worked examples: 3661.0015 s becomes 01:01:01 plus 1.5 ms, rounded to 002. A negative start
    // is written as zero while the end stays at -2+3 = 1. 1e9 s is 277777 h 46 min 40 s, written
    // with as many hour digits as needed.
    const std::vector<Case> cases{
        {3661.0015, 1, "01:01:01,002 --> 01:01:02,002"},
        {-2, 3, "00:00:00,000 --> 00:00:01,000"},
        {360000, 1, "100:00:00,000 --> 100:00:01,000"},
        {0.0005, 0.001, "00:00:00,001 --> 00:00:00,002"},
        {1e9, 1, "277777:46:40,000 --> 277777:46:41,000"},
        // A cue must end after it starts, or a reader skips it: times that
        // would not are written one millisecond apart.
        {59.9996, 0, "00:01:00,000 --> 00:01:00,001"},
        {1.0001, 0.0002, "00:00:01,000 --> 00:00:01,001"},
        {5, -1, "00:00:05,000 --> 00:00:05,001"},
        {-5, 3, "00:00:00,000 --> 00:00:00,001"},
        {-1e308, 1e308, "00:00:00,000 --> 00:00:00,001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        const auto document = SRTExporter::string({caption("x", c.start, c.duration)});
        EXPECT_EQ(document.text, "1\n" + c.times + "\nx\n");
        EXPECT_TRUE(document.leftOut.empty());
        EXPECT_EQ(cues(document.text).size(), 1u);
    }
}

TEST(SubRip, ExportLeavesOutAndNamesWhatSubRipCannotHold) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // 2^53 ms expressed in seconds; starts or ends beyond it cannot be written.
    const double largest = 9007199254740.992; // 2^53 ms
    struct Case {
        const char* name;
        TextOverlay caption;
    };
    const std::vector<Case> cases{
        {"start not a number", caption("x", nan, 1)},
        {"duration not a number", caption("x", 1, nan)},
        {"infinite start", caption("x", inf, 1)},
        {"start minus infinity", caption("x", -inf, 1)},
        {"infinite duration", caption("x", 1, inf)},
        {"start beyond 2^53 ms", caption("x", 1e300, 1)},
        {"end beyond 2^53 ms", caption("x", 1, largest)},
        {"no room for the end", caption("x", largest, 0)},
        {"empty text", caption("", 1, 1)},
        {"only white space and line breaks", caption(" \r\n\t\u00A0\n\n", 1, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TextOverlay before = caption("before", 0, 1);
        const TextOverlay after = caption("after", 2, 1);
        TextOverlay odd = c.caption;
        odd.id = Uuid::random();
        // The unwritable caption sits between the two good ones. Only its id is left out, and the
        // others are still numbered 1 and 2 in start order.
        const auto document = SRTExporter::string({after, odd, before});
        EXPECT_EQ(document.leftOut, std::vector<Uuid>{odd.id});
        EXPECT_EQ(document.text, "1\n00:00:00,000 --> 00:00:01,000\nbefore\n\n"
                                 "2\n00:00:02,000 --> 00:00:03,000\nafter\n");
    }

    // Towards 2^53 ms a reader adding hours, minutes and seconds in doubles
    // stops telling one millisecond from the next; whatever is written there
    // still reads back as a cue, and the rest is named.
    std::size_t written = 0, leftOut = 0;
    // About a thousand starts between 4e12 s and 2^53 ms are tried. The 0.0137 s added to each
    // step varies the milliseconds. Each caption must be either written and read back or left out,
    // and the counts afterwards require both outcomes to occur.
    for (double start = 4e12; start < largest; start += 5e9 + 0.0137) {
        SCOPED_TRACE(start);
        const auto document = SRTExporter::string({caption("x", start, 0)});
        const auto read = cues(document.text);
        EXPECT_EQ(read.size() + document.leftOut.size(), 1u);
        written += read.size();
        leftOut += document.leftOut.size();
    }
    EXPECT_GT(written, 0u);
    EXPECT_GT(leftOut, 0u);
}

TEST(SubRip, ExportedTextReadsBackWithEveryWord) {
    struct Case {
        const char* name;
        std::string text;
        std::string readBack;
    };
    // A blank line inside a cue would end it when read, so the exporter removes blank and
    // whitespace-only lines and trims each end. The read-back text therefore differs only in those
    // lines.
    const std::vector<Case> cases{
        {"one line", "Hello", "Hello"},
        {"two lines", "Hello\nworld", "Hello\nworld"},
        {"blank line", "First part\n\nsecond part", "First part\nsecond part"},
        {"several blank lines", "a\n\n\n\nb\n\nc", "a\nb\nc"},
        {"blank lines at both ends", "\n\nmiddle\n\n", "middle"},
        {"line of white space", "a\n \t\u00A0\nb", "a\nb"},
        {"carriage returns", "a\rb\r\rc", "a\nb\nc"},
        {"CRLF and a blank CRLF line", "a\r\nb\r\n\r\nc", "a\nb\nc"},
        {"leading and trailing white space", "  padded \t", "padded"},
        {"inner white space kept", "a  b\t c", "a  b\t c"},
        {"an arrow in the text", "before --> after", "before --> after"},
        {"a timing line in the text", "00:00:05,000 --> 00:00:06,000", "00:00:05,000 --> 00:00:06,000"},
        {"a number alone on a line", "Chapter\n2\nbegins", "Chapter\n2\nbegins"},
        {"a cue inside the text", "Look:\n\n2\n00:00:05,000 --> 00:00:06,000\nnot a cue",
         "Look:\n2\n00:00:05,000 --> 00:00:06,000\nnot a cue"},
        {"a number after a blank line", "End\n\n42", "End\n42"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<TextOverlay> captions{caption("before", 0, 1), caption(c.text, 2, 1),
                                                caption("after", 4, 1)};
        const auto first = SRTExporter::string(captions);
        EXPECT_TRUE(first.leftOut.empty());
        const auto read = SRTImporter::overlays(first.text, TextStylePreset::caption);
        EXPECT_EQ(cues(first.text), (std::vector<std::pair<double, std::string>>{
                                        {0, "before"}, {2, c.readBack}, {4, "after"}}));
        ASSERT_EQ(read.size(), 3u);
        // Whatever whitespace changes, comparing words shows that no word is lost or split across
        // cues.
        EXPECT_EQ(words(read[1].text), words(c.text));
        const auto second = SRTExporter::string(read);
        // Exporting what was read gives the same text as exporting readBack directly, so a second
        // round trip changes nothing further.
        EXPECT_EQ(second.text,
                  SRTExporter::string({captions[0], caption(c.readBack, 2, 1), captions[2]}).text)
            << "export, import, export writes what was read";
        EXPECT_EQ(cues(second.text), cues(first.text));
    }
}

TEST(SubRip, ExportedCaptionsReadBack) {
    // Starts and multi-line text survive a plain export and import.
    const std::vector<TextOverlay> captions{caption("One", 0.5, 1.25), caption("Two\nlines", 2, 3)};
    EXPECT_EQ(cues(SRTExporter::string(captions).text),
              (std::vector<std::pair<double, std::string>>{{0.5, "One"}, {2, "Two\nlines"}}));
}

TEST(SubRip, Utf8CheckFindsTextTheImporterMustNotSee) {
    // Valid multi-byte characters and the empty string pass the check.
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
