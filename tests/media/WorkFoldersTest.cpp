#include "media/files/ScratchFolder.h"
#include "media/files/StaleWorkFiles.h"

#include "core/Uuid.h"
#include "support/MediaFixtures.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>

namespace norvo::media {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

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
        EXPECT_TRUE(Uuid::parse(name.substr(5)).has_value());
        EXPECT_EQ(name.substr(5), Uuid::parse(name.substr(5))->toString()); // upper case
        struct stat status {};
        ASSERT_EQ(::lstat(made.c_str(), &status), 0);
        EXPECT_TRUE(S_ISDIR(status.st_mode));
        EXPECT_EQ(status.st_mode & 0777, 0700u);
        fs::create_directories(made / "inner");
        std::ofstream(made / "inner" / "still.mov") << "x";
    }
    EXPECT_FALSE(fs::exists(made));
    EXPECT_THROW(ScratchFolder(parent.path() / "missing", "NorvoFramblyPreview-"), fs::filesystem_error);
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
    const timespec longAgo[2] = {{0, 0}, {0, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (folder / link).c_str(), longAgo, AT_SYMLINK_NOFOLLOW), 0);

    removeStaleWorkFiles(folder.path());
    std::set<std::string> expected = kept;
    expected.insert(link);
    EXPECT_EQ(entries(folder.path()), expected);
    EXPECT_TRUE(fs::exists(outside / "precious.mov"));

    removeStaleWorkFiles(folder / "missing"); // nothing to do, no error
}

} // namespace
} // namespace norvo::media
