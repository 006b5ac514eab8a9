/*
 * Tests ScratchFolder, WorkLock and removeStaleWorkFiles on real temporary folders, using
 * ForkedRun child runs to stand for other processes. A ScratchFolder is made under a parent as
 * prefix plus an upper-case UUID, with mode 0700, and goes away with its contents when the object
 * does. removeAbandoned takes only prefix-UUID directories that no live run holds.
 * WorkLock::takeUnheld reports whether someone, nobody or no regular file holds a name.
 * removeStaleWorkFiles removes only old hidden UUID movies and old work-UUID folders.
 */
#include "media/files/ScratchFolder.h"
#include "media/files/StaleWorkFiles.h"
#include "media/files/WorkLock.h"

#include "core/values/Uuid.h"
#include "support/ForkedRun.h"
#include "support/MediaFixtures.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace norvo::media {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Returns the bare names in a set, so comparisons ignore directory order.
std::set<std::string> entries(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

TEST(ScratchFolder, PrivateFreshFolderRemovedWithItsContents) {
    testing::TemporaryFolder parent;
    fs::path made;
    {
        const ScratchFolder scratch(parent.path(), "work-");
        made = scratch.path();
        EXPECT_EQ(made.parent_path(), parent.path());
        const std::string name = made.filename().string();
        ASSERT_TRUE(name.starts_with("work-"));
        // substr(5) skips the "work-" prefix.
        EXPECT_TRUE(Uuid::parse(name.substr(5)).has_value());
        EXPECT_EQ(name.substr(5), Uuid::parse(name.substr(5))->toString()); // upper case
        struct stat status {};
        // lstat checks the entry itself, so a symlink to a directory would not pass as one.
        ASSERT_EQ(::lstat(made.c_str(), &status), 0);
        EXPECT_TRUE(S_ISDIR(status.st_mode));
        EXPECT_EQ(status.st_mode & 0777, 0700u);
        fs::create_directories(made / "inner");
        std::ofstream(made / "inner" / "still.mov") << "x";
    }
    EXPECT_FALSE(fs::exists(made));
    // A missing parent is not created; construction throws instead.
    EXPECT_THROW(ScratchFolder(parent.path() / "missing", "NorvoFramblyPreview-"), fs::filesystem_error);
}

// The one entry of `folder` that is not among `before`.
fs::path newEntry(const fs::path& folder, const std::set<std::string>& before) {
    // Stays empty when nothing new appeared.
    fs::path found;
    for (const std::string& name : entries(folder))
        if (!before.contains(name)) found = folder / name;
    return found;
}

TEST(ScratchFolder, AbandonedFoldersAreRemovedAndFoldersInUseAnywhereStay) {
    testing::TemporaryFolder parent;
    const std::string prefix = "NorvoFramblyPreview-";
    const auto uuid = [] { return Uuid::random().toString(); };
    const auto inChild = [&] {
        // Each folder is made inside a separate run that the test can kill, so its lock belongs to
        // another process.
        return std::make_unique<testing::ForkedRun>([&] {
            auto folder = std::make_shared<ScratchFolder>(parent.path(), prefix);
            std::ofstream(folder->path() / "still.mov") << "x";
            return folder;
        });
    };

    std::set<std::string> before = entries(parent.path());
    const std::unique_ptr<testing::ForkedRun> running = inChild();
    const fs::path ofRunning = newEntry(parent.path(), before);
    // The snapshot is retaken after the first run so the second run's folder can be told apart.
    before = entries(parent.path());
    std::unique_ptr<testing::ForkedRun> killed = inChild();
    const fs::path ofKilled = newEntry(parent.path(), before);
    // Killing the run leaves its folder and file behind, which the next line confirms, while its
    // lock no longer holds.
    killed->kill();
    ASSERT_TRUE(fs::exists(ofKilled / "still.mov"));
    const ScratchFolder ofThisRun(parent.path(), prefix);

    // A run that ended before it locked its folder, or an older one.
    const fs::path unlocked = parent / (prefix + uuid());
    fs::create_directories(unlocked / "inner");
    std::ofstream(unlocked / "inner" / "a.mov") << "x";
    // Names the removal does not take.
    testing::TemporaryFolder outside;
    std::ofstream(outside / "precious.mov") << "x";
    const fs::path link = parent / (prefix + uuid());
    fs::create_directory_symlink(outside.path(), link);
    const fs::path plainFile = parent / (prefix + uuid());
    std::ofstream(plainFile) << "x";
    // A different prefix, a non-UUID suffix and a UUID with an extra suffix must all be left
    // alone.
    const std::vector<fs::path> others = {parent / ("NorvoFramblyExport-" + uuid()),
                                          parent / (prefix + "notes"), parent / (prefix + uuid() + "-old")};
    for (const fs::path& other : others)
        fs::create_directory(other);

    ScratchFolder::removeAbandoned(parent.path(), prefix);

    EXPECT_FALSE(fs::exists(ofKilled)) << "left by a killed run";
    EXPECT_FALSE(fs::exists(unlocked)) << "never locked";
    EXPECT_TRUE(fs::exists(ofRunning / "still.mov")) << "in use by another running process";
    EXPECT_TRUE(fs::exists(ofThisRun.path())) << "in use by this process";
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::exists(outside / "precious.mov"));
    EXPECT_TRUE(fs::is_regular_file(plainFile));
    for (const fs::path& other : others)
        EXPECT_TRUE(fs::is_directory(other)) << other;

    running->kill();
    // Once the other run has been killed, its lock no longer holds and a second sweep takes the
    // folder, while this process's folder stays.
    ScratchFolder::removeAbandoned(parent.path(), prefix);
    EXPECT_FALSE(fs::exists(ofRunning)) << "once its run has ended";
    EXPECT_TRUE(fs::exists(ofThisRun.path()));
}

