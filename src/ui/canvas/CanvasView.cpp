/*
 * Paints the player's current frame over black, fitted to the canvas rectangle, and manages the
 * overlay widgets above it. Each layer lives in a slot of `layers_` indexed by its `CanvasLayer`
 * value; `setLayer` installs a view, restacks all views and refreshes. `follow` and `followFrames`
 * register observers on the model, selection, playback, settings, preview, player and crop draft.
 * Most of them run `refreshLayers` and repaint: that pushes current data into the layers, then
 * sets each layer's visibility through `isLayerShown`. The crop editor's Apply and Cancel both
 * clear the crop draft, whose observer then takes the editor down.
 */
#include "ui/canvas/CanvasView.h"

#include "editor/AppModel.h"
#include "editor/commands/edits/Looks.h"
#include "editor/commands/edits/TextBlocks.h"
#include "ui/canvas/BuildingPreviewCard.h"
#include "ui/canvas/CropEditorView.h"
#include "ui/canvas/EditableScenePreview.h"
#include "ui/canvas/SafeAreaGuide.h"
#include "ui/canvas/SelectedTextGuide.h"
#include "ui/canvas/UnavailablePicture.h"
#include "ui/widgets/CanvasRect.h"
#include "ui/widgets/ContentViewState.h"
#include "ui/widgets/PictureDrawing.h"
#include "ui/widgets/PreviewTextLayer.h"

#include <QPainter>

#include <utility>

