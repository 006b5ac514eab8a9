#pragma once

#include "core/ElementLookup.h"
#include "core/FieldSelector.h"
#include "core/FramblyProject.h"
#include "core/Uuid.h"

#include <functional>

namespace norvo::editor {

class AppModel;

// One field written in place, as given, on an element, the music or the
// project: the inspector's committed fields. No undo step and no preview
// build; the caller keeps the element within its rules and ends the edit at
// the commit point.
class FieldWrites {
public:
    explicit FieldWrites(AppModel& model) : model_(model) {}

    // False, having written nothing, when the project holds no `Element` with
    // that identifier.
    template <class Element, class T>
    bool writeElement(const Uuid& id, const FieldSelector<Element, T>& field, const T& value) {
        const std::optional<std::size_t> index = indexByID<Element>(project(), id);
        if (!index) return false;
        edit([&](FramblyProject& project) {
            field.write((project.*ElementList<Element>::member)[*index], value);
        });
        return true;
    }
    // False, having written nothing, while there is no music.
    template <class T> bool writeMusic(const FieldSelector<MusicTrack, T>& field, const T& value) {
        if (!project().music) return false;
        edit([&](FramblyProject& project) { field.write(*project.music, value); });
        return true;
    }
    template <class T> void writeProject(const FieldSelector<FramblyProject, T>& field, const T& value) {
        edit([&](FramblyProject& project) { field.write(project, value); });
    }

private:
    const FramblyProject& project() const;
    void edit(const std::function<void(FramblyProject&)>& change);

    AppModel& model_;
};

} // namespace norvo::editor
