#pragma once

#include "core/project/FramblyProject.h"
#include "core/values/Uuid.h"
#include "editor/model/History.h"
#include "editor/model/Observed.h"

#include <QString>

#include <optional>
#include <unordered_map>

namespace norvo::editor {

// The open project, where it is stored, whether it has unsaved changes, and
// its undo history.
class Document {
public:
    // The empty project a new model starts with.
    static FramblyProject emptyProject();

    Observed<FramblyProject> project{emptyProject()};
    Observed<std::optional<QString>> projectURL;
    Observed<bool> isDirty{false};

    // The project's name, marked while it has unsaved changes. A name longer
    // than a title shows is elided in its middle; the project keeps it whole.
    QString title() const;

    // Renewed by New and Open, so that results of work started for another
    // project can be told apart.
    const Uuid& projectGeneration() const { return projectGeneration_; }
    void renewGeneration() { projectGeneration_ = Uuid::random(); }

    // The project file being read to take the open project's place; none
    // while no open is pending. The windows show it.
    Observed<std::optional<QString>> openingFile;

    // Renewed by each project file asked for and by New, so that a file read
    // for an older request is not put in place of the newer one.
    const Uuid& openingRequest() const { return openingRequest_; }
    // A read of `path` begins: it overtakes any open still pending.
    void beginOpening(const QString& path) {
        openingRequest_ = Uuid::random();
        openingFile.set(path);
    }
    // No open is pending any more: the read ended, or New or an open in place
    // overtook it.
    void endOpening() {
        openingRequest_ = Uuid::random();
        openingFile.set(std::nullopt);
    }

    History& history() { return history_; }
    const History& history() const { return history_; }

    // The first step of every commit: keeps the items that follow a scene in
    // step with the edit made since the last commit (moved items are linked
    // anew, linked items follow their scene's changes, new items are linked to
    // the scene under them). `photoHeadTrims` gives the seconds this edit cut
    // from the head of photo scenes.
    void reconcileConnectedItems(const std::unordered_map<Uuid, double>& photoHeadTrims);

private:
    Uuid projectGeneration_ = Uuid::random();
    Uuid openingRequest_ = Uuid::random();
    History history_{emptyProject()};
};

} // namespace norvo::editor
