/*
 * Implements the two scene bindings that write through dedicated commands rather than field edits,
 * and the adapters that turn stored rotations and colours into what controls show. Each scene
 * binding captures the scene's identifier and looks the scene up on every read and write, so it
 * follows that scene when the list is reordered.
 */
#include "ui/inspector/InspectorBindings.h"

#include "editor/commands/edits/Framing.h"
#include "editor/commands/edits/SceneTiming.h"

#include <cmath>

namespace norvo::ui {

// --- Scenes --------------------------------------------------------------------------------

Binding<double> InspectorBindings::sceneImageDurationBinding(std::size_t index) const {
    const std::vector<Scene>& scenes = model_.document().project().scenes;
    // An index outside the list gives a constant binding that reads 0.
    if (index >= scenes.size()) return Binding<double>::constant(0);
    editor::AppModel* model = &model_;
    const Uuid id = scenes[index].id;
    // The duration at creation time, read again only once the scene is gone.
    const double fallback = scenes[index].imageDuration;
    // The command commits each write itself, so an edit has nothing left to
    // end.
    return Binding<double>(
        [model, id, fallback] {
            const Scene* scene = findByID<Scene>(model->document().project(), id);
            return scene ? scene->imageDuration : fallback;
        },
        [model, id](double value) {
            // Returning false reports that no write was made because the scene no longer exists.
            if (!findByID<Scene>(model->document().project(), id)) return false;
            editor::SceneTiming(*model).setSceneImageDuration(id, value);
            return true;
        },
        [] {}, projectSources());
}

Binding<double> InspectorBindings::cropBinding(std::size_t index,
                                               editor::SceneCropComponent component) const {
    const std::vector<Scene>& scenes = model_.document().project().scenes;
    if (index >= scenes.size()) return Binding<double>::constant(0);
    editor::AppModel* model = &model_;
    const Uuid id = scenes[index].id;
    return Binding<double>(
        [model, id, component] {
            const Scene* scene = findByID<Scene>(model->document().project(), id);
            if (!scene) return 0.0;
            switch (component) {
            case editor::SceneCropComponent::left:
                return scene->cropX;
            case editor::SceneCropComponent::top:
                return scene->cropY;
            case editor::SceneCropComponent::width:
                return scene->cropWidth;
            case editor::SceneCropComponent::height:
                return scene->cropHeight;
            }
            // Reached only if component holds a value outside the four cases.
            return 0.0;
        },
        [model, id, component](double value) {
            if (!findByID<Scene>(model->document().project(), id)) return false;
            editor::Framing(*model).setSceneCrop(id, component, value, false);
            return true;
        },
        [model] { editor::Framing(*model).endGesture(); }, projectSources());
}

// --- Adapters ----------------------------------------------------------------------------------

Binding<double> rotationBinding(const Binding<int>& stored) {
    const auto toShown = [](const int& degrees) {
        // The double modulo brings negative degrees into 0…359 first: −90 becomes 270, which is
        // shown as 270 − 360 = −90. A stored 180 shows as 180, and 181 shows as −179.
        const int turned = (degrees % 360 + 360) % 360;
        return static_cast<double>(turned <= 180 ? turned : turned - 360);
    };
    const auto toStored = [](const double& angle) {
        // Not-a-number fails the first comparison and becomes −180. 200 is limited to 180, and
        // 179.5 rounds to 180.
        const double limited = angle >= -180 ? std::round(std::min(angle, 180.0)) : -180.0;
        const int degrees = static_cast<int>(limited);
        // −180 is stored as 180, and −1 as 359.
        return (degrees % 360 + 360) % 360;
    };
    return stored.map<double>(toShown, toStored);
}

namespace {

RGBAColor storedColor(const QColor& picked, double alpha) {
    // toRgb converts a colour of any spec to RGB before its float channels are read.
    const QColor sRGB = picked.isValid() ? picked.toRgb() : QColor(Qt::white);
    return {sRGB.redF(), sRGB.greenF(), sRGB.blueF(), alpha};
}

QColor shownColor(const RGBAColor& color, double alpha) {
    return QColor::fromRgbF(static_cast<float>(color.red), static_cast<float>(color.green),
                            static_cast<float>(color.blue), static_cast<float>(alpha));
}

} // namespace

Binding<QColor> colorBinding(const Binding<RGBAColor>& stored) {
    return stored.map<QColor>([](const RGBAColor& color) { return shownColor(color, color.alpha); },
                              [](const QColor& picked) {
                                  // An invalid pick becomes opaque white, so its alpha is 1.
                                  const QColor valid = picked.isValid() ? picked : QColor(Qt::white);
                                  return storedColor(valid, valid.toRgb().alphaF());
                              });
}

Binding<QColor> colorBindingPreservingAlpha(const Binding<RGBAColor>& stored) {
    return stored.map<QColor>(
        [](const RGBAColor& color) { return shownColor(color, 1); },
        [stored](const QColor& picked) { return storedColor(picked, stored.get().alpha); });
}

} // namespace norvo::ui
