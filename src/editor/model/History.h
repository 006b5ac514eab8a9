#pragma once

#include "core/project/FramblyProject.h"
#include "core/values/Uuid.h"

#include <map>
#include <optional>
#include <vector>

namespace norvo::editor {

// The undo history of whole projects: the project as of the last commit, the
// projects before it (oldest first, at most `limit`) and those undone since.
class History {
public:
    static constexpr std::size_t limit = 100;

    explicit History(FramblyProject committed) : lastProjectState_(std::move(committed)) {}

    const FramblyProject& lastProjectState() const { return lastProjectState_; }
    const std::vector<FramblyProject>& undoProjects() const { return undoProjects_; }
    const std::vector<FramblyProject>& redoProjects() const { return redoProjects_; }

    // Records `current` as the new committed state when it differs from the
    // last one: the last state goes onto the undo stack (dropping the oldest
    // beyond the limit) and the redo stack empties. Returns whether it did.
    bool record(const FramblyProject& current);

    // Takes the newest project of the undo (redo) stack, puts `current` on the
    // other stack and makes the taken project the committed state. None when
    // the stack is empty.
    std::optional<FramblyProject> stepBack(const FramblyProject& current);
    std::optional<FramblyProject> stepForward(const FramblyProject& current);

    // Starts afresh from `committed`, as for a new or opened project.
    void reset(FramblyProject committed);
    // Gives the committed state and every undo and redo step the project
    // name `name`: a rename is no edit, and undoing an edit keeps it.
    void rename(const std::string& name);
    // Brings the committed state in line without recording a step.
    void setLastProjectState(FramblyProject committed) { lastProjectState_ = std::move(committed); }

    // A scene of the committed state that a new scene replaced; the next
    // commit treats the items that followed the old scene as following the new
    // one.
    void noteReplacedScene(const Uuid& replaced, const Uuid& replacement) {
        replacedSceneIDs_[replaced] = replacement;
    }
    // The committed state with every replaced scene under the identifier of
    // its replacement; forgets the replacements.
    FramblyProject takeStateWithReplacements();
    const std::map<Uuid, Uuid>& replacedSceneIDs() const { return replacedSceneIDs_; }

private:
    std::optional<FramblyProject> step(std::vector<FramblyProject>& from, std::vector<FramblyProject>& to,
                                       const FramblyProject& current);

    FramblyProject lastProjectState_;
    std::vector<FramblyProject> undoProjects_;
    std::vector<FramblyProject> redoProjects_;
    std::map<Uuid, Uuid> replacedSceneIDs_;
};

} // namespace norvo::editor
