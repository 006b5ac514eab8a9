/*
 * Builds Binding<double> objects that tie inspector sliders to one component of a scene's visual
 * transform, as evaluated at the selected scene's progress. transformBinding is the shared core.
 * It fixes the scene id when built and reads the component afresh on each get. It hands writes to
 * a supplied writer, adds a callback that ends the Framing gesture, and lists the project,
 * playhead and selected-scene signals as sources. zoom and position write the scene's framing
 * through Framing's setters, while the keyframe bindings upsert a keyframe on the selected scene.
 * The model is held by pointer, so it must outlive every binding made here.
 */
#include "ui/inspector/SceneTransformBindings.h"

#include "core/project/ElementLookup.h"
#include "editor/AppModel.h"
#include "editor/commands/edits/Framing.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace norvo::ui::SceneTransformBindings {

namespace {

using Component = double VisualTransform::*;

// Returns nullopt when no scene has `id`. Otherwise it returns that scene's transform at the
// progress of the selected scene, which is the selected scene's progress even when `id` is another
// scene.
std::optional<VisualTransform> transformOf(editor::AppModel& model, const Uuid& id) {
    const Scene* found = findByID<Scene>(model.document().project(), id);
    if (!found) return std::nullopt;
    return found->visualTransform(editor::Framing(model).selectedSceneProgress());
}

Binding<double>::Sources sources(const editor::AppModel& model) {
    return {&model.document().project.signal(), &model.playback().playhead.signal(),
            &model.selection().selectedSceneID.signal()};
}

// A component of the transform, written by `write` (false when nothing was
// written).
Binding<double> transformBinding(editor::AppModel& model, std::size_t index, Component component,
                                 std::function<bool(const Uuid&, double)> write) {
    // An index past the end gives a constant 0 binding that never writes.
    const std::vector<Scene>& scenes = model.document().project().scenes;
    if (index >= scenes.size()) return Binding<double>::constant(0);
    const Uuid id = scenes[index].id;
    // The value at build time. Later reads return it if the scene has since disappeared.
    const double fallback = (*transformOf(model, id)).*component;
    editor::AppModel* target = &model;
    return Binding<double>(
        [target, id, component, fallback] {
            const std::optional<VisualTransform> now = transformOf(*target, id);
            return now ? (*now).*component : fallback;
        },
        [id, write = std::move(write)](double value) { return write(id, value); },
        [target] { editor::Framing(*target).endGesture(); }, sources(model));
}

// Writes the keyframe at the playhead of the selected scene with `keyframe`
// built from the value.
Binding<double> keyframeBinding(editor::AppModel& model, std::size_t index, Component component,
                                bool rotation) {
    editor::AppModel* target = &model;
    // The writer ignores the id and targets the selected scene index, returning false when nothing
    // is selected. It passes the value in the rotation slot or the opacity slot and nullopt in
    // every other slot.
    return transformBinding(model, index, component, [target, rotation](const Uuid&, double value) {
        const std::optional<std::size_t> selected = target->selection().selectedSceneIndex();
        if (!selected) return false;
        const std::optional<double> given = value;
        editor::Framing(*target).upsertTransformKeyframe(*selected, std::nullopt, std::nullopt, std::nullopt,
                                                         rotation ? given : std::nullopt,
                                                         rotation ? std::nullopt : given);
        return true;
    });
}

} // namespace

Binding<double> zoom(editor::AppModel& model, std::size_t index) {
    editor::AppModel* target = &model;
    return transformBinding(model, index, &VisualTransform::scale, [target](const Uuid& id, double value) {
        if (!transformOf(*target, id)) return false;
        editor::Framing(*target).setSceneScale(id, value, false);
        return true;
    });
}

Binding<double> position(editor::AppModel& model, std::size_t index, Axis axis) {
    editor::AppModel* target = &model;
    const Component component = axis == Axis::horizontal ? &VisualTransform::x : &VisualTransform::y;
    return transformBinding(model, index, component, [target, axis](const Uuid& id, double value) {
        // Both coordinates are written, and the one not being edited is kept from the current
        // transform. For example, a horizontal write of 0.3 while y is 0.1 calls
        // setScenePosition(id, 0.3, 0.1).
        const std::optional<VisualTransform> now = transformOf(*target, id);
        if (!now) return false;
        if (axis == Axis::horizontal)
            editor::Framing(*target).setScenePosition(id, value, now->y, false);
        else
            editor::Framing(*target).setScenePosition(id, now->x, value, false);
        return true;
    });
}

Binding<double> keyframeRotation(editor::AppModel& model, std::size_t index) {
    return keyframeBinding(model, index, &VisualTransform::rotation, true);
}

Binding<double> keyframeOpacity(editor::AppModel& model, std::size_t index) {
    return keyframeBinding(model, index, &VisualTransform::opacity, false);
}

} // namespace norvo::ui::SceneTransformBindings