TEST(WorkLock, ALockIsHeldUntilItsObjectGoesAndOnlyARegularFileOfThatNameIsLocked) {
    using Holder = WorkLockAttempt::Holder;
    testing::TemporaryFolder folder;
    const fs::path file = folder / "lock";
    std::optional<WorkLock> first = WorkLock::create(file);
    ASSERT_TRUE(first);
    EXPECT_FALSE(WorkLock::create(file)) << "the name is taken";
    EXPECT_FALSE(WorkLock::create(folder / "missing" / "lock")) << "the folder is gone";
    // takeUnheld reports a held lock even when the holder is this same process.
    EXPECT_EQ(WorkLock::takeUnheld(file).holder, Holder::someone) << "held, even within one process";

    first.reset();
    // Dropping the first lock frees the name, so the attempt finds no holder and returns a lock of
    // its own.
    WorkLockAttempt second = WorkLock::takeUnheld(file);
    ASSERT_EQ(second.holder, Holder::nobody);
    ASSERT_TRUE(second.lock);
    EXPECT_EQ(WorkLock::takeUnheld(file).holder, Holder::someone) << "now held by the taker";

    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    // The lock file is readable and writable by its owner only.
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    fs::create_symlink(file, folder / "link");
    fs::create_directory(folder / "folder");
    for (const char* name : {"link", "folder", "missing"})
        EXPECT_EQ(WorkLock::takeUnheld(folder / name).holder, Holder::noFile) << name;
    EXPECT_FALSE(WorkLock::create(folder / "link")) << "a link is never written through";
}

TEST(StaleWorkFiles, OnlyOldHiddenWorkFilesAndScratchFoldersGo) {
    testing::TemporaryFolder folder;
    const auto uuid = [] { return Uuid::random().toString(); };
    const auto make = [&](const std::string& name, bool old, bool directory = false) {
        const fs::path path = folder / name;
        if (directory) {
            fs::create_directories(path / "inner");
            std::ofstream(path / "inner" / "a.mov") << "x";
        } else {
            std::ofstream(path) << "x";
        }
        // Backdated by 25 hours; files left fresh stand for jobs still in progress.
        if (old) fs::last_write_time(path, fs::file_time_type::clock::now() - 25h);
        return name;
    };
    const std::set<std::string> removed = {
        make("." + uuid() + ".mp4", true),
        make("." + uuid() + ".mov", true),
        make("work-" + uuid(), true, true),
    };
    const std::set<std::string> kept = {
        make("." + uuid() + ".mp4", false),        // a job still writing
        make("work-" + uuid(), false, true),       // a job still building
        make(std::string(64, 'a') + ".mp4", true), // a finished cache movie
        make(".not-a-uuid-at-all-but-36-characters.mp4", true),
        make("." + uuid() + ".txt", true),
        make("work-" + uuid(), true), // a file, not a folder
        make("." + uuid() + ".mov.keep", true),
        make("NorvoFramblyPreview-" + uuid(), true, true),
    };
    // An old link named like a scratch folder is neither followed nor removed.
    testing::TemporaryFolder outside;
    std::ofstream(outside / "precious.mov") << "x";
    const std::string link = "work-" + uuid();
    fs::create_directory_symlink(outside.path(), folder / link);
    // AT_SYMLINK_NOFOLLOW sets the link's own times to the epoch, leaving the target's untouched,
    // so the link is old yet must survive.
    const timespec longAgo[2] = {{0, 0}, {0, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (folder / link).c_str(), longAgo, AT_SYMLINK_NOFOLLOW), 0);

    removeStaleWorkFiles(folder.path());
    std::set<std::string> expected = kept;
    expected.insert(link);
    EXPECT_EQ(entries(folder.path()), expected);
    EXPECT_TRUE(fs::exists(outside / "precious.mov"));

    // A missing folder is neither an error nor created.
    removeStaleWorkFiles(folder / "missing"); // nothing to do, no error
}

} // namespace
} // namespace norvo::media
