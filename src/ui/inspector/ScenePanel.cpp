/*
 * Builds the scene panel's rows top to bottom through the `build…` methods. Each method binds its
 * controls to the scene at `index` through `InspectorBindings` or `SceneTransformBindings`. Button
 * actions and lookups use `id_`, captured once at construction, and the editor's command objects.
 * `refresh` finds the scene by that identifier and updates value texts, the visibility of
 * conditional row groups and enabled states. It runs after all rows exist and then whenever the
 * project, playhead, scene selection, missing-media set, export flag, or this scene's waveform
 * changes, and also on a locale change.
 */
#include "ui/inspector/ScenePanel.h"

#include "core/project/ElementLookup.h"
#include "editor/AppModel.h"
#include "editor/commands/edits/Framing.h"
#include "editor/commands/edits/Looks.h"
#include "ui/inspector/BoundWidgets.h"
#include "ui/inspector/ColorWell.h"
#include "ui/inspector/DisclosureGroup.h"
#include "ui/inspector/InspectorBindings.h"
#include "ui/inspector/InspectorLayout.h"
#include "ui/inspector/LineLimitedLabel.h"
#include "ui/inspector/MissingMediaBanner.h"
#include "ui/inspector/RotationEditor.h"
#include "ui/inspector/RowGroup.h"
#include "ui/inspector/SceneTransformBindings.h"
#include "ui/widgets/ContentViewState.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/DoubleSlider.h"
#include "ui/widgets/MediaNames.h"
#include "ui/widgets/PercentText.h"
#include "ui/widgets/SystemFonts.h"
#include "ui/widgets/ValueRow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace norvo::ui {

namespace {

// Passed to `rowGroup` for the rotation group in place of its default scene-panel spacing.
constexpr int rotationSpacing = 8;
// Line count passed to the file-name label.
constexpr int fileNameLines = 2;

// The crop rectangle's values the four sliders show, in their order.
std::array<double, 4> cropValuesOf(const Scene& scene) {
    // The order matches the `CropValue` enum, which `refreshCrop` uses to index rows and sliders.
    return {scene.cropX, scene.cropY, scene.cropWidth, scene.cropHeight};
}

} // namespace

ScenePanel::ScenePanel(editor::AppModel& model, ContentViewState& state, std::size_t index, QWidget* parent)
    : QWidget(parent), model_(model), state_(state) {
    setObjectName(QStringLiteral("scenePanel"));
    const std::vector<Scene>& scenes = model_.document().project().scenes;
    // An out-of-range index leaves `id_` default-constructed.
    if (index < scenes.size()) id_ = scenes[index].id;

    QVBoxLayout* stack = InspectorLayout::panelStack(this, InspectorLayout::scenePanelSpacing);
    buildHeaderRows(stack);
    buildFramingRows(stack, index);
    buildPreciseFraming(stack, index);
    stack->addWidget(new Divider(Qt::Horizontal));
    buildCropRows(stack, index);
    buildLookRows(stack, index);
    buildAnimationRows(stack, index);
    buildTimingRows(stack, index);
    buildTransitionRows(stack, index);

    // This first refresh must follow every builder, because `refresh` and its helpers use the row
    // pointers without null checks.
    refresh();
    model_.document().project.observe(this, [this] { refresh(); });
    model_.playback().playhead.observe(this, [this] { refresh(); });
    model_.selection().selectedSceneID.observe(this, [this] { refresh(); });
    model_.missingMedia().missingSceneIDs.observe(this, [this] { refresh(); });
    // Waveform notices refresh the panel only when `mayHaveChanged` reports that this scene's
    // identifier may be affected.
    model_.analysis().sceneWaveforms.observe(this, [this] {
        if (model_.analysis().sceneWaveforms.mayHaveChanged(id_)) refresh();
    });
    model_.exportState().isExporting.observe(this, [this] { refresh(); });
}

const Scene* ScenePanel::scene() const {
    // The scene is looked up on every call, so the result is null once the scene has been removed;
    // every caller checks it.
    return findByID<Scene>(model_.document().project(), id_);
}

// --- Rows ------------------------------------------------------------------------------

void ScenePanel::buildHeaderRows(QVBoxLayout* stack) {
    stack->addWidget(InspectorLayout::sectionHeader(QStringLiteral("Scene"), QStringLiteral("film")));

    fileName_ = new LineLimitedLabel(fileNameLines);
    fileName_->setObjectName(QStringLiteral("fileName"));
    fileName_->setFont(headlineFont(fileName_->font()));
    stack->addWidget(fileName_);

    missingBanner_ = new MissingMediaBanner(QStringLiteral("Media file is missing"), model_);
    stack->addWidget(missingBanner_);
}

