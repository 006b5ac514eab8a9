/*
 * Checks SafeExport::stagingURL, which names the staging file used before an export reaches its
 * destination. With a fixed identifier, the parameterized cases spell out whole expected names.
 * Each name sits in the destination's folder and starts with a dot. Next come the name stem, a
 * hyphen, the upper-case identifier and ".partial", and then the destination's extension if it has
 * one. Two more tests cover random identifiers and shortening a long name.
 */
#include "core/files/SafeExport.h"

#include <gtest/gtest.h>

#include <string>

using namespace norvo;

namespace {

// The parse result is dereferenced without a check, so the literal must stay parseable; fixedText
// is the upper-case form the staging name must contain.
const Uuid fixedID = *Uuid::parse("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d");
const std::string fixedText = "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D";

struct StagingCase {
    const char* name;
    std::string destination;
    std::string staging;
};

class StagingNames : public ::testing::TestWithParam<StagingCase> {};

TEST_P(StagingNames, AreHiddenBesideTheDestinationWithItsExtension) {
    EXPECT_EQ(SafeExport::stagingURL(GetParam().destination, fixedID), GetParam().staging);
}

// Only the last dot of the file name starts an extension: a dot in a folder is ignored, a name
// that is only a dot and extension becomes the whole stem, and a trailing dot stays in the stem
// with no extension.
INSTANTIATE_TEST_SUITE_P(
    SafeExport, StagingNames,
    ::testing::Values(StagingCase{"movie", "/home/ann/Videos/My Trip.mp4",
                                  "/home/ann/Videos/.My Trip-" + fixedText + ".partial.mp4"},
                      StagingCase{"noExtension", "/home/ann/Videos/My Trip",
                                  "/home/ann/Videos/.My Trip-" + fixedText + ".partial"},
                      StagingCase{"lastDotOnly", "/v/a.b.mov", "/v/.a.b-" + fixedText + ".partial.mov"},
                      StagingCase{"dotInFolderOnly", "/v/x.y/clip", "/v/x.y/.clip-" + fixedText + ".partial"},
                      StagingCase{"hiddenName", "/v/.mp4", "/v/..mp4-" + fixedText + ".partial"},
                      StagingCase{"trailingDot", "/v/clip.", "/v/.clip.-" + fixedText + ".partial"},
                      StagingCase{"bareName", "clip.mp4", ".clip-" + fixedText + ".partial.mp4"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SafeExport, TheUUIDIsUpperCaseAndNewEveryTime) {
    const std::string a = SafeExport::stagingURL("/v/a.mp4", Uuid::random());
    const std::string b = SafeExport::stagingURL("/v/a.mp4", Uuid::random());
    EXPECT_NE(a, b);
    // Cuts out the 36-character identifier after the fixed prefix; printing its parse again must
    // give the same text, and the printed form is upper case.
    const std::string id = a.substr(std::string("/v/.a-").size(), 36);
    ASSERT_TRUE(Uuid::parse(id));
    EXPECT_EQ(id, Uuid::parse(id)->toString());
}

// A name near the file system's limit still gives a staging name within it,
// cut between whole characters of the destination's name.
TEST(SafeExport, ALongNameIsShortenedToFitBetweenCharacters) {
    std::string longName;
    // 120 two-byte characters make a 240-byte stem, so the cut can fall inside a character unless
    // stagingURL guards against it.
    for (int i = 0; i < 120; ++i)
        longName += "\xC3\xA9"; // é, two bytes each
    const std::string staging = SafeExport::stagingURL("/v/" + longName + ".mp4", fixedID);
    const std::string name = staging.substr(3);
    EXPECT_LE(name.size(), SafeExport::maximumNameBytes);
    // One byte below the limit is allowed, because stopping between whole two-byte characters can
    // leave one byte unused.
    EXPECT_GE(name.size(), SafeExport::maximumNameBytes - 1);
    const std::string suffix = "-" + fixedText + ".partial.mp4";
    ASSERT_EQ(name.substr(name.size() - suffix.size()), suffix);
    const std::string kept = name.substr(1, name.size() - 1 - suffix.size());
    // An even kept length matching the start of the original name shows the cut fell between whole
    // characters.
    EXPECT_EQ(kept.size() % 2, 0u);
    EXPECT_EQ(longName.substr(0, kept.size()), kept);
}

} // namespace
