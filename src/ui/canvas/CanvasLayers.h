#pragma once

#include <array>

namespace norvo::editor {
class AppModel;
}

namespace norvo::ui {

struct ContentViewState;

// The views the canvas lays over the player, from back to front.
enum class CanvasLayer {
    // The still of the scene being edited, which the user moves and scales.
    editableStill,
    // The project's text blocks.
    textLayer,
    // The outline of the selected text block, which the user drags.
    selectedTextOutline,
    safeAreaGuide,
    // Shown while a preview builds and the player has nothing to show.
    buildingCard,
    // Shown while a scene is being cropped; every other layer gives way.
    cropEditor,
};

inline constexpr std::array<CanvasLayer, 6> canvasLayersBackToFront{
    CanvasLayer::editableStill, CanvasLayer::textLayer,    CanvasLayer::selectedTextOutline,
    CanvasLayer::safeAreaGuide, CanvasLayer::buildingCard, CanvasLayer::cropEditor,
};

// What decides which layers show.
struct CanvasConditions {
    bool hasCropDraft = false;
    // A scene can be edited on the canvas (see `editableScene`).
    bool hasEditableScene = false;
    // The text inspector shows and a text block is selected.
    bool hasSelectedTextOnTextInspector = false;
    bool showsSafeArea = false;
    bool isBuildingPreview = false;
    bool playerHasItem = false;
    // The picture at the playhead cannot be drawn (see `unavailablePictureText`):
    // the canvas says so, and no still of a scene covers that.
    bool isPictureUnavailable = false;

    static CanvasConditions of(const editor::AppModel& model, const ContentViewState& state);
};

// Whether `layer` shows under `conditions`. While a scene is cropped only the
// crop editor shows above the player; while the picture at the playhead cannot
// be drawn, no scene's still shows over the canvas's account of it.
bool isLayerShown(CanvasLayer layer, const CanvasConditions& conditions);

} // namespace norvo::ui