void ScenePanel::buildFramingRows(QVBoxLayout* stack, std::size_t index) {
    const InspectorBindings b(model_);
    framing_ = casePicker(QStringLiteral("Framing"), b.elementBinding(index, editor::SceneFields::fit));
    stack->addWidget(new ValueRow(QStringLiteral("Framing"), framing_));

    QVBoxLayout* rows = nullptr;
    // `rowGroup` points `rows` at the new group's stack. The group holds the background picker and
    // both treatment groups, and `refresh` shows it only for `FitMode::fit`.
    backgroundRows_ = rowGroup(rows);
    backgroundRows_->setObjectName(QStringLiteral("backgroundRows"));
    background_ = casePicker(QStringLiteral("Background"),
                             b.elementBinding(index, editor::SceneFields::backgroundTreatment));
    rows->addWidget(new ValueRow(QStringLiteral("Background"), background_));

    QVBoxLayout* solid = nullptr;
    solidRows_ = rowGroup(solid);
    // The colour is bound to the project's background field rather than to this scene's. The well
    // shows no opacity control.
    backgroundColor_ = new ColorWell(QStringLiteral("Background color"),
                                     colorBinding(b.projectBinding(editor::ProjectFields::background)),
                                     ColorWell::Opacity::hidden);
    solid->addWidget(new ValueRow(QStringLiteral("Background color"), backgroundColor_));
    solid->addWidget(InspectorLayout::note(
        QStringLiteral("This canvas color is shared by every scene that uses a solid background.")));
    rows->addWidget(solidRows_);

    QVBoxLayout* blurred = nullptr;
    blurRows_ = rowGroup(blurred);
    // Value rows start with no text; `refresh` fills them with whole percentages.
    blurRow_ = new ValueRow(QStringLiteral("Blur"), QString());
    blur_ = new DoubleSlider(b.elementBinding(index, editor::SceneFields::backgroundBlur),
                             Scene::backgroundBlurLimits.lower, Scene::backgroundBlurLimits.upper);
    blur_->setAccessibleName(QStringLiteral("Blur"));
    dimRow_ = new ValueRow(QStringLiteral("Dim background"), QString());
    dim_ = new DoubleSlider(b.elementBinding(index, editor::SceneFields::backgroundDim),
                            Scene::backgroundDimLimits.lower, Scene::backgroundDimLimits.upper);
    dim_->setAccessibleName(QStringLiteral("Dim background"));
    blurred->addWidget(blurRow_);
    blurred->addWidget(blur_);
    blurred->addWidget(dimRow_);
    blurred->addWidget(dim_);
    rows->addWidget(blurRows_);
    stack->addWidget(backgroundRows_);

    stack->addWidget(InspectorLayout::note(
        QStringLiteral("Drag on the canvas to reposition. Drag the blue corner or pinch to resize.")));
}

