/*
 * Tests FileMemo, a per-file cache that runs a compute callback only when a file's stored result
 * may be stale. A counting callback shows when the compute runs. A new computation follows a
 * change in size, modification time, or the file itself under the same path. Missing paths and
 * folders are never cached, failed computations leave nothing behind, and a small capacity still
 * gives correct values. A last suite checks that fileBuildMedia's video and sound facts follow a
 * clip replaced or removed on disk.
 */
#include "engine/build/FileMemo.h"
#include "engine/build/BuildMedia.h"
#include "engine/errors/VideoComposerError.h"

#include "support/MediaFixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;
namespace fixtures = norvo::testing;
using norvo::engine::fileBuildMedia;
using norvo::engine::FileMemo;
using norvo::engine::VideoComposerError;

void writeText(const fs::path& file, const std::string& text) {
    // Truncating means each write replaces the whole content, so the file's size is exactly the
    // text written.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

// What each call of the memo's compute returns: how many calls there were.
struct CountingMemo {
    FileMemo<int> memo{16};
    int computed = 0;

    int get(const fs::path& file) {
        // The cached value is the call count at the time of computing, so a hit returns an older
        // number and a fresh computation returns the new total.
        return memo.get(file, [&] { return ++computed; });
    }
};

struct ChangeCase {
    const char* name;
    std::function<void(const fs::path& file, const fs::path& folder)> change;
    int computedAfter; // computes after the first read, the change and a second read
};

class FileMemoChangeTest : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(FileMemoChangeTest, ReadsAFileAgainOnlyWhenItChanged) {
    const fixtures::TemporaryFolder folder;
    const fs::path file = folder / "clip.mp4";
    writeText(file, "first version");
    // Times far from now, so that a change of content cannot land on the
    // same time as the first version.
    fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(2));

    CountingMemo counting;
    EXPECT_EQ(counting.get(file), 1);
    GetParam().change(file, folder.path());
    const int second = counting.get(file);
    // Unchanged files compute once, and every real change forces exactly one more computation,
    // giving 2.
    EXPECT_EQ(counting.computed, GetParam().computedAfter);
    EXPECT_EQ(second, GetParam().computedAfter);
    EXPECT_EQ(counting.get(file), second) << "the second read is kept in turn";
}

