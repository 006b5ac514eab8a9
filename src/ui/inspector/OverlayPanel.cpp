/*
 * Builds the inspector for one visual overlay. The constructor turns the given index into the
 * overlay's id, and build ties every control to that index through bindings. refresh looks the
 * overlay up by id whenever the project or the set of missing overlays changes. It updates the
 * file name, the missing banner, the duration's upper bound, the percentage texts and the reset
 * button. The two menu buttons fill their menus through callbacks; the other buttons call the
 * Looks, Arrangement and Removal commands, or write the adjustments binding directly.
 */
#include "ui/inspector/OverlayPanel.h"

#include "core/project/ElementLookup.h"
#include "core/project/Presets.h"
#include "core/project/Timeline.h"
#include "editor/AppModel.h"
#include "editor/commands/edits/Arrangement.h"
#include "editor/commands/edits/Looks.h"
#include "editor/commands/edits/Removal.h"
#include "ui/inspector/AdjustmentSlider.h"
#include "ui/inspector/BoundWidgets.h"
#include "ui/inspector/InspectorBindings.h"
#include "ui/inspector/InspectorLayout.h"
#include "ui/inspector/LineLimitedLabel.h"
#include "ui/inspector/MissingMediaBanner.h"
#include "ui/inspector/RotationEditor.h"
#include "ui/inspector/SceneConnectionControl.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/DoubleSlider.h"
#include "ui/widgets/EditableNumberField.h"
#include "ui/widgets/EnumText.h"
#include "ui/widgets/MediaNames.h"
#include "ui/widgets/PercentText.h"
#include "ui/widgets/SystemFonts.h"
#include "ui/widgets/ValueRow.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace norvo::ui {

OverlayPanel::OverlayPanel(editor::AppModel& model, std::size_t index, QWidget* parent)
    : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("overlayPanel"));
    const std::vector<VisualOverlay>& overlays = model_.document().project().overlays;
    // For an index outside the overlays, id_ keeps its default value and is not taken from any
    // overlay.
    if (index < overlays.size()) id_ = overlays[index].id;
    // build uses the same index for every binding, while refresh goes by id_.
    build(index);
    refresh();
    model_.document().project.observe(this, [this] { refresh(); });
    // A change in the missing set reruns the whole refresh, though it only affects the banner.
    model_.missingMedia().missingOverlayIDs.observe(this, [this] { refresh(); });
}

QMenu* OverlayPanel::layoutMenu() const {
    // The menu attached by InspectorLayout::menuButton, which the layout callback fills.
    return layout_->menu();
}

QMenu* OverlayPanel::colorPresetMenu() const {
    return colorPreset_->menu();
}

double OverlayPanel::longestDuration(const FramblyProject& project, const VisualOverlay& overlay) {
    // The time from the overlay's start to the end of the timeline, never below the minimum. For a
    // 30 s timeline, a start of 28 gives 2. A start of 32 gives -2, so the minimum duration is
    // used instead.
    return std::max(Timeline::duration(project) - overlay.start, VisualOverlay::minimumDuration);
}