void ScenePanel::buildPreciseFraming(QVBoxLayout* stack, std::size_t index) {
    namespace transform = SceneTransformBindings;
    const InspectorBindings b(model_);
    precise_ = new DisclosureGroup(QStringLiteral("Precise framing"), state_.showsPreciseSceneControls);
    QVBoxLayout* content = precise_->contentStack();

    zoomRow_ = new ValueRow(QStringLiteral("Zoom"), QString());
    // Zoom and position bind through the transform bindings rather than plain scene fields, which
    // is how they reach the keyframe at the playhead.
    zoom_ =
        new DoubleSlider(transform::zoom(model_, index), Scene::scaleLimits.lower, Scene::scaleLimits.upper);
    zoom_->setAccessibleName(QStringLiteral("Zoom"));
    positionXRow_ = new ValueRow(QStringLiteral("Position X"), QString());
    // Offsets span −1 to 1. `positionDescription` turns 0.3 into a 30% distance to the right.
    positionX_ = new DoubleSlider(transform::position(model_, index, transform::Axis::horizontal), -1, 1);
    positionX_->setAccessibleName(QStringLiteral("Position X"));
    positionYRow_ = new ValueRow(QStringLiteral("Position Y"), QString());
    positionY_ = new DoubleSlider(transform::position(model_, index, transform::Axis::vertical), -1, 1);
    positionY_->setAccessibleName(QStringLiteral("Position Y"));

    center_ = new QPushButton(QStringLiteral("Center Image"));
    center_->setObjectName(QStringLiteral("centerImage"));
    connect(center_, &QPushButton::clicked, this,
            [this] { editor::Framing(model_).setScenePosition(id_, 0, 0, true); });

    QVBoxLayout* rotationStack = nullptr;
    QWidget* rotationGroup = rowGroup(rotationStack, rotationSpacing);
    rotation_ = new RotationEditor(rotationBinding(b.elementBinding(index, editor::SceneFields::rotation)));
    rotationStack->addWidget(rotation_);

    auto* flips = new QHBoxLayout;
    flips->setContentsMargins(0, 0, 0, 0);
    flipHorizontal_ = new QCheckBox(QStringLiteral("Flip horizontal"));
    bindToggle(flipHorizontal_, b.elementBinding(index, editor::SceneFields::flippedHorizontally));
    flipVertical_ = new QCheckBox(QStringLiteral("Flip vertical"));
    bindToggle(flipVertical_, b.elementBinding(index, editor::SceneFields::flippedVertically));
    flips->addWidget(flipHorizontal_);
    flips->addWidget(flipVertical_);
    flips->addStretch(1);

    content->addWidget(zoomRow_);
    content->addWidget(zoom_);
    content->addWidget(positionXRow_);
    content->addWidget(positionX_);
    content->addWidget(positionYRow_);
    content->addWidget(positionY_);
    content->addWidget(center_, 0, Qt::AlignLeft);
    content->addWidget(rotationGroup);
    content->addLayout(flips);
    stack->addWidget(precise_);
}

void ScenePanel::buildCropRows(QVBoxLayout* stack, std::size_t index) {
    stack->addWidget(InspectorLayout::sectionHeader(QStringLiteral("Crop"), QStringLiteral("crop")));

    editor::AppModel* model = &model_;
    const Uuid id = id_;
    const std::vector<Scene>& scenes = model_.document().project().scenes;
    // This fallback is the preset at build time; an out-of-range index falls back to
    // `CropPreset::original`.
    const CropPreset builtPreset = index < scenes.size() ? scenes[index].cropPreset : CropPreset::original;
    // The picker shows the scene's preset; a choice is the preset command's.
    const Binding<CropPreset> preset(
        [this, builtPreset] {
            const Scene* now = scene();
            return now != nullptr ? now->cropPreset : builtPreset;
        },
        [](const CropPreset&) { return false; }, [] {}, {&model_.document().project.signal()},
        [model, id](const CropPreset& chosen) { editor::Looks(*model).applyCropPreset(chosen, id); });
    crop_ = casePicker(QStringLiteral("Aspect ratio"), preset);
    stack->addWidget(new ValueRow(QStringLiteral("Aspect ratio"), crop_));

    editCrop_ = new QPushButton(QStringLiteral("Edit Crop on Canvas…"));
    editCrop_->setObjectName(QStringLiteral("editCropOnCanvas"));
    connect(editCrop_, &QPushButton::clicked, this, [this] {
        // Starts a crop draft from a copy of the scene as it is now; nothing happens if the scene
        // is gone.
        if (const Scene* now = scene()) state_.cropDraft.set(*now);
    });
    stack->addWidget(editCrop_, 0, Qt::AlignLeft);

    QVBoxLayout* rows = nullptr;
    freeCropRows_ = rowGroup(rows);
    freeCropRows_->setObjectName(QStringLiteral("freeCropRows"));
    resetCrop_ = new QPushButton(QStringLiteral("Reset to Full Image"));
    resetCrop_->setObjectName(QStringLiteral("resetToFullImage"));
    // Resetting applies `CropPreset::original` to this scene, the preset `buildCropRows` also
    // falls back to.
    connect(resetCrop_, &QPushButton::clicked, this,
            [this] { editor::Looks(model_).applyCropPreset(CropPreset::original, id_); });
    rows->addWidget(resetCrop_, 0, Qt::AlignLeft);

    cropValues_ = new DisclosureGroup(QStringLiteral("Crop values"), state_.showsCropValues);
    const InspectorBindings b(model_);
    struct Slider {
        const char* title;
        editor::SceneCropComponent component;
    };
    // Same order as `CropValue` and `cropValuesOf`, so `cropRows_[i]` and `cropSliders_[i]` match
    // `values[i]`.
    static constexpr std::array<Slider, 4> sliders{{
        {"Left edge", editor::SceneCropComponent::left},
        {"Top edge", editor::SceneCropComponent::top},
        {"Crop width", editor::SceneCropComponent::width},
        {"Crop height", editor::SceneCropComponent::height},
    }};
    for (std::size_t i = 0; i < sliders.size(); ++i) {
        const QString title = QString::fromUtf8(sliders[i].title);
        cropRows_[i] = new ValueRow(title, QString());
        // The ranges follow the crop at each refresh.
        cropSliders_[i] = new DoubleSlider(b.cropBinding(index, sliders[i].component), 0, 1);
        cropSliders_[i]->setAccessibleName(title);
        cropValues_->contentStack()->addWidget(cropRows_[i]);
        cropValues_->contentStack()->addWidget(cropSliders_[i]);
    }
    rows->addWidget(cropValues_);
    stack->addWidget(freeCropRows_);
}

