#pragma once

#include "core/project/FramblyProject.h"
#include "editor/jobs/JobOutcome.h"

#include <QString>

namespace norvo::editor {

class AppModel;

// The document commands: New, Open and Save of the one open project, and the
// question asked before unsaved changes are thrown away. Failures set the
// error message; nothing here sets the status line.
class ProjectFiles {
public:
    explicit ProjectFiles(AppModel& model) : model_(model) {}

    // New Project. A running voice-over is finished and added first, even
    // when the user then keeps the open project. A preview build under way
    // runs on and installs nothing.
    void newProject();
    // Open Project: asks about unsaved changes, then for a project file,
    // which it opens as `openProjectFile` does. A running voice-over is
    // finished and added first, as for New.
    void openProject();
    // Makes the project file at `path` the open project, its missing media
    // paths repaired from beside it where possible; then checks its media and
    // builds the preview, or tells how many files are missing. A file that
    // cannot be opened sets the error message and changes nothing else.
    void loadProject(const QString& path);
    // As `loadProject`, with the file read on a background thread, so that a
    // big project keeps the window answering; the project is put in place on
    // the GUI thread afterwards. The caller has asked about unsaved changes:
    // the open project as it is now may go. When it was edited while the file
    // was read, the question is asked again before it is replaced, and
    // "Cancel" keeps it. The document names the file while it is read. New,
    // or another file asked for meanwhile, wins: this one is then dropped.
    void openProjectFile(const QString& path);
    // Save: writes to the project's file, asking for one the first time.
    void saveProject();
    // Writes the project, asking for a file with `asNew` or when the project
    // has none. A project still named "Untitled" takes the file's name. Once
    // written, the project is clean and the recovery file goes; when writing
    // fails, both stay.
    void saveProject(bool asNew);
    // Asks whether to save unsaved changes; true when the caller may go on
    // and replace the project (nothing was unsaved, the user saved, or chose
    // not to). A running voice-over is finished into the open project before
    // anything is asked.
    bool confirmDiscardIfNeeded();

    // The error shown when `count` media files of an opened project are
    // missing.
    static QString missingMediaMessage(int count);

private:
    // The project in the file at `path`, its missing media paths repaired
    // from beside it; throws as the reader does. Touches no model.
    static FramblyProject readOpenedProject(const QString& path);
    // Ends the open of `path` whose read gave `read`: puts the project in
    // place unless the user keeps the open one, edited since agreeing to give
    // up `agreed`; or tells why the file could not be opened.
    void finishOpening(JobOutcome<FramblyProject> read, const QString& path, const FramblyProject& agreed);
    // As `confirmDiscardIfNeeded`, asking only when the project has unsaved
    // changes that `agreed`, the project the user already agreed to give up,
    // does not hold, or a recording runs.
    bool confirmDiscardOfChangesSince(const FramblyProject& agreed);
    // Puts the project read from `path` in place, or tells why it could not be.
    void takeOpened(JobOutcome<FramblyProject> read, const QString& path);
    // Puts an opened project in place of the open one.
    void install(FramblyProject project, const QString& path);
    void checkOpenedProjectMedia();

    AppModel& model_;
};

} // namespace norvo::editor