void OverlayPanel::build(std::size_t index) {
    const InspectorBindings b(model_);
    // The menu callbacks capture this raw model pointer instead of this.
    editor::AppModel* model = &model_;

    connection_ = new SceneConnectionControl(model_);
    fileName_ = new LineLimitedLabel(2);
    fileName_->setObjectName(QStringLiteral("fileName"));
    fileName_->setFont(headlineFont(fileName_->font()));
    missing_ = new MissingMediaBanner(QStringLiteral("Overlay source is missing"), model_);

    start_ = InspectorLayout::startField(model_, b.elementBinding(index, editor::OverlayFields::start));
    // Both bounds start at the minimum. refresh widens the upper bound with setBounds once the
    // overlay and the timeline length are known.
    duration_ =
        InspectorLayout::durationField(b.elementBinding(index, editor::OverlayFields::duration),
                                       VisualOverlay::minimumDuration, VisualOverlay::minimumDuration);

    // The callback clears the menu before adding one action per layout preset, so entries do not
    // double if it runs more than once.
    layout_ = InspectorLayout::menuButton(QStringLiteral("Apply Layout"), [model](QMenu* menu) {
        menu->clear();
        for (const OverlayLayoutPreset layout : allCases<OverlayLayoutPreset>())
            menu->addAction(displayText(layout), menu,
                            [model, layout] { editor::Looks(*model).applyOverlayLayout(layout); });
    });
    layout_->setObjectName(QStringLiteral("applyLayout"));
    layout_->setToolTip(QString::fromUtf8(layoutHelp));

    framing_ = casePicker(QStringLiteral("Framing"), b.elementBinding(index, editor::OverlayFields::fit));
    scaleRow_ = new ValueRow(QStringLiteral("Scale"), QString());
    scale_ = new DoubleSlider(b.elementBinding(index, editor::OverlayFields::scale),
                              VisualOverlay::scaleLimits.lower, VisualOverlay::scaleLimits.upper);
    scale_->setAccessibleName(QStringLiteral("Scale"));
    horizontalRow_ = new ValueRow(QStringLiteral("Horizontal"), QString());
    // The offsets and the opacity reuse the Scene limits, because the overlay's picture is the
    // scene it holds.
    horizontal_ = new DoubleSlider(b.elementBinding(index, editor::OverlayFields::offsetX),
                                   Scene::offsetLimits.lower, Scene::offsetLimits.upper);
    horizontal_->setAccessibleName(QStringLiteral("Horizontal"));
    verticalRow_ = new ValueRow(QStringLiteral("Vertical"), QString());
    vertical_ = new DoubleSlider(b.elementBinding(index, editor::OverlayFields::offsetY),
                                 Scene::offsetLimits.lower, Scene::offsetLimits.upper);
    vertical_->setAccessibleName(QStringLiteral("Vertical"));
    rotation_ = new RotationEditor(rotationBinding(b.elementBinding(index, editor::OverlayFields::rotation)));
    opacityRow_ = new ValueRow(QStringLiteral("Opacity"), QString());
    opacity_ = new DoubleSlider(b.elementBinding(index, editor::OverlayFields::opacity),
                                Scene::opacityLimits.lower, Scene::opacityLimits.upper);
    opacity_->setAccessibleName(QStringLiteral("Opacity"));

    // One binding to the whole adjustments value is shared by the preset menu and the reset
    // button, and each lambda captures its own copy.
    const Binding<VisualAdjustments> look = b.elementBinding(index, editor::OverlayFields::adjustments);
    colorPreset_ = InspectorLayout::menuButton(QStringLiteral("Color Preset"), [look](QMenu* menu) {
        menu->clear();
        for (const ColorPreset preset : allCases<ColorPreset>())
            menu->addAction(displayText(preset), menu, [look, preset] { look.set(adjustments(preset)); });
    });
    colorPreset_->setObjectName(QStringLiteral("colorPreset"));
    // AdjustmentSlider::adjustments is read at the same index, so it needs at least as many
    // entries as adjustments_ has slots.
    for (std::size_t i = 0; i < adjustments_.size(); ++i) {
        const AdjustmentSlider::Adjustment& adjustment = AdjustmentSlider::adjustments()[i];
        adjustments_[i] =
            new AdjustmentSlider(QString::fromUtf8(adjustment.title),
                                 b.elementBinding(index, editor::OverlayFields::adjustment(adjustment.field)),
                                 VisualAdjustments::limits(adjustment.field));
    }
    resetAdjustments_ = new QPushButton(QStringLiteral("Reset Adjustments"));
    resetAdjustments_->setObjectName(QStringLiteral("resetAdjustments"));
    connect(resetAdjustments_, &QPushButton::clicked, this,
            [look] { look.set(VisualAdjustments::neutral()); });

    duplicate_ = new QPushButton(QStringLiteral("Duplicate"));
    duplicate_->setObjectName(QStringLiteral("duplicate"));
    connect(duplicate_, &QPushButton::clicked, this,
            [this] { editor::Arrangement(model_).duplicateSelection(); });
    remove_ = InspectorLayout::destructiveButton(QStringLiteral("Remove Overlay"));
    remove_->setObjectName(QStringLiteral("removeOverlay"));
    connect(remove_, &QPushButton::clicked, this,
            [this] { editor::Removal(model_).removeSelectedOverlay(); });
    auto* footer = new QWidget;
    footer->setObjectName(QStringLiteral("footer"));
    auto* footerLayout = new QHBoxLayout(footer);
    footerLayout->setContentsMargins(0, 0, 0, 0);
    footerLayout->addWidget(duplicate_);
    footerLayout->addWidget(remove_);
    // The stretch keeps both footer buttons at the leading edge.
    footerLayout->addStretch(1);

    QVBoxLayout* stack = InspectorLayout::panelStack(this);
    stack->addWidget(
        InspectorLayout::sectionHeader(QStringLiteral("Visual overlay"), QStringLiteral("square.on.square")));
    stack->addWidget(connection_);
    stack->addWidget(fileName_);
    stack->addWidget(missing_);
    stack->addWidget(new ValueRow(QStringLiteral("Start"), start_));
    stack->addWidget(new ValueRow(QStringLiteral("Duration"), duration_));
    stack->addWidget(layout_);
    stack->addWidget(new Divider(Qt::Horizontal));
    stack->addWidget(InspectorLayout::sectionHeader(QStringLiteral("Transform"), QStringLiteral("move.3d")));
    stack->addWidget(new ValueRow(QStringLiteral("Framing"), framing_));
    stack->addWidget(scaleRow_);
    stack->addWidget(scale_);
    stack->addWidget(horizontalRow_);
    stack->addWidget(horizontal_);
    stack->addWidget(verticalRow_);
    stack->addWidget(vertical_);
    stack->addWidget(rotation_);
    stack->addWidget(opacityRow_);
    stack->addWidget(opacity_);
    stack->addWidget(new Divider(Qt::Horizontal));
    stack->addWidget(InspectorLayout::sectionHeader(QStringLiteral("Image adjustments"),
                                                    QStringLiteral("slider.horizontal.3")));
    // A fixed note: these adjustments change only this overlay.
    stack->addWidget(InspectorLayout::note(QStringLiteral("Adjust only this layer.")));
    stack->addWidget(colorPreset_);
    for (AdjustmentSlider* slider : adjustments_)
        stack->addWidget(slider);
    stack->addWidget(resetAdjustments_);
    stack->addWidget(footer);
}

