/*
 * Checks the update check. Versioning compares dotted decimal version strings, and WebAddress
 * splits an address into scheme, host and port. UpdateInfo reads and writes the JSON feed entry
 * and decides whether its address may be downloaded. Updater::availableUpdate combines these to
 * turn a feed body and the running version into newer, up to date, or failed. Each test is a table
 * of strings with the expected outcome, so every rule is pinned by inputs on either side of it.
 */
#include "core/files/JsonCodingError.h"
#include "core/updates/Updater.h"
#include "core/updates/Versioning.h"
#include "core/updates/WebAddress.h"
#include "core/values/NumericCharacters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace norvo;

namespace {

// Parts compare as numbers, missing parts count as zero, and leading zeros do not matter. So
// "1.10" is newer than "1.9", "1.2" and "1.2.0" are equal either way round, and "0.0.1" is newer
// than "0".
TEST(Versioning, ComparesDottedNumbersAsNumbers) {
    struct Case {
        std::string candidate;
        std::string current;
        bool newer;
    };
    const std::vector<Case> cases = {
        {"1.10", "1.9", true},   {"1.9", "1.10", false}, {"1.2", "1.2.0", false},
        {"1.2.0", "1.2", false}, {"1.2.1", "1.2", true}, {"1.2", "1.2.1", false},
        {"2", "1.99.99", true},  {"01.2", "1.2", false}, {"1.2", "01.2", false},
        {"1.4", "1.4", false},   {"0.0.1", "0", true},   {"9223372036854775807", "9223372036854775806", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Versioning::isNewer(c.candidate, c.current), c.newer) << c.candidate << " vs " << c.current;
}

// A valid version is ASCII digits in parts split by single dots, each part fitting a signed 64-bit
// number. Anything else, including digits of other scripts, makes isNewer false on whichever side
// it appears.
TEST(Versioning, AnythingButDottedDecimalNumbersOnEitherSideIsNeverNewer) {
    const std::vector<std::string> malformed = {
        "",
        "1..2",
        ".1",
        "1.",
        ".",
        "v1",
        "1-beta",
        "+1",
        "-1",
        "1 ",
        " 1",
        "1.2a",
        "²",
        "1.²",
        "½",
        "Ⅻ",
        "١",
        "1.٣",
        "Development",
        "1,2",
        "1_0",
        "\xff",
        "1.\xc2",
        // A part beyond 64 bits is not dropped: the rest would move up a place.
        "99999999999999999999.2",
        "1.99999999999999999999",
        "9223372036854775808",
    };
    for (const std::string& version : malformed) {
        EXPECT_FALSE(Versioning::isValid(version)) << version;
        EXPECT_FALSE(Versioning::isNewer(version, "0.1")) << version;
        EXPECT_FALSE(Versioning::isNewer("999.0", version)) << version;
    }
    // The refusal holds even when the invalid version would compare as larger or smaller.
    EXPECT_FALSE(Versioning::isNewer("99999999999999999999.2", "1.0"));
    EXPECT_FALSE(Versioning::isNewer("2", "1.99999999999999999999"));
    EXPECT_TRUE(Versioning::isValid("1.10.0"));
}

// Superscripts, fractions, Roman numerals, digits of several scripts, ideographic and circled
// numbers and mathematical digits all count as numeric. Punctuation, signs, space, letters and the
// highest code point do not.
TEST(Versioning, NumericCharactersCoverEveryKindOfNumberAndNothingElse) {
    for (const char32_t c : {U'0', U'9', U'²', U'½', U'Ⅻ', U'٣', U'३', U'一', U'①', U'\U0001D7CE'})
        EXPECT_TRUE(isNumericCharacter(c)) << static_cast<unsigned>(c);
    for (const char32_t c : {U'/', U':', U'a', U'.', U'-', U'+', U' ', U'\u00B7', U'\U0010FFFF'})
        EXPECT_FALSE(isNumericCharacter(c)) << static_cast<unsigned>(c);
}

// The scheme and host are kept as written, with no case folding or percent decoding. An empty port
// after the colon gives no port, and user information before @ is skipped. Refused: spaces,
// non-ASCII characters, broken percent escapes, ports above 65535, a second @, an unclosed
// bracket, and a scheme starting with a digit.
TEST(WebAddress, ReadsTheSchemeAndHostOfAnAddressAndRefusesWhatIsNotOne) {
    struct Case {
        std::string text;
        bool parses;
        std::string scheme;
        std::string host;
        std::optional<std::uint16_t> port;
    };
    const std::vector<Case> cases = {
        {"https://updates.example.com/frambly/Frambly-2.0.zip", true, "https", "updates.example.com", {}},
        {"https://user:pw@example.com:8443/a?b=c#d", true, "https", "example.com", 8443},
        {"https://[::1]:443/x", true, "https", "[::1]", 443},
        {"https://example.com:/x", true, "https", "example.com", {}},
        {"https://example.com", true, "https", "example.com", {}},
        {"HTTPS://example.com/", true, "HTTPS", "example.com", {}},
        {"https:///path", true, "https", "", {}},
        {"https:example.com", true, "https", "", {}},
        {"https://ex%41mple.com/a%20b", true, "https", "ex%41mple.com", {}},
        {"https://exa mple.com/", false},
        {"https://example.com/a b", false},
        {"https://example.com/a%2", false},
        {"https://example.com/a%zz", false},
        {"https://example.com:99999/", false},
        {"https://example.com:8a/", false},
        {"https://a@b@example.com/", false},
        {"https://[::1/", false},
        {"https://example.com/ünicode", false},
        {"https://example.com/<script>", false},
        {"1https://example.com/", false},
        {"//example.com/", false},
        {"", false},
    };
    for (const Case& c : cases) {
        const auto address = WebAddress::parse(c.text);
        ASSERT_EQ(address.has_value(), c.parses) << c.text;
        if (!address) continue;
        EXPECT_EQ(address->text, c.text);
        EXPECT_EQ(address->scheme, c.scheme) << c.text;
        EXPECT_EQ(address->host, c.host) << c.text;
        EXPECT_EQ(address->port, c.port) << c.text;
    }
}

// A download address needs exactly the lower-case scheme "https" and a host that is not empty.
// WebAddress accepts "HTTPS" and an empty host, but downloadURL does not.
TEST(UpdateInfo, OnlyAnHttpsAddressWithAHostIsADownloadAddress) {
    struct Case {
        std::string url;
        bool downloads;
    };
    const std::vector<Case> cases = {
        {"https://example.com/Frambly-2.0.zip", true},
        {"https://127.0.0.1:8443/u.zip", true},
        {"http://example.com/Frambly-2.0.zip", false},
        {"HTTPS://example.com/Frambly-2.0.zip", false},
        {"Https://example.com/Frambly-2.0.zip", false},
        {"https:///Frambly-2.0.zip", false},
        {"https:Frambly-2.0.zip", false},
        {"https://:443/Frambly-2.0.zip", false},
        {"ftp://example.com/Frambly-2.0.zip", false},
        {"file:///tmp/Frambly-2.0.zip", false},
        {"https://example.com/Frambly 2.0.zip", false},
        {"", false},
    };
    for (const Case& c : cases) {
        const UpdateInfo entry{"2.0", c.url, std::nullopt, std::nullopt};
        EXPECT_EQ(entry.downloadURL().has_value(), c.downloads) << c.url;
    }
}

// Members are written in name order, and a member whose value is absent is left out, so a bare
// entry has only url and version.
TEST(UpdateInfo, TheFeedFormWritesOnlyWhatIsThereAndReadsItBack) {
    const UpdateInfo bare{"2.0", "https://example.com/a.zip", std::nullopt, std::nullopt};
    EXPECT_EQ(updateFeedText(bare), R"({"url":"https://example.com/a.zip","version":"2.0"})");
    const UpdateInfo full{"2.0", "https://example.com/a.zip", "Faster export", "ABCDEF0123"};
    EXPECT_EQ(
        updateFeedText(full),
        R"({"notes":"Faster export","sha256":"ABCDEF0123","url":"https://example.com/a.zip","version":"2.0"})");
    for (const UpdateInfo& entry : {bare, full})
        EXPECT_EQ(readUpdateInfo(updateFeedText(entry)), entry);
}

// Null counts as absent for every member, so a null version is a missing member, while a value of
// the wrong JSON type is wrongType. Unknown members are ignored.
TEST(UpdateInfo, TheFeedReaderTakesOnlyTextsInItsMembers) {
    struct Case {
        std::string body;
        std::optional<UpdateInfo> entry;
        JsonFailure failure = JsonFailure::malformed;
    };
    const std::string url = R"("url":"https://example.com/a.zip")";
    const std::vector<Case> cases = {
        {R"({"version":"2.0",)" + url + "}", UpdateInfo{"2.0", "https://example.com/a.zip", {}, {}}},
        {R"({"version":"2.0",)" + url + R"(,"notes":null,"sha256":null,"extra":[1]})",
         UpdateInfo{"2.0", "https://example.com/a.zip", {}, {}}},
        {R"({"version":"2.0",)" + url + R"(,"notes":"","sha256":"ab"})",
         UpdateInfo{"2.0", "https://example.com/a.zip", "", "ab"}},
        {"{" + url + "}", {}, JsonFailure::missingMember},
        {R"({"version":null,)" + url + "}", {}, JsonFailure::missingMember},
        {R"({"version":"2.0"})", {}, JsonFailure::missingMember},
        {R"({"version":2.0,)" + url + "}", {}, JsonFailure::wrongType},
        {R"({"version":"2.0","url":["https://example.com/a.zip"]})", {}, JsonFailure::wrongType},
        {R"({"version":"2.0",)" + url + R"(,"notes":5})", {}, JsonFailure::wrongType},
        {R"({"version":"2.0",)" + url + R"(,"sha256":false})", {}, JsonFailure::wrongType},
        {R"(["2.0"])", {}, JsonFailure::wrongType},
        {"", {}, JsonFailure::malformed},
        {R"({"version":"2.0",)" + url, {}, JsonFailure::malformed},
        {"{\"version\":\"2.\xff\"," + url + "}", {}, JsonFailure::malformed},
    };
    for (const Case& c : cases) {
        if (c.entry) {
            EXPECT_EQ(readUpdateInfo(c.body), *c.entry) << c.body;
            continue;
        }
        // A case without an entry must throw; reaching ADD_FAILURE means the body was read.
        try {
            (void)readUpdateInfo(c.body);
            ADD_FAILURE() << "read: " << c.body;
        } catch (const JsonCodingError& error) {
            EXPECT_EQ(error.failure(), c.failure) << c.body;
        }
    }
}

// A current version that is not valid, such as "Development", never finds anything newer, so the
// outcome is up to date. A feed that is not JSON, lacks a member, has an invalid version or has no
// download address fails. An entry comes back only with newer.
TEST(Updater, AFeedBodyGivesANewerEntryNothingNewerOrAFailure) {
    using Kind = UpdateCheckOutcome::Kind;
    struct Case {
        std::string body;
        std::string current;
        Kind kind;
    };
    const auto feed = [](const std::string& version, const std::string& url) {
        return R"({"version":")" + version + R"(","url":")" + url + R"("})";
    };
    const std::string zip = "https://example.com/Frambly.zip";
    const std::vector<Case> cases = {
        {feed("2.0", zip), "1.4", Kind::newer},
        {R"({"version":"2.0","url":"https://example.com/Frambly.zip","notes":null,"sha256":null})", "1.4",
         Kind::newer},
        {feed("1.4", zip), "1.4", Kind::upToDate},
        {feed("1.3", zip), "1.4", Kind::upToDate},
        {feed("2.0", zip), "Development", Kind::upToDate},
        {feed("2.0", "http://example.com/Frambly.zip"), "1.4", Kind::failed},
        {feed("2.0", "https:///Frambly.zip"), "1.4", Kind::failed},
        {feed("2.0", "HTTPS://example.com/Frambly.zip"), "1.4", Kind::failed},
        {feed("2.0-beta", zip), "1.4", Kind::failed},
        {R"({"url":"https://example.com/Frambly.zip"})", "1.4", Kind::failed},
        {R"({"version":"2.0"})", "1.4", Kind::failed},
        {R"({"version":2,"url":"https://example.com/Frambly.zip"})", "1.4", Kind::failed},
        {"", "1.4", Kind::failed},
        {"<html>Not found</html>", "1.4", Kind::failed},
    };
    for (const Case& c : cases) {
        const UpdateCheckOutcome outcome = Updater::availableUpdate(c.body, c.current);
        EXPECT_EQ(outcome.kind, c.kind) << c.body << " against " << c.current;
        EXPECT_EQ(outcome.entry.has_value(), c.kind == Kind::newer) << c.body;
    }
    EXPECT_EQ(Updater::availableUpdate(feed("2.0", zip), "1.4").entry,
              (UpdateInfo{"2.0", zip, std::nullopt, std::nullopt}));
    // The feed address is built from the host alone, with a fixed scheme and path.
    EXPECT_EQ(Updater::feedURL("updates.example.com"), "https://updates.example.com/frambly/latest.json");
}

} // namespace
