#pragma once

#include "core/project/Scene.h"
#include "ui/canvas/CanvasLayers.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <array>

namespace norvo::editor {
class AppModel;
}

namespace norvo::ui {

class BuildingPreviewCard;
class CropEditorView;
class PreviewTextLayer;
class SafeAreaGuide;
class SelectedTextGuide;
struct ContentViewState;

// The canvas: a black field with the player's picture fitted into the canvas
// rectangle, and the layers above it (see `CanvasLayer`) as child views in
// their order from back to front. The canvas shows and withdraws each layer
// as the editor model and the crop draft change, and keeps every layer but
// the building card, which sits in its middle, as large as itself so that
// each finds the picture by the same canvas rectangle. It makes the text
// layer, the selected text's outline (whose drags move the block), the
// safe-area guide, the building card and the crop editor itself (whose Apply
// and Cancel close it); the editable still is given to it.
class CanvasView final : public QWidget {
public:
    CanvasView(editor::AppModel& model, ContentViewState& state, QWidget* parent = nullptr);
    ~CanvasView() override;

    // Where the picture lies in the canvas now.
    QRectF pictureRect() const;

    // Puts `view` in `layer`'s place (the canvas takes it over and deletes a
    // view the place held before); null empties the place.
    void setLayer(CanvasLayer layer, QWidget* view);
    QWidget* layer(CanvasLayer layer) const;
    PreviewTextLayer* textLayer() const;
    SelectedTextGuide* selectedTextGuide() const;
    SafeAreaGuide* safeAreaGuide() const;
    BuildingPreviewCard* buildingCard() const;
    CropEditorView* cropEditor() const;

    // The crop editor's two ways out. Apply gives the edited scene's crop to
    // the project's scene as one undo step; both close the editor.
    void applyCrop(const Scene& edited);
    void cancelCrop();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void follow();
    void followFrames();
    void refreshLayers();
    void refreshTexts();
    // Gives the crop editor the draft: a new scene starts it afresh, none stops it.
    void followCropDraft();
    void placeLayer(CanvasLayer layer);

    editor::AppModel& model_;
    ContentViewState& state_;
    std::array<QPointer<QWidget>, canvasLayersBackToFront.size()> layers_;
    bool playerHadItem_ = false;
};

} // namespace norvo::ui
