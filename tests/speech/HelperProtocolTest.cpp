/*
 * Checks the text protocol between the speech helper and the recogniser: spokenWord turns one
 * decoder token into a caption word or drops it, and wordLine and parseWordLine write and read
 * back a single tab-separated word record.
 */
#include "speech/HelperProtocol.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace norvo::speech::protocol {
namespace {

TEST(HelperProtocol, FillersAreDroppedAndPronunciationMarksStripped) {
    struct Case {
        const char* decoderWord;
        std::optional<std::string> spoken;
    };
    // Tokens in angle or square brackets, tokens wrapped in "++" and the empty token give no word.
    // Only a "(digits)" mark that follows some text is stripped, so "(2)" alone and "a(b)" come
    // back unchanged.
    const std::vector<Case> cases{
        {"go", "go"},
        {"the(2)", "the"},
        {"don't(3)", "don't"},
        {"<s>", std::nullopt},
        {"</s>", std::nullopt},
        {"<sil>", std::nullopt},
        {"[SPEECH]", std::nullopt},
        {"[NOISE]", std::nullopt},
        {"++UH++", std::nullopt},
        {"(2)", "(2)"},
        {"a(b)", "a(b)"},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(spokenWord(c.decoderWord), c.spoken) << c.decoderWord;
}

TEST(HelperProtocol, WordLinesReadBackAndAnythingElseIsRefused) {
    // Start and duration come out with two decimals and probability with four, as "6.00", "0.12"
    // and "0.8731" show.
    const std::string line = wordLine({6.0, 0.12, 0.8731, "don't"});
    ASSERT_EQ(line, "6.00\t0.12\t0.8731\tdon't\n");
    // The newline is cut first, so parseWordLine is given a line without its break.
    const auto word = parseWordLine(std::string_view(line).substr(0, line.size() - 1));
    ASSERT_TRUE(word);
    EXPECT_EQ(word->start, 6.0);
    EXPECT_EQ(word->duration, 0.12);
    EXPECT_EQ(word->probability, 0.8731);
    EXPECT_EQ(word->text, "don't");

    // Refused lines: empty or non-numeric fields, spaces for tabs, a missing or extra field, empty
    // text, a negative, NaN or huge start, NaN duration, and a probability outside 0 to 1.
    for (const char* refused :
         {"", "ready", "1.00\t0.20\t0.5\t", "1.00 0.20 0.5 go", "x\t0.20\t0.5\tgo", "-1.00\t0.20\t0.5\tgo",
          "1.00\tnan\t0.5\tgo", "1.00\t0.20\t0.5\tgo\tthere", "1e300\t0.20\t0.5\tgo", "1.00\t0.20\tgo",
          "1.00\t0.20\t1.5\tgo", "1.00\t0.20\t-0.1\tgo", "1.00\t0.20\tnan\tgo"})
        EXPECT_FALSE(parseWordLine(refused)) << refused;
}

} // namespace
} // namespace norvo::speech::protocol