namespace norvo::ui {

namespace {

// This works because the six enumerators take the values 0 to 5, which matches the array's size.
std::size_t slot(CanvasLayer layer) {
    return static_cast<std::size_t>(layer);
}

} // namespace

CanvasView::CanvasView(editor::AppModel& model, ContentViewState& state, QWidget* parent)
    : QWidget(parent), model_(model), state_(state) {
    setObjectName(QStringLiteral("canvas"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setLayer(CanvasLayer::editableStill, new EditableScenePreview(model_));
    setLayer(CanvasLayer::textLayer, new PreviewTextLayer);
    auto* textGuide = new SelectedTextGuide;
    textGuide->setMoveHandler([this](const Uuid& id, double x, double y, bool commit) {
        editor::TextBlocks(model_).setTextPosition(id, x, y, commit);
    });
    setLayer(CanvasLayer::selectedTextOutline, textGuide);
    setLayer(CanvasLayer::safeAreaGuide, new SafeAreaGuide);
    setLayer(CanvasLayer::buildingCard, new BuildingPreviewCard);
    setLayer(CanvasLayer::cropEditor, new CropEditorView(model_));
    // `followFrames` also records whether the player has an item now, so that its first frame can
    // tell whether that changed.
    follow();
    followFrames();
}

CanvasView::~CanvasView() = default;

QRectF CanvasView::pictureRect() const {
    return canvasRect(size(), model_.document().project().canvas);
}

// --- Layers ------------------------------------------------------------------------

void CanvasView::setLayer(CanvasLayer layer, QWidget* view) {
    // A `QPointer` reads as null once its widget is deleted elsewhere, so a slot whose widget is
    // gone is simply empty.
    QPointer<QWidget>& place = layers_[slot(layer)];
    // Otherwise, putting the same view in again would delete it just before storing it.
    if (place == view) return;
    delete place.data();
    place = view;
    if (view == nullptr) return;
    view->setParent(this);
    // Only a crop editor placed in the crop editor's slot gets its Apply and Cancel wired and is
    // handed the current draft.
    if (auto* editor = dynamic_cast<CropEditorView*>(view); editor && layer == CanvasLayer::cropEditor) {
        editor->setOnApply([this](const Scene& edited) { applyCrop(edited); });
        editor->setOnCancel([this] { cancelCrop(); });
        followCropDraft();
    }
    placeLayer(layer);
    // Children stack in the order they were raised: raise every layer in
    // turn, from the back.
    for (const CanvasLayer each : canvasLayersBackToFront)
        if (QWidget* shown = layers_[slot(each)]) shown->raise();
    refreshLayers();
}

QWidget* CanvasView::layer(CanvasLayer layer) const {
    return layers_[slot(layer)];
}

SafeAreaGuide* CanvasView::safeAreaGuide() const {
    return dynamic_cast<SafeAreaGuide*>(layer(CanvasLayer::safeAreaGuide));
}

PreviewTextLayer* CanvasView::textLayer() const {
    return dynamic_cast<PreviewTextLayer*>(layer(CanvasLayer::textLayer));
}

SelectedTextGuide* CanvasView::selectedTextGuide() const {
    return dynamic_cast<SelectedTextGuide*>(layer(CanvasLayer::selectedTextOutline));
}

BuildingPreviewCard* CanvasView::buildingCard() const {
    return dynamic_cast<BuildingPreviewCard*>(layer(CanvasLayer::buildingCard));
}

CropEditorView* CanvasView::cropEditor() const {
    return dynamic_cast<CropEditorView*>(layer(CanvasLayer::cropEditor));
}

void CanvasView::placeLayer(CanvasLayer layer) {
    QWidget* view = layers_[slot(layer)];
    if (view == nullptr) return;
    // Every layer but the card fills the canvas, so each finds the picture through the same canvas
    // rectangle. The card keeps its size hint and is centred: for example, a 200×120 card on a
    // 1000×600 canvas lands at (400, 240).
    if (layer != CanvasLayer::buildingCard) {
        view->setGeometry(rect());
        return;
    }
    QRect card(QPoint(0, 0), view->sizeHint());
    card.moveCenter(rect().center());
    view->setGeometry(card);
}

void CanvasView::refreshLayers() {
    const FramblyProject& project = model_.document().project();
    if (SafeAreaGuide* guide = safeAreaGuide()) guide->setCanvas(project.canvas);
    refreshTexts();
    // The outline is given a text only while one is selected; whether it shows is decided below
    // from the conditions.
    if (SelectedTextGuide* guide = selectedTextGuide())
        if (const std::optional<TextOverlay> text = model_.selection().selectedText())
            guide->setText(*text, project.canvas);
    // Data is pushed first and visibility set last, so a layer that appears already holds current
    // inputs.
    const CanvasConditions conditions = CanvasConditions::of(model_, state_);
    for (const CanvasLayer each : canvasLayersBackToFront)
        if (QWidget* view = layers_[slot(each)]) view->setVisible(isLayerShown(each, conditions));
}

void CanvasView::refreshTexts() {
    PreviewTextLayer* texts = textLayer();
    if (texts == nullptr) return;
    const FramblyProject& project = model_.document().project();
    texts->setInputs({
        .texts = project.texts,
        .canvas = project.canvas,
        .playhead = model_.playback().playhead(),
        .isPlaying = model_.playback().isPlaying(),
    });
}

void CanvasView::resizeEvent(QResizeEvent*) {
    for (const CanvasLayer each : canvasLayersBackToFront)
        placeLayer(each);
}

// --- Following the model -----------------------------------------------------------

void CanvasView::follow() {
    const auto refresh = [this] {
        refreshLayers();
        update();
    };
    model_.document().project.observe(this, refresh);
    const editor::Selection& selection = model_.selection();
    selection.inspector.observe(this, refresh);
    selection.selectedSceneID.observe(this, refresh);
    selection.selectedSceneIDs.observe(this, refresh);
    selection.selectedTextID.observe(this, refresh);
    model_.playback().isPlaying.observe(this, [this, refresh] {
        // Playback takes the canvas over from a drag of the text outline.
        if (SelectedTextGuide* guide = selectedTextGuide(); guide && model_.playback().isPlaying())
            guide->cutDragShort();
        refresh();
    });
    // The playhead moves often, so usually only the texts, which depend on time, are refreshed. A
    // full refresh happens only when missing or unreadable media could change whether the picture
    // can be drawn.
    model_.playback().playhead.observe(this, [this, refresh] {
        // With a file missing or unreadable, the playhead may come onto or
        // leave a scene that uses it.
        if (!model_.missingMedia().missingSceneIDs().empty() || model_.playback().unreadableFile())
            refresh();
        else
            refreshTexts();
    });
    model_.playback().unreadableFile.observe(this, refresh);
    model_.missingMedia().missingSceneIDs.observe(this, refresh);
    model_.playback().isTimelineScrubbing.observe(this, refresh);
    model_.settings().showsSafeArea.observe(this, refresh);
    model_.preview().isBuildingPreview.observe(this, refresh);
    state_.cropDraft.observe(this, [this, refresh] {
        followCropDraft();
        refresh();
    });
}

void CanvasView::followCropDraft() {
    CropEditorView* editor = cropEditor();
    if (editor == nullptr) return;
    const std::optional<Scene>& draft = state_.cropDraft();
    if (!draft) {
        editor->leave();
        return;
    }
    // A draft for the scene already in the editor does not restart it, so the editor's unapplied
    // changes and loaded still survive a repeated notification.
    if (editor->editedScene() != draft->id) editor->edit(*draft, model_.document().project().canvas);
}

// Each new picture repaints; the layers change only when the player gains or
// loses its item.
void CanvasView::followFrames() {
    playerHadItem_ = model_.player().hasCurrentItem();
    model_.player().observeFrames(this, [this] {
        update();
        const bool hasItem = model_.player().hasCurrentItem();
        // `std::exchange` stores the new state and returns the old one. For example, going from no
        // item to an item compares true with false and refreshes the layers, while frame after
        // frame of the same item only repaints.
        if (hasItem == std::exchange(playerHadItem_, hasItem)) return;
        refreshLayers();
    });
}

// --- Drawing -------------------------------------------------------------------------

void CanvasView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Black fills the whole view, including the area outside the picture, because
    // `WA_OpaquePaintEvent` means nothing is painted beneath it.
    painter.fillRect(rect(), Qt::black);
    // Never another moment's picture in place of one that cannot be drawn.
    if (const std::optional<QString> unavailable = unavailablePictureText(model_)) {
        drawUnavailablePicture(painter, pictureRect(), *unavailable);
        return;
    }
    drawFitted(painter, pictureRect(), model_.player().currentFrame());
}

// --- Cropping ------------------------------------------------------------------------

void CanvasView::applyCrop(const Scene& edited) {
    editor::Looks(model_).applyCrop(edited);
    // Clearing the draft is what closes the editor, through the draft's observer in `follow`.
    state_.cropDraft.set(std::nullopt);
}

void CanvasView::cancelCrop() {
    state_.cropDraft.set(std::nullopt);
}

} // namespace norvo::ui
