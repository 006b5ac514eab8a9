#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace norvo::editor::test {

// A folder the editor writes into, made to refuse: emptied of what an earlier
// case left, then `block` puts something in its place.
struct FolderBlock {
    const char* name;
    std::function<void(const std::filesystem::path&)> block;
};

// A folder nothing can be written to, whoever runs the tests (root included).
inline const FolderBlock unwritableFolder{"a folder nothing can be written to",
                                          [](const std::filesystem::path& folder) {
                                              std::filesystem::create_directory_symlink("/proc/self", folder);
                                          }};
// A file where the folder should be made.
inline const FolderBlock fileInTheWay{
    "a file in the folder's place",
    [](const std::filesystem::path& folder) { std::ofstream(folder) << "in the way"; }};

// Clears `folder` and blocks it as `how` says (nothing for none).
inline void blockFolder(const std::filesystem::path& folder, const FolderBlock* how) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder.parent_path());
    if (how) how->block(folder);
}

} // namespace norvo::editor::test
