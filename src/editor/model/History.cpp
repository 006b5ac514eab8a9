/*
 * Keeps undo and redo stacks of whole projects around the last committed state. record pushes that
 * state when a commit differs from it. stepBack and stepForward move projects between the two
 * stacks through step. takeStateWithReplacements gives a commit the committed state with replaced
 * scene IDs applied.
 */
#include "editor/model/History.h"

#include <utility>

namespace norvo::editor {

bool History::record(const FramblyProject& current) {
    if (current == lastProjectState_) return false;
    // The oldest entry sits at the front: with 100 entries the first is erased before the push, so
    // the count stays at 100.
    if (undoProjects_.size() >= limit) undoProjects_.erase(undoProjects_.begin());
    undoProjects_.push_back(std::exchange(lastProjectState_, current));
    redoProjects_.clear();
    return true;
}

std::optional<FramblyProject> History::stepBack(const FramblyProject& current) {
    return step(undoProjects_, redoProjects_, current);
}

std::optional<FramblyProject> History::stepForward(const FramblyProject& current) {
    return step(redoProjects_, undoProjects_, current);
}

std::optional<FramblyProject> History::step(std::vector<FramblyProject>& from,
                                            std::vector<FramblyProject>& to, const FramblyProject& current) {
    if (from.empty()) return std::nullopt;
    FramblyProject restored = std::move(from.back());
    from.pop_back();
    to.push_back(current);
    // The restored project becomes the committed state, so the next record compares against it.
    lastProjectState_ = restored;
    return restored;
}

void History::reset(FramblyProject committed) {
    lastProjectState_ = std::move(committed);
    undoProjects_.clear();
    redoProjects_.clear();
    replacedSceneIDs_.clear();
}

void History::rename(const std::string& name) {
    lastProjectState_.name = name;
    for (std::vector<FramblyProject>* stack : {&undoProjects_, &redoProjects_})
        for (FramblyProject& project : *stack)
            project.name = name;
}

FramblyProject History::takeStateWithReplacements() {
    FramblyProject state = lastProjectState_;
    for (Scene& scene : state.scenes)
        if (const auto found = replacedSceneIDs_.find(scene.id); found != replacedSceneIDs_.end())
            scene.id = found->second;
    replacedSceneIDs_.clear();
    return state;
}

} // namespace norvo::editor
