#pragma once

#include "core/project/ElementLookup.h"
#include "core/project/FramblyProject.h"
#include "core/values/Uuid.h"
#include "editor/AppModel.h"
#include "editor/commands/edits/EditedFields.h"
#include "editor/commands/edits/FieldEdits.h"
#include "ui/widgets/Binding.h"

#include <QColor>

#include <cstddef>
#include <optional>
#include <type_traits>
#include <vector>

namespace norvo::ui {

// The bindings through which every inspector control reads the open project
// and writes it through the editor's field edits.
//
// A control binds to one of the editor's fields (`editor::SceneFields`,
// `TextFields`, ...): each write is held within the field's limits and
// followed by its rule, and each edit ends as the field's edits end (a commit
// with a preview build, a commit the canvas draws, or the interactive commit
// of a live edit). The binding decides neither.
//
// An element binding (scene, overlay, text block, audio clip) remembers the
// identifier of the element at `index` when it is made and the field's value
// then, its fallback. Every read and write looks the element up by that
// identifier, so a binding keeps to its element when the list is reordered;
// once the element is gone it reads the fallback and writes nothing. A write
// is not compared with the stored value: an equal value still passes the
// field's rule and ends its edit. An index outside its list makes a binding
// that reads the field's default and writes nothing; so does `musicBinding`
// while there is no music.
class InspectorBindings {
public:
    explicit InspectorBindings(editor::AppModel& model) : model_(model) {}

    // A field of the scene, overlay, text block or audio clip at `index`.
    template <class Element, class T>
    Binding<T> elementBinding(std::size_t index, const editor::EditedField<Element, T>& field) const;
    // A field of the music track; without music it reads the value it had
    // when made and writes nothing.
    template <class T> Binding<T> musicBinding(const editor::EditedField<MusicTrack, T>& field) const;
    // A field of the project itself.
    template <class T> Binding<T> projectBinding(const editor::EditedField<FramblyProject, T>& field) const;
    // Every selected scene: reads the primary scene (`fallback` without one),
    // writes all of them, as one commit.
    template <class T>
    Binding<T> multiSceneBinding(const editor::EditedField<Scene, T>& field,
                                 std::type_identity_t<T> fallback) const;

    // A photo's duration, through the model's command, which commits each
    // write itself.
    Binding<double> sceneImageDurationBinding(std::size_t index) const;
    // One edge or size of the scene's crop, live; reads 0 once the scene is
    // gone.
    Binding<double> cropBinding(std::size_t index, editor::SceneCropComponent component) const;

private:
    Binding<double>::Sources projectSources() const { return {&model_.document().project.signal()}; }

    editor::AppModel& model_;
};

// Adapters from a stored value to what a control shows.

// A whole-degree rotation stored as 0…359, shown as −179…180. A written
// angle is limited to −180…180 (anything else, not-a-number included, is
// −180), rounded half away from zero and stored as 0…359.
Binding<double> rotationBinding(const Binding<int>& stored);
// A colour with its opacity. A picked colour is taken in sRGB; an invalid one
// becomes white.
Binding<QColor> colorBinding(const Binding<RGBAColor>& stored);
// A colour shown opaque; a pick keeps the opacity stored just before it.
Binding<QColor> colorBindingPreservingAlpha(const Binding<RGBAColor>& stored);

// --- Templates ---------------------------------------------------------------------------

template <class Element, class T>
Binding<T> InspectorBindings::elementBinding(std::size_t index,
                                             const editor::EditedField<Element, T>& field) const {
    const std::vector<Element>& elements = norvo::elements<Element>(model_.document().project());
    if (index >= elements.size()) return Binding<T>::constant(T{});
    editor::AppModel* model = &model_;
    const Uuid id = elements[index].id;
    const T fallback = field.field.read(elements[index]);
    return Binding<T>(
        [model, id, field, fallback] {
            const Element* current = findByID<Element>(model->document().project(), id);
            return current ? field.field.read(*current) : fallback;
        },
        [model, id, field](const T& value) { return editor::FieldEdits(*model).write(id, field, value); },
        [model, field] { editor::FieldEdits(*model).end(field); }, projectSources());
}

template <class T>
Binding<T> InspectorBindings::musicBinding(const editor::EditedField<MusicTrack, T>& field) const {
    const std::optional<MusicTrack>& music = model_.document().project().music;
    const T fallback = music ? field.field.read(*music) : T{};
    editor::AppModel* model = &model_;
    return Binding<T>(
        [model, field, fallback] {
            const std::optional<MusicTrack>& current = model->document().project().music;
            return current ? field.field.read(*current) : fallback;
        },
        [model, field](const T& value) { return editor::FieldEdits(*model).writeMusic(field, value); },
        [model, field] { editor::FieldEdits(*model).end(field); }, projectSources());
}

template <class T>
Binding<T> InspectorBindings::projectBinding(const editor::EditedField<FramblyProject, T>& field) const {
    editor::AppModel* model = &model_;
    return Binding<T>([model, field] { return field.field.read(model->document().project()); },
                      [model, field](const T& value) {
                          editor::FieldEdits(*model).writeProject(field, value);
                          return true;
                      },
                      [model, field] { editor::FieldEdits(*model).end(field); }, projectSources());
}

template <class T>
Binding<T> InspectorBindings::multiSceneBinding(const editor::EditedField<Scene, T>& field,
                                                std::type_identity_t<T> fallback) const {
    editor::AppModel* model = &model_;
    const editor::Selection& selection = model_.selection();
    return Binding<T>(
        [model, field, fallback] {
            // Read in place: a copy of the scene would copy its path at every
            // step of a drag.
            const std::optional<std::size_t> primary = model->selection().selectedSceneIndex();
            return primary ? field.field.read(model->document().project().scenes[*primary]) : fallback;
        },
        [model, field](const T& value) { return editor::FieldEdits(*model).writeSelected(field, value); },
        [model, field] { editor::FieldEdits(*model).end(field); },
        {&model_.document().project.signal(), &selection.selectedSceneID.signal(),
         &selection.selectedSceneIDs.signal()});
}

} // namespace norvo::ui
