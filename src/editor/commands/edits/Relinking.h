#pragma once

#include <filesystem>
#include <vector>

namespace norvo::editor {

class AppModel;

// Pointing elements whose media file is gone at a folder where the files now
// lie.
class Relinking {
public:
    explicit Relinking(AppModel& model) : model_(model) {}

    // Relink Missing Media: asks for a folder and searches it, with its
    // subfolders, for files of exactly the missing files' names (letter case
    // counts; hidden files and symbolic links are passed over); the first one
    // found is taken. All elements relinked are one edit. The status line
    // then tells whether everything was found, and a preview is built when it
    // was. Nothing happens when no media are missing, and a search that ends
    // after another project was opened changes and says nothing.
    void relinkMissingMedia();

private:
    // Points each missing element at the file of its name in `found`; returns
    // how many were relinked.
    int relinkFrom(const std::vector<std::filesystem::path>& found);
    void reportRelink(int relinked);

    AppModel& model_;
};

} // namespace norvo::editor
