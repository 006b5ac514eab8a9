#pragma once

#include "core/ElementLookup.h"
#include "core/FieldSelector.h"
#include "core/FramblyProject.h"
#include "core/Uuid.h"
#include "editor/AppModel.h"
#include "editor/commands/FieldWrites.h"
#include "editor/commands/LiveEdits.h"
#include "ui/widgets/Binding.h"

#include <QColor>

#include <cstddef>
#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

namespace norvo::ui {

// The bindings through which every inspector control reads the open project
// and writes it through the model's commands.
//
// An element binding (scene, overlay, text block, audio clip) remembers the
// identifier of the element at `index` when it is made and the field's value
// then, its fallback. Every read and write looks the element up by that
// identifier, so a binding keeps to its element when the list is reordered;
// once the element is gone it reads the fallback and writes nothing. A write
// is not compared with the stored value: an equal value still passes the
// family's normaliser and ends in its commit.
//
// How each family ends an edit:
// - committed families (`sceneBinding`, `overlayBinding`,
//   `overlaySceneBinding`, `textBinding`, `audioBinding`, `musicBinding`,
//   `projectBinding`, `multiSceneBinding`) end in the commit point, with a
//   preview build except for text, which the canvas draws itself;
// - live families (`sceneFramingBinding`, `overlayFramingBinding`,
//   `cropBinding`) write the picture in place and end in the interactive
//   commit, which leaves the preview stale until playback;
// - `sceneImageDurationBinding` hands every write to the model's command,
//   which commits it.
// An index outside its list makes a binding that reads the field's default
// and writes nothing; so does `musicBinding` while there is no music.
class InspectorBindings {
public:
    explicit InspectorBindings(editor::AppModel& model) : model_(model) {}

    // The scene at `index`; its audio fades are limited after each write.
    template <class T> Binding<T> sceneBinding(std::size_t index, const FieldSelector<Scene, T>& field) const;
    template <class T> Binding<T> sceneBinding(std::size_t index, T Scene::*field) const {
        return sceneBinding(index, FieldSelector<Scene, T>(field));
    }
    // A number of the scene's picture, written live: playback and scrubbing
    // stop and the canvas redraws.
    Binding<double> sceneFramingBinding(std::size_t index, const FieldSelector<Scene, double>& field) const;
    // A photo's duration, through the model's command.
    Binding<double> sceneImageDurationBinding(std::size_t index) const;
    // One edge or size of the scene's crop, live; reads 0 once the scene is
    // gone.
    Binding<double> cropBinding(std::size_t index, editor::SceneCropComponent component) const;

    // The overlay's start or duration; the overlay is kept on the timeline
    // after each write (`OverlayTiming::keepOnTimeline`).
    Binding<double> overlayBinding(std::size_t index,
                                   const FieldSelector<VisualOverlay, double>& field) const;
    // A field of the scene the overlay shows.
    template <class T>
    Binding<T> overlaySceneBinding(std::size_t index, const FieldSelector<Scene, T>& field) const;
    template <class T> Binding<T> overlaySceneBinding(std::size_t index, T Scene::*field) const {
        return overlaySceneBinding(index, FieldSelector<Scene, T>(field));
    }
    // A number of that scene's picture, written live without stopping
    // playback.
    Binding<double> overlayFramingBinding(std::size_t index, const FieldSelector<Scene, double>& field) const;

    // The text block at `index`; its box is fitted onto the canvas after each
    // write.
    template <class T>
    Binding<T> textBinding(std::size_t index, const FieldSelector<TextOverlay, T>& field) const;
    template <class T> Binding<T> textBinding(std::size_t index, T TextOverlay::*field) const {
        return textBinding(index, FieldSelector<TextOverlay, T>(field));
    }
    // The audio clip at `index`, kept within its rules after each write.
    template <class T>
    Binding<T> audioBinding(std::size_t index, const FieldSelector<AudioClip, T>& field) const;
    template <class T> Binding<T> audioBinding(std::size_t index, T AudioClip::*field) const {
        return audioBinding(index, FieldSelector<AudioClip, T>(field));
    }
    // The music track, kept within its rules after each write; without music
    // it reads the value it had when made and writes nothing.
    template <class T> Binding<T> musicBinding(const FieldSelector<MusicTrack, T>& field) const;
    template <class T> Binding<T> musicBinding(T MusicTrack::*field) const {
        return musicBinding(FieldSelector<MusicTrack, T>(field));
    }
    // A field of the project itself.
    template <class T> Binding<T> projectBinding(const FieldSelector<FramblyProject, T>& field) const;
    template <class T> Binding<T> projectBinding(T FramblyProject::*field) const {
        return projectBinding(FieldSelector<FramblyProject, T>(field));
    }
    // Every selected scene: reads the primary scene (`fallback` without one),
    // writes all of them with their fades limited, as one commit.
    template <class T> Binding<T> multiSceneBinding(T Scene::*field, std::type_identity_t<T> fallback) const;

private:
    using Normaliser = std::function<void(const Uuid&)>;

