/*
 * Tests for the file helpers: sha256Hex over text that may contain NUL bytes, moveNoReplace, which
 * refuses to overwrite an existing target, and HiddenWorkFile, which names a hidden sibling of a
 * final path and on place() moves that sibling into the final path. Each test works in a fresh
 * TemporaryFolder, and entries() counts what is left in it to show no stray files remain.
 */
#include "media/files/FileMoves.h"
#include "media/files/HiddenWorkFile.h"
#include "media/files/Sha256.h"
#include "support/MediaFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace norvo::media {
namespace {

namespace fs = std::filesystem;

class CacheFilesTest : public ::testing::Test {
protected:
    // Creates or truncates the file.
    void write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }
    std::string read(const fs::path& path) {
        std::ifstream in(path);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::size_t entries() {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder_), {}));
    }

    testing::TemporaryFolder temporary_;
    // Must be declared after temporary_ so that temporary_ exists when this reference is bound.
    const fs::path& folder_ = temporary_.path();
};

TEST(Sha256, KnownDigests) {
    EXPECT_EQ(sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // Strings built with an explicit length of 3 keep the embedded NUL, so they must hash unlike
    // "a".
    EXPECT_EQ(sha256Hex(std::string("a\0b", 3)), sha256Hex(std::string("a\0b", 3)));
    EXPECT_NE(sha256Hex(std::string("a\0b", 3)), sha256Hex("a"));
}

// True when the file moved; false with both files untouched when the target exists; a missing
// source throws instead of returning false.
TEST_F(CacheFilesTest, MoveNoReplaceNeverReplaces) {
    write(folder_ / "a", "first");
    EXPECT_TRUE(moveNoReplace(folder_ / "a", folder_ / "b"));
    EXPECT_FALSE(fs::exists(folder_ / "a"));
    EXPECT_EQ(read(folder_ / "b"), "first");

    write(folder_ / "c", "second");
    EXPECT_FALSE(moveNoReplace(folder_ / "c", folder_ / "b"));
    EXPECT_EQ(read(folder_ / "b"), "first");
    EXPECT_EQ(read(folder_ / "c"), "second");

    EXPECT_THROW(moveNoReplace(folder_ / "missing", folder_ / "d"), fs::filesystem_error);
}

TEST_F(CacheFilesTest, HiddenWorkFileIsAHiddenSiblingWithTheFinalExtension) {
    HiddenWorkFile work(folder_ / "abc.mov");
    EXPECT_EQ(work.path().parent_path(), folder_);
    // A dot, an upper-case hexadecimal UUID and the final path's extension; a second work file for
    // the same path gets a different name.
    EXPECT_TRUE(std::regex_match(
        work.path().filename().string(),
        std::regex(R"(\.[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\.mov)")));
    EXPECT_NE(HiddenWorkFile(folder_ / "abc.mov").path(), work.path());
}

// The destructor removes an unplaced work file; place() returns false and removes its own file
// when the final path is already taken, keeping the existing file, and throws when the work file
// was never written.
TEST_F(CacheFilesTest, HiddenWorkFileOutcomes) {
    { // abandoned: the hidden file goes
        HiddenWorkFile work(folder_ / "x.mov");
        write(work.path(), "partial");
    }
    EXPECT_EQ(entries(), 0u);

    { // placed: only the final file stays
        HiddenWorkFile work(folder_ / "x.mov");
        write(work.path(), "mine");
        EXPECT_TRUE(work.place());
    }
    EXPECT_EQ(read(folder_ / "x.mov"), "mine");
    EXPECT_EQ(entries(), 1u);

    { // another job was first: its file stays, this one goes
        HiddenWorkFile work(folder_ / "x.mov");
        write(work.path(), "theirs");
        EXPECT_FALSE(work.place());
        EXPECT_FALSE(fs::exists(work.path()));
    }
    EXPECT_EQ(read(folder_ / "x.mov"), "mine");
    EXPECT_EQ(entries(), 1u);

    { // nothing was written: placing fails with the file system's error
        HiddenWorkFile work(folder_ / "y.mov");
        EXPECT_THROW(work.place(), fs::filesystem_error);
    }
    EXPECT_EQ(entries(), 1u);
}

} // namespace
} // namespace norvo::media
