#include "core/values/UnicodeText.h"

#include <gtest/gtest.h>

using namespace norvo;

TEST(UnicodeText, TrimmingAndWords) {
    EXPECT_EQ(trimmedWhitespaceAndNewlines(" \t\n\r\u00A0\u2028Hi there\u3000\u2029\n"), "Hi there");
    EXPECT_EQ(trimmedWhitespaceAndNewlines("\u00A0\u00A0"), "");
    EXPECT_EQ(trimmedHorizontalWhitespace("\t 00:01\u2003"), "00:01");
    EXPECT_EQ(trimmedHorizontalWhitespace("\n00:01\n"), "\n00:01\n");
    EXPECT_EQ(trimmedWhitespaceAndNewlines("caf\xE9 "), "caf\xE9") << "invalid bytes are kept as characters";
    EXPECT_EQ(trimmedWhitespaceAndNewlines("\xA0x\xA0"), "\xA0x\xA0")
        << "a lone continuation byte is no space";
    EXPECT_EQ(words("  one\ttwo\n\nthree\u00A0four\u3000 "),
              (std::vector<std::string_view>{"one", "two", "three", "four"}));
    EXPECT_TRUE(words(" \n ").empty());
    EXPECT_EQ(words("\u4E2D\u6587"), (std::vector<std::string_view>{"\u4E2D\u6587"}));
}