void OverlayPanel::refresh() {
    const FramblyProject& project = model_.document().project();
    const VisualOverlay* overlay = findByID<VisualOverlay>(project, id_);
    // When no overlay has id_, the widgets keep what they last showed.
    if (overlay == nullptr) return;
    const Scene& scene = overlay->scene;
    // The widget's locale formats the percentages; changeEvent reruns refresh when it changes.
    const QLocale shown = locale();

    fileName_->setText(mediaFileName(scene.path));
    // The banner shows only while id_ is in the model's set of missing overlays.
    missing_->setVisible(model_.missingMedia().missingOverlayIDs().contains(id_));
    // Recomputed on every refresh, because both the timeline length and the overlay's start can
    // change.
    duration_->setBounds(VisualOverlay::minimumDuration, longestDuration(project, *overlay));
    scaleRow_->setValueText(wholePercent(scene.scale, shown));
    horizontalRow_->setValueText(wholePercent(scene.offsetX, shown));
    verticalRow_->setValueText(wholePercent(scene.offsetY, shown));
    opacityRow_->setValueText(wholePercent(scene.opacity, shown));
    // Reset is enabled only while the adjustments differ from neutral.
    resetAdjustments_->setEnabled(!scene.adjustments.isNeutral());
}

void OverlayPanel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Reruns refresh so the percentage texts follow the new locale.
    if (event->type() == QEvent::LocaleChange) refresh();
}

} // namespace norvo::ui
