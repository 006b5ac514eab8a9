/*
 * Holds files handed to the application until a model is attached, then handles each list once.
 * attach and handOver both end in flushPendingFiles. That step does nothing until both a model and
 * waiting files exist.
 */
#include "app/FileHandOver.h"

#include "editor/AppModel.h"
#include "editor/commands/session/ProjectFiles.h"
#include "editor/commands/work/MediaImport.h"
#include "editor/files/ProjectFile.h"

#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace norvo::app {

void FileHandOver::attach(editor::AppModel& model) {
    model_ = &model;
    flushPendingFiles();
}

void FileHandOver::handOver(QStringList files) {
    pending_ = std::move(files);
    flushPendingFiles();
}

void FileHandOver::flushPendingFiles() {
    if (model_ == nullptr || pending_.isEmpty()) return;
    // Emptied before anything runs, so a flush reached again while the discard question is open
    // finds nothing left from this list.
    const QStringList files = std::exchange(pending_, {});

    const auto project = std::find_if(files.begin(), files.end(), [](const QString& file) {
        // The suffix is lowered before comparing, so a file ending in the project extension in
        // capitals still counts.
        return QFileInfo(file).suffix().toLower() == QLatin1String(editor::projectFileExtension);
    });
    if (project != files.end()) {
        // Only the first project found is opened, and only after the user agrees to discard
        // unsaved changes; either way the other files are dropped.
        if (editor::ProjectFiles(*model_).confirmDiscardIfNeeded())
            editor::ProjectFiles(*model_).openProjectFile(*project);
        return;
    }
    editor::MediaImport(*model_).addMedia(std::vector<QString>(files.begin(), files.end()));
}

} // namespace norvo::app
