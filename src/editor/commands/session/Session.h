#pragma once

#include "core/project/FramblyProject.h"

namespace norvo::editor {

class AppModel;

// The start and the end of an editing session: the offer to restore the
// project of a session that ended without quitting, and the clean-up before
// the application quits.
class Session {
public:
    explicit Session(AppModel& model) : model_(model) {}

    // Once per run, when the main window first shows: when the recovery file
    // holds a project, asks whether to restore it. "Recover" makes it the
    // open project, unsaved and without a file; "Discard" deletes the file.
    // A file that does not read as a project is neither offered nor deleted.
    void offerRecoveryIfNeeded();

    // Before the application quits: discards a voice-over being recorded,
    // stops every background job but an export (an update being installed
    // included, see Updates::stopInstall), empties the player and
    // deletes the preview's files and the recovery file. With
    // `keepRecoveryWhenDirty` (a quit that asks no questions, as on a
    // termination signal) a voice-over being recorded is added to the
    // project instead, an autosave still waiting is written at once, and
    // the recovery file stays while the project has unsaved changes, to be
    // offered at the next start.
    void prepareForTermination(bool keepRecoveryWhenDirty = false);

    // Puts `project` in the open project's place without a commit: no undo
    // step, not dirty, no autosave (the fixture project of an interface test
    // run).
    void standIn(const FramblyProject& project);

private:
    // Makes the recovered project the open one.
    void recover(FramblyProject project);

    AppModel& model_;
};

} // namespace norvo::editor
