#pragma once

#include "core/values/Uuid.h"

#include <QString>

#include <optional>

namespace norvo::editor {

class AppModel;

// The link of the selected text block, audio clip or overlay to the scene it
// follows, as the inspectors' "Follow scene edits" switch shows and sets it.
// Only the item of the inspector's kind counts; with the scene, music or
// output inspector there is none.
class SceneLinks {
public:
    explicit SceneLinks(AppModel& model) : model_(model) {}

    // The scene the selected item follows; none when it follows none.
    std::optional<Uuid> selectedSceneLink() const;
    // The selected item's start on the timeline, in seconds.
    std::optional<double> selectedConnectionStart() const;
    // The file name of the linked scene's media; none when that scene is gone.
    std::optional<QString> sceneLinkName() const;

    // Links the selected item to the scene under its start (none there leaves
    // it free), or frees it, and commits. Nothing happens while exporting.
    void setSelectionLinked(bool linked);

private:
    AppModel& model_;
};

} // namespace norvo::editor