INSTANTIATE_TEST_SUITE_P(
    Changes, FileMemoChangeTest,
    ::testing::Values(ChangeCase{"Unchanged", [](const fs::path&, const fs::path&) {}, 1},
                      ChangeCase{"SizeChanged",
                                 [](const fs::path& file, const fs::path&) {
                                     const auto time = fs::last_write_time(file);
                                     writeText(file, "the second, longer version");
                                     // Putting back the old time leaves the longer content as the
                                     // only difference.
                                     fs::last_write_time(file, time); // only the size tells
                                 },
                                 2},
                      ChangeCase{"ModifiedTimeChanged",
                                 [](const fs::path& file, const fs::path&) {
                                     // Changing only the letter case keeps the byte count, so the
                                     // new modification time is the only difference.
                                     writeText(file, "first VERSION"); // the same size
                                     fs::last_write_time(file,
                                                         fs::last_write_time(file) + std::chrono::seconds(1));
                                 },
                                 2},
                      ChangeCase{"ReplacedByAnotherFile",
                                 [](const fs::path& file, const fs::path& folder) {
                                     const fs::path other = folder / "other.mp4";
                                     writeText(other, "first version");
                                     fs::last_write_time(other, fs::last_write_time(file));
                                     // The rename puts a different file at the same path with
                                     // equal size and time, so the cache must also tell files
                                     // apart by identity.
                                     fs::rename(other, file); // the same size and time, another file
                                 },
                                 2}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

TEST(FileMemoTest, NeverKeepsAMissingFileOrAFolder) {
    const fixtures::TemporaryFolder folder;
    const fs::path missing = folder / "missing.mp4";
    CountingMemo counting;
    EXPECT_EQ(counting.get(missing), 1);
    // Each get on a missing path runs the compute again, so the count keeps rising.
    EXPECT_EQ(counting.get(missing), 2) << "a missing file is asked about every time";
    EXPECT_EQ(counting.get(folder.path()), 3);
    EXPECT_EQ(counting.get(folder.path()), 4) << "a folder is never kept";

    writeText(missing, "now here");
    EXPECT_EQ(counting.get(missing), 5);
    // Once the file exists, its first computation (5) is stored and returned again.
    EXPECT_EQ(counting.get(missing), 5) << "the file that appeared is kept";
}

TEST(FileMemoTest, KeepsNothingOfAFailedRead) {
    const fixtures::TemporaryFolder folder;
    const fs::path file = folder / "clip.mp4";
    writeText(file, "content");
    FileMemo<int> memo(16);
    // The exception passes through get unchanged, and no entry is stored for the file.
    EXPECT_THROW(memo.get(file, []() -> int { throw std::runtime_error("cannot read"); }),
                 std::runtime_error);
    EXPECT_EQ(memo.get(file, [] { return 7; }), 7);
    // The second callback is not run, because 7 is now cached for the unchanged file.
    EXPECT_EQ(memo.get(file, [] { return 8; }), 7);
}

TEST(FileMemoTest, StaysRightBeyondItsCapacity) {
    const fixtures::TemporaryFolder folder;
    // With room for two entries and four files read in two rounds, entries must be evicted. The
    // check is only that every get returns the right value.
    FileMemo<std::string> memo(2);
    for (int round = 0; round < 2; ++round)
        for (const char* name : {"a", "b", "c", "d"}) {
            writeText(folder / name, name);
            EXPECT_EQ(memo.get(folder / name, [&] { return std::string(name); }), name);
        }
}

// The build's media facts follow the files: a clip replaced under the same
// name, a missing file and a sound added to a silent clip are seen at once,
// with no stale facts from an earlier build.
class BuildMediaFactsTest : public ::testing::Test {
protected:
    void makeClip(const std::string& size, bool withSound) {
        const fs::path work = folder_ / "work.mp4";
        // The size is given as width×height, and a sine AAC track is added only on request, with
        // -shortest keeping both streams to one second.
        fixtures::runFfmpeg("-f lavfi -i testsrc2=size=" + size + ":rate=10:duration=1 " +
                            (withSound ? "-f lavfi -i sine=duration=1 -c:a aac -shortest " : "") +
                            "-pix_fmt yuv420p -c:v libx264 " + fixtures::quoted(work));
        // Encoding to work.mp4 and then renaming over clip.mp4 replaces the clip in one step under
        // the same name.
        fs::rename(work, clip());
    }
    fs::path clip() const { return folder_ / "clip.mp4"; }

    const fixtures::TemporaryFolder folder_;
};

TEST_F(BuildMediaFactsTest, FollowsAClipReplacedUnderTheSameName) {
    makeClip("64x48", false);
    EXPECT_EQ(fileBuildMedia().video(clip(), {}).geometry.width, 64);
    // A clip made without a sound track has no sound facts, and that is not an error.
    EXPECT_FALSE(fileBuildMedia().sound(clip().string(), {}).has_value());

    makeClip("32x24", true);
    EXPECT_EQ(fileBuildMedia().video(clip(), {}).geometry.width, 32);
    EXPECT_TRUE(fileBuildMedia().sound(clip().string(), {}).has_value());
    EXPECT_NO_THROW(fileBuildMedia().audio(clip().string(), {}));

    fs::remove(clip());
    // After the file is removed, both queries raise VideoComposerError instead of returning facts
    // from before.
    EXPECT_THROW(fileBuildMedia().video(clip(), {}), VideoComposerError);
    EXPECT_THROW(fileBuildMedia().sound(clip().string(), {}), VideoComposerError);
}

} // namespace