    // The identifier rule over one of the project's lists.
    template <class Element, class T>
    Binding<T> elementBinding(std::size_t index, FieldSelector<Element, T> field, Normaliser normalise,
                              std::function<void()> end) const;

    std::function<void()> commit(bool rebuild) const {
        return [model = &model_, rebuild] { model->commit(rebuild); };
    }
    std::function<void()> interactiveCommit() const {
        return [model = &model_] { model->commitLiveEdit(); };
    }
    Normaliser sceneNormaliser() const;
    Normaliser textNormaliser() const;
    Normaliser audioNormaliser() const;
    static void normalizeMusic(editor::AppModel& model);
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
Binding<T> InspectorBindings::elementBinding(std::size_t index, FieldSelector<Element, T> field,
                                             Normaliser normalise, std::function<void()> end) const {
    const std::vector<Element>& elements = norvo::elements<Element>(model_.document().project());
    if (index >= elements.size()) return Binding<T>::constant(T{});
    editor::AppModel* model = &model_;
    const Uuid id = elements[index].id;
    const T fallback = field.read(elements[index]);
    return Binding<T>(
        [model, id, field, fallback] {
            const Element* current = findByID<Element>(model->document().project(), id);
            return current ? field.read(*current) : fallback;
        },
        [model, id, field, normalise](const T& value) {
            if (!editor::FieldWrites(*model).writeElement(id, field, value)) return false;
            if (normalise) normalise(id);
            return true;
        },
        std::move(end), projectSources());
}

template <class T>
Binding<T> InspectorBindings::sceneBinding(std::size_t index, const FieldSelector<Scene, T>& field) const {
    return elementBinding(index, field, sceneNormaliser(), commit(true));
}

template <class T>
Binding<T> InspectorBindings::overlaySceneBinding(std::size_t index,
                                                  const FieldSelector<Scene, T>& field) const {
    return elementBinding(index, field.within(&VisualOverlay::scene), {}, commit(true));
}

template <class T>
Binding<T> InspectorBindings::textBinding(std::size_t index,
                                          const FieldSelector<TextOverlay, T>& field) const {
    return elementBinding(index, field, textNormaliser(), commit(false));
}

template <class T>
Binding<T> InspectorBindings::audioBinding(std::size_t index,
                                           const FieldSelector<AudioClip, T>& field) const {
    return elementBinding(index, field, audioNormaliser(), commit(true));
}

template <class T>
Binding<T> InspectorBindings::musicBinding(const FieldSelector<MusicTrack, T>& field) const {
    const std::optional<MusicTrack>& music = model_.document().project().music;
    const T fallback = music ? field.read(*music) : T{};
    editor::AppModel* model = &model_;
    return Binding<T>(
        [model, field, fallback] {
            const std::optional<MusicTrack>& current = model->document().project().music;
            return current ? field.read(*current) : fallback;
        },
        [model, field](const T& value) {
            if (!editor::FieldWrites(*model).writeMusic(field, value)) return false;
            normalizeMusic(*model);
            return true;
        },
        commit(true), projectSources());
}

template <class T>
Binding<T> InspectorBindings::projectBinding(const FieldSelector<FramblyProject, T>& field) const {
    editor::AppModel* model = &model_;
    return Binding<T>([model, field] { return field.read(model->document().project()); },
                      [model, field](const T& value) {
                          editor::FieldWrites(*model).writeProject(field, value);
                          return true;
                      },
                      commit(true), projectSources());
}

template <class T>
Binding<T> InspectorBindings::multiSceneBinding(T Scene::*field, std::type_identity_t<T> fallback) const {
    editor::AppModel* model = &model_;
    const editor::Selection& selection = model_.selection();
    return Binding<T>(
        [model, field, fallback] {
            const std::optional<Scene> primary = model->selection().selectedScene();
            return primary ? (*primary).*field : fallback;
        },
        [model, field](const T& value) {
            return editor::LiveEdits(*model).writeToSelectedScenes(field, value);
        },
        commit(true),
        {&model_.document().project.signal(), &selection.selectedSceneID.signal(),
         &selection.selectedSceneIDs.signal()},
        [model, field](const T& value) {
            editor::LiveEdits(*model).applyToSelectedScenes(field, value, true);
        });
}

} // namespace norvo::ui
