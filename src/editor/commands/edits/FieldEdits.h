#pragma once

#include "core/project/ElementLookup.h"
#include "core/project/FramblyProject.h"
#include "core/values/Clamp.h"
#include "core/values/FieldSelector.h"
#include "core/values/Uuid.h"

#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

namespace norvo::editor {

class AppModel;

// How the edits of a field end.
enum class EditEnd {
    rebuild, // the commit point, with a preview build
    redraw,  // the commit point without a build: the canvas draws the change itself
    live,    // the interactive commit, which rebuilds and leaves the preview stale until then
};

// What keeps the rest of an element within its rules once one of its fields
// was written.
enum class FieldRule {
    none,
    sceneFades,    // the scene's sound fades within half of it
    audioClip,     // the clip's start on the timeline, its rate, volume, trims and fades
    music,         // the music's start, trims and fades
    textLayout,    // the block's box on the canvas
    overlayTiming, // the overlay's start and duration on the timeline
};

// One field an editing control writes: where it lies in its element, the
// numbers it may hold for the element as it stands (none: any value), the
// rule that follows a write and how an edit of it ends. The fields are listed
// once, in `EditedFields.h`; controls take their bounds from them.
template <class Element, class Value> struct EditedField {
    FieldSelector<Element, Value> field;
    EditEnd end = EditEnd::rebuild;
    FieldRule rule = FieldRule::none;
    std::function<Limits(const Element&)> limits = {};

    // The value a write of `value` stores in `element`.
    Value held(const Element& element, const Value& value) const {
        if constexpr (std::is_same_v<Value, double>)
            if (limits) return limits(element).clamp(value);
        return value;
    }
};

// Writes one field of an element, the music, the project or every selected
// scene, and ends the edit as the field's edits end.
//
// A write stores the value held within the field's limits (not-a-number
// becomes the lower limit), then runs the field's rule, also when the value
// is unchanged. It does not commit: a gesture writes every step and ends
// once, so that it is one undo step. A live scene field stops playback and
// scrubbing before its write and has the canvas redraw after it.
class FieldEdits {
public:
    explicit FieldEdits(AppModel& model) : model_(model) {}

    // False, having written nothing, when the project holds no `Element` with
    // that identifier.
    template <class Element, class Value>
    bool write(const Uuid& id, const EditedField<Element, Value>& edited, const Value& value) {
        const std::optional<std::size_t> index = indexByID<Element>(project(), id);
        if (!index) return false;
        const bool liveScene = std::is_same_v<Element, Scene> && edited.end == EditEnd::live;
        if (liveScene) stopForLiveSceneEdit();
        edit([&](FramblyProject& project) {
            Element& element = (project.*ElementList<Element>::member)[*index];
            edited.field.write(element, edited.held(element, value));
        });
        followRule(edited.rule, id);
        if (liveScene) redrawScene();
        return true;
    }
    // False, having written nothing, while there is no music.
    template <class Value> bool writeMusic(const EditedField<MusicTrack, Value>& edited, const Value& value) {
        if (!project().music) return false;
        edit([&](FramblyProject& project) {
            edited.field.write(*project.music, edited.held(*project.music, value));
        });
        followRule(edited.rule, Uuid());
        return true;
    }
    template <class Value>
    void writeProject(const EditedField<FramblyProject, Value>& edited, const Value& value) {
        edit([&](FramblyProject& project) { edited.field.write(project, edited.held(project, value)); });
    }
    // Every selected scene, each held within its own limits and followed by
    // the rule. False, having written nothing, when no scene is selected or
    // while exporting.
    template <class Value> bool writeSelected(const EditedField<Scene, Value>& edited, const Value& value) {
        const std::vector<Uuid> selected = selectedSceneIDs();
        if (selected.empty()) return false;
        for (const Uuid& id : selected)
            write(id, edited, value);
        return true;
    }

    // Ends an edit of the field.
    template <class Element, class Value> void end(const EditedField<Element, Value>& edited) {
        end(edited.end);
    }
    void end(EditEnd how);

    // A whole edit: the write and, when it landed, the end.
    template <class Element, class Value>
    void set(const Uuid& id, const EditedField<Element, Value>& edited, const Value& value) {
        if (write(id, edited, value)) end(edited);
    }

private:
    const FramblyProject& project() const;
    void edit(const std::function<void(FramblyProject&)>& change);
    void followRule(FieldRule rule, const Uuid& id);
    void stopForLiveSceneEdit();
    void redrawScene();
    // The selected scenes in timeline order; none while exporting.
    std::vector<Uuid> selectedSceneIDs() const;

    AppModel& model_;
};

} // namespace norvo::editor
