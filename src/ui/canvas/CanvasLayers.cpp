/*
 * Reads the flags that decide which canvas layers show from the editor model and the content view
 * state, and turns them into a shown-or-hidden answer per layer. `CanvasConditions::of` takes a
 * snapshot of the flags, and `isLayerShown` depends only on that snapshot, so its answer is only
 * as fresh as the snapshot it is given.
 */
#include "ui/canvas/CanvasLayers.h"

#include "editor/AppModel.h"
#include "ui/canvas/EditableScene.h"
#include "ui/canvas/UnavailablePicture.h"
#include "ui/widgets/ContentViewState.h"

namespace norvo::ui {

CanvasConditions CanvasConditions::of(const editor::AppModel& model, const ContentViewState& state) {
    const editor::Selection& selection = model.selection();
    return {
        .hasCropDraft = state.cropDraft().has_value(),
        .hasEditableScene = editableSceneIndex(model).has_value(),
        .hasSelectedTextOnTextInspector =
            selection.inspector() == editor::Inspector::text && selection.selectedTextIndex().has_value(),
        .showsSafeArea = model.settings().showsSafeArea(),
        .isBuildingPreview = model.preview().isBuildingPreview(),
        .playerHasItem = model.player().hasCurrentItem(),
        .isPictureUnavailable = unavailablePictureText(model).has_value(),
    };
}

bool isLayerShown(CanvasLayer layer, const CanvasConditions& conditions) {
    // The crop editor is decided first because a crop draft hides every other layer: for example,
    // with a draft and the safe area turned on, the guide still hides.
    if (layer == CanvasLayer::cropEditor) return conditions.hasCropDraft;
    if (conditions.hasCropDraft) return false;
    switch (layer) {
    case CanvasLayer::editableStill:
        return conditions.hasEditableScene && !conditions.isPictureUnavailable;
    case CanvasLayer::textLayer:
        return true;
    case CanvasLayer::selectedTextOutline:
        return conditions.hasSelectedTextOnTextInspector;
    case CanvasLayer::safeAreaGuide:
        return conditions.showsSafeArea;
    case CanvasLayer::buildingCard:
        return conditions.isBuildingPreview && !conditions.playerHasItem;
    case CanvasLayer::cropEditor:
        break;
    }
    // Reached only through the cropEditor case, which is already answered above.
    return false;
}

} // namespace norvo::ui
