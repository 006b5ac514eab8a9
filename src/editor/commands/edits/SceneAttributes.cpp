/*
 * Copies a scene's look and pastes it onto scenes. Copying stores the selected scene in the model;
 * pasting writes the stored look onto every selected scene in one edit and commits with a preview
 * build. `copyLook` names exactly the fields that a paste carries over.
 */
#include "editor/commands/edits/SceneAttributes.h"

#include "editor/AppModel.h"
#include "editor/EditableDocument.h"

namespace norvo::editor {

namespace {

// The look of a scene: every field a paste of attributes writes, unclamped.
void copyLook(const Scene& from, Scene& to) {
    // Only the fields listed here are written; others, such as the scene's `id` and `path`, stay
    // the target's own. Values are copied exactly as they are, with no range checks.
    to.fit = from.fit;
    to.backgroundTreatment = from.backgroundTreatment;
    to.backgroundBlur = from.backgroundBlur;
    to.backgroundDim = from.backgroundDim;
    to.scale = from.scale;
    to.offsetX = from.offsetX;
    to.offsetY = from.offsetY;
    to.rotation = from.rotation;
    to.flippedHorizontally = from.flippedHorizontally;
    to.flippedVertically = from.flippedVertically;
    to.cropPreset = from.cropPreset;
    to.cropX = from.cropX;
    to.cropY = from.cropY;
    to.cropWidth = from.cropWidth;
    to.cropHeight = from.cropHeight;
    to.adjustments = from.adjustments;
    to.opacity = from.opacity;
    to.photoMotion = from.photoMotion;
    to.motionAmount = from.motionAmount;
    to.transition = from.transition;
    to.transitionDuration = from.transitionDuration;
}

} // namespace

void SceneAttributes::copySceneAttributes() {
    // The status line reports a copy even when the stored value is whatever the selection gave.
    model_.setCopiedSceneAttributes(model_.selection().selectedScene());
    model_.status().statusMessage.set(QStringLiteral("Scene attributes copied"));
}

void SceneAttributes::pasteSceneAttributes() {
    const std::optional<Scene> look = model_.copiedSceneAttributes();
    const std::set<Uuid> targets = model_.selection().selectedSceneIDs();
    // Without a copied look or a selected scene, nothing is written and no message appears.
    if (!look || targets.empty()) return;
    editableDocument(model_).project.edit([&](FramblyProject& project) {
        // The source scene may be among the targets; copying its own look onto it leaves it the
        // same.
        for (Scene& scene : project.scenes)
            if (targets.contains(scene.id)) copyLook(*look, scene);
    });
    model_.commit(true);
    model_.status().statusMessage.set(QStringLiteral("Scene attributes applied"));
}

} // namespace norvo::editor
