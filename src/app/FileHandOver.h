#pragma once

#include <QStringList>

namespace norvo::editor {
class AppModel;
}

namespace norvo::app {

// Files handed to the application (on its command line or by a second
// launch): kept until the main window shows, then opened. A project among
// them is opened after the question about unsaved changes, and every other
// file of that hand-over is dropped; otherwise all of them are added as
// scenes at the end, in one go.
class FileHandOver {
public:
    // The model, once the main window shows; handles what waits.
    void attach(editor::AppModel& model);

    // Replaces what waits (an earlier list not yet handled is dropped) and
    // handles it when the model is there.
    void handOver(QStringList files);

    const QStringList& pending() const { return pending_; }

private:
    void flushPendingFiles();

    editor::AppModel* model_ = nullptr;
    QStringList pending_;
};

} // namespace norvo::app
