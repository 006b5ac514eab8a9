/*
 * Tests the zip unpacker against three kinds of archive: ones that try to escape the target folder
 * or hold entries that are not plain files or folders, ones that exceed the entry and byte caps,
 * and ones whose mode bits must be reduced. Each case writes a built archive to disk and unpacks
 * it through unpackRefused into a "deep/out" folder two levels down. Any name that escapes
 * therefore lands at a path the test can check. A refusal counts only when NorvoSelfUpdaterFailure
 * carries the unpack error; other exceptions leave unpackRefused and fail the test.
 */
#include "UpdateFixtures.h"

#include "support/MediaFixtures.h"
#include "updater/NorvoSelfUpdaterError.h"
#include "updater/ZipUnpacker.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace norvo::updater {
namespace {

using testing::TemporaryFolder;
using testing::ZipEntry;

// Unpacks `zip` into "out" inside `folder` (which holds "deep/" so that a
// name climbing two levels would still land inside it); true when refused
// with unpack.
bool unpackRefused(const TemporaryFolder& folder, const std::string& zip, const UnpackLimits& limits = {}) {
    // Clearing "deep" before each call keeps files written by an earlier case from showing up in
    // the next one.
    std::filesystem::remove_all(folder / "deep");
    std::filesystem::create_directories(folder / "deep");
    testing::writeFile(folder / "update.zip", zip);
    try {
        unpackZip(folder / "update.zip", folder / "deep/out", limits);
    } catch (const NorvoSelfUpdaterFailure& failure) {
        return failure.error() == NorvoSelfUpdaterError::unpack;
    }
    // Reaching here means the unpack finished without throwing, so the archive was accepted.
    return false;
}

TEST(ZipUnpacker, EntriesThatCouldLeaveTheFolderOrAreNotPlainAreRefused) {
    TemporaryFolder folder;
    std::string device = testing::zipBytes({{"App.app/", "", ZipEntry::Kind::folder}, {"App.app/tty", "x"}});
    // The device and socket entries are made by rewriting the entry's mode in the central
    // directory after the archive is built.
    testing::setCentralDirectoryMode(device, "App.app/tty", S_IFCHR | 0644);
    std::string socket = testing::zipBytes({{"socket", "x"}});
    testing::setCentralDirectoryMode(socket, "socket", S_IFSOCK | 0644);
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"../x", testing::zipBytes({{"../x", "escaped"}})},
        {"/abs", testing::zipBytes({{(folder / "abs").string(), "escaped"}})},
        {"a/../../x", testing::zipBytes({{"a/../../x", "escaped"}})},
        {"a folder named ..", testing::zipBytes({{"a/../", "", ZipEntry::Kind::folder}})},
        {"a symlink", testing::zipBytes({{"App.app/link", "/etc/passwd", ZipEntry::Kind::symlink}})},
        {"a character device", device},
        {"a socket", socket},
        {"a name met twice", testing::zipBytes({{"a", "one"}, {"a", "two"}})},
        {"a file over a folder", testing::zipBytes({{"a/b", "one"}, {"a", "two"}})},
        {"not a zip", "PK\x03\x04 but nothing more"},
    };
    for (const auto& [what, zip] : cases) {
        EXPECT_TRUE(unpackRefused(folder, zip)) << what;
        // "deep/x" is where "../x" and "a/../../x" would land from deep/out, "abs" is the absolute
        // name's target, and the link path is where the symlink would appear.
        EXPECT_FALSE(std::filesystem::exists(folder / "x")) << what;
        EXPECT_FALSE(std::filesystem::exists(folder / "deep/x")) << what;
        EXPECT_FALSE(std::filesystem::exists(folder / "abs")) << what;
        EXPECT_FALSE(std::filesystem::exists(folder / "deep/out/App.app/link")) << what;
    }
}

TEST(ZipUnpacker, TheEntryAndSizeCapsAreCountedWhileWriting) {
    TemporaryFolder folder;
    const UnpackLimits defaults;
    // Pins the defaults at 50,000 entries and 4 << 30 = 4,294,967,296 bytes.
    EXPECT_EQ(defaults.maximumEntries, 50'000u);
    EXPECT_EQ(defaults.maximumBytes, std::uint64_t{4} << 30);

    std::vector<ZipEntry> eleven;
    for (int i = 0; i < 11; ++i)
        eleven.push_back({"f" + std::to_string(i), "x"});
    const UnpackLimits ten{10, 1 << 20};
    // Eleven entries are refused under a cap of ten, and the same archive less one entry passes,
    // so exactly ten are allowed.
    EXPECT_TRUE(unpackRefused(folder, testing::zipBytes(eleven), ten));
    eleven.pop_back();
    EXPECT_FALSE(unpackRefused(folder, testing::zipBytes(eleven), ten));

    // A bomb: a few KiB of archive that grow to 2 MiB.
    const std::string bomb = testing::zipBytes({{"App.app/zeros", std::string(2 << 20, '\0')}});
    // Keeps the compressed archive under 32 KiB, so the refusal comes from expansion rather than
    // from archive size.
    ASSERT_LT(bomb.size(), 32u * 1024);
    EXPECT_TRUE(unpackRefused(folder, bomb, {10, 1 << 20}));
    // The bytes written stop at the cap.
    EXPECT_LE(std::filesystem::file_size(folder / "deep/out/App.app/zeros"), std::uintmax_t{1} << 20);
    // With the cap at exactly 2 << 20, the 2 MiB file fits, so output equal to the cap is
    // accepted.
    EXPECT_FALSE(unpackRefused(folder, bomb, {10, 2 << 20}));
}

TEST(ZipUnpacker, ModesKeepTheirPlainBitsOnly) {
    TemporaryFolder folder;
    const std::string zip = testing::zipBytes({
        {"App.app/", "", ZipEntry::Kind::folder, 0777},
        {"App.app/setuid", "x", ZipEntry::Kind::file, 04755},
        {"App.app/setgid", "x", ZipEntry::Kind::file, 02775},
        {"App.app/shared", "x", ZipEntry::Kind::file, 0666},
        {"App.app/ro/", "", ZipEntry::Kind::folder, 0555},
        {"App.app/ro/inside", "x", ZipEntry::Kind::file, 0444},
        {"./App.app/dot", "x", ZipEntry::Kind::file, 0600},
    });
    ASSERT_FALSE(unpackRefused(folder, zip));
    const auto mode = [&](const char* name) {
        struct stat facts {};
        EXPECT_EQ(::lstat((folder / "deep/out" / name).c_str(), &facts), 0) << name;
        // The 07777 mask keeps the permission, setuid, setgid and sticky bits and drops the file
        // type.
        return facts.st_mode & 07777;
    };
    // Setuid and setgid are dropped and world write is removed (0777 becomes 0775, 0666 becomes
    // 0664). The 0555 folder ends as 0755 while its 0444 file stays 0444, and "./App.app/dot"
    // lands under App.app.
    EXPECT_EQ(mode("App.app"), 0775u);
    EXPECT_EQ(mode("App.app/setuid"), 0755u);
    EXPECT_EQ(mode("App.app/setgid"), 0775u);
    EXPECT_EQ(mode("App.app/shared"), 0664u);
    EXPECT_EQ(mode("App.app/ro"), 0755u);
    EXPECT_EQ(mode("App.app/ro/inside"), 0444u);
    EXPECT_EQ(mode("App.app/dot"), 0600u);
    EXPECT_EQ(testing::readFile(folder / "deep/out/App.app/ro/inside"), "x");
}

} // namespace
} // namespace norvo::updater