// --- Refresh ---------------------------------------------------------------------------

void ScenePanel::refresh() {
    const Scene* now = scene();
    // Once the scene is gone, every control keeps the values it last showed.
    if (now == nullptr) return;
    // The locale comes from the widget, so `changeEvent` re-runs this on a locale change to
    // reformat the percentages.
    const QLocale shown = locale();

    fileName_->setText(mediaFileName(now->path));
    missingBanner_->setVisible(model_.missingMedia().missingSceneIDs().contains(id_));

    backgroundRows_->setVisible(now->fit == FitMode::fit);
    // The solid and blur groups are mutually exclusive by treatment, and both sit inside
    // `backgroundRows_`, so neither shows unless the scene is fitted.
    solidRows_->setVisible(now->backgroundTreatment == BackgroundTreatment::color);
    blurRows_->setVisible(now->backgroundTreatment == BackgroundTreatment::blur);
    blurRow_->setValueText(wholePercent(now->backgroundBlur, shown));
    dimRow_->setValueText(wholePercent(now->backgroundDim, shown));

    // The transform is taken at the selected scene's progress, so with keyframes the zoom and
    // position rows show the value under the playhead.
    const VisualTransform transform = now->visualTransform(editor::Framing(model_).selectedSceneProgress());
    zoomRow_->setValueText(wholePercent(transform.scale, shown));
    positionXRow_->setValueText(
        positionDescription(transform.x, QStringLiteral("left"), QStringLiteral("right"), shown));
    positionYRow_->setValueText(
        positionDescription(transform.y, QStringLiteral("up"), QStringLiteral("down"), shown));
    // Centring is disabled only when both offsets are within `centeredOffset`; for example, x =
    // 0.00005 with y = 0.2 still enables it.
    center_->setEnabled(!(std::abs(transform.x) < centeredOffset && std::abs(transform.y) < centeredOffset));

    refreshCrop(*now);
    refreshLook(*now);
    refreshTiming(*now);
}

void ScenePanel::refreshCrop(const Scene& scene) {
    freeCropRows_->setVisible(scene.cropPreset == CropPreset::free);
    const std::array<double, 4> values = cropValuesOf(scene);
    const QLocale shown = locale();
    for (std::size_t i = 0; i < values.size(); ++i)
        cropRows_[i]->setValueText(wholePercent(values[i], shown));
    // The left edge's maximum is 1 − width, which keeps left + width ≤ 1; with width 0.6, left
    // ranges from 0 to 0.4. The top edge follows the same rule with the height.
    cropSliders_[leftEdge]->setBounds(0, 1 - scene.cropWidth);
    cropSliders_[topEdge]->setBounds(0, 1 - scene.cropHeight);
    // Width and height always get the fixed edited-span limits, whatever the edges are.
    for (const std::size_t size : {cropWidth, cropHeight})
        cropSliders_[size]->setBounds(Scene::editedCropSpanLimits.lower, Scene::editedCropSpanLimits.upper);
}

QString ScenePanel::positionDescription(double value, const QString& negative, const QString& positive,
                                        const QLocale& locale) {
    // NaN is tested first because a comparison with NaN is false. The 0.005 threshold is half a
    // percent, so 0.004 reads "Centered" while 0.006 is described as a distance.
    if (std::isnan(value) || std::abs(value) < 0.005) return QStringLiteral("Centered");
    // The distance uses the absolute value; the sign picks only the direction word.
    return wholePercent(std::abs(value), locale) + u' ' + (value < 0 ? negative : positive);
}

void ScenePanel::changeEvent(QEvent* event) {
    // The base handler runs first; only a locale change triggers a refresh.
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange) refresh();
}

} // namespace norvo::ui
