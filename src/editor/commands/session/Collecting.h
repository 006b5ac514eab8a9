#pragma once

namespace norvo::editor {

class AppModel;

// Collect Project Media: a self-contained copy of the open project, for
// moving it to another place or computer.
class Collecting {
public:
    explicit Collecting(AppModel& model) : model_(model) {}

    // Asks for a folder, then copies the project's media files into the
    // folder "<name> Media/Media" inside it and writes "<name>.norvoframbly"
    // beside them, its paths pointing to the copies (see `collect`). Reports
    // the number of files copied on the status line and shows the folder in
    // the file manager, or reports why collecting failed. The open project
    // stays as it was. Nothing happens without scenes or while exporting.
    void collectProjectMedia();

private:
    AppModel& model_;
};

} // namespace norvo::editor
