// The scene panel's colour look, photo motion and keyframe rows.

#include "ui/inspector/ScenePanel.h"

#include "editor/AppModel.h"
#include "editor/commands/edits/Framing.h"
#include "editor/commands/edits/Looks.h"
#include "ui/inspector/AdjustmentSlider.h"
#include "ui/inspector/BoundWidgets.h"
#include "ui/inspector/ColorPresetButton.h"
#include "ui/inspector/InspectorBindings.h"
#include "ui/inspector/InspectorLayout.h"
#include "ui/inspector/RowGroup.h"
#include "ui/inspector/SceneTransformBindings.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/DoubleSlider.h"
#include "ui/widgets/Icons.h"
#include "ui/widgets/PercentText.h"
#include "ui/widgets/ValueRow.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <cmath>

namespace norvo::ui {

namespace {

// Width and height in pixels of the diamond icon drawn on the Add Keyframe button.
constexpr QSize keyframeIconSize(12, 12);

// Rounds to the nearest whole degree and formats it in the given locale. A value that is NaN or
// infinite shows as 0°. For example, 44.6 becomes "45°", and -0.5 becomes "-1°" because std::round
// rounds halves away from zero.
QString degreesText(double degrees, const QLocale& locale) {
    const double whole = std::isfinite(degrees) ? std::round(degrees) : 0.0;
    return locale.toString(static_cast<int>(whole)) + QStringLiteral("°");
}

} // namespace

// Builds the colour preset button, one adjustment slider per table entry, the reset button and the
// photo motion group. Every widget is created here exactly once. refreshLook then only toggles
// visibility and enabled state and fills in value texts, so this must run before the first
// refresh.
void ScenePanel::buildLookRows(QVBoxLayout* stack, std::size_t index) {
    const InspectorBindings b(model_);
    stack->addWidget(new Divider(Qt::Horizontal));
    stack->addWidget(InspectorLayout::sectionHeader(QStringLiteral("Image adjustments"),
                                                    QStringLiteral("slider.horizontal.3")));
    colorPreset_ = ui::colorPresetButton(QStringLiteral("Color Preset"), model_);
    stack->addWidget(colorPreset_, 0, Qt::AlignLeft);

    const auto& table = AdjustmentSlider::adjustments();
    // adjustments_ is filled by the same position as the adjustments table, so it must have room
    // for every table entry. Each slider takes its bounds from VisualAdjustments::limits for its
    // own field.
    for (std::size_t i = 0; i < table.size(); ++i) {
        const AdjustmentSlider::Adjustment& adjustment = table[i];
        adjustments_[i] =
            new AdjustmentSlider(QString::fromUtf8(adjustment.title),
                                 b.elementBinding(index, editor::SceneFields::adjustment(adjustment.field)),
                                 VisualAdjustments::limits(adjustment.field));
        stack->addWidget(adjustments_[i]);
    }
    resetAdjustments_ = new QPushButton(QStringLiteral("Reset Adjustments"));
    resetAdjustments_->setObjectName(QStringLiteral("resetAdjustments"));
    // The lambda reads id_ when the button is clicked, not when it is built, so the reset acts on
    // whichever scene the panel shows at that moment.
    connect(resetAdjustments_, &QPushButton::clicked, this,
            [this] { editor::Looks(model_).resetVisualAdjustments(id_); });
    stack->addWidget(resetAdjustments_, 0, Qt::AlignLeft);

    // rowGroup hands back the group's inner layout through `motion`. Adding widgets before this
    // call would dereference a null pointer.
    QVBoxLayout* motion = nullptr;
    photoMotionRows_ = rowGroup(motion);
    photoMotionRows_->setObjectName(QStringLiteral("photoMotionRows"));
    motion->addWidget(new Divider(Qt::Horizontal));
    motion->addWidget(
        InspectorLayout::sectionHeader(QStringLiteral("Photo motion"), QStringLiteral("camera.filters")));
    motion_ = casePicker(QStringLiteral("Motion"), b.elementBinding(index, editor::SceneFields::photoMotion));
    motion->addWidget(new ValueRow(QStringLiteral("Motion"), motion_));
    // The amount group sits inside the photo motion group. Hiding the outer group for video scenes
    // also hides the amount rows, while refreshLook hides only the inner group when no motion is
    // chosen.
    QVBoxLayout* amount = nullptr;
    motionAmountRows_ = rowGroup(amount);
    // The value text starts empty; refreshLook fills it with the scene's motion amount as a whole
    // percent.
    motionAmountRow_ = new ValueRow(QStringLiteral("Amount"), QString());
    motionAmount_ = new DoubleSlider(b.elementBinding(index, editor::SceneFields::motionAmount),
                                     Scene::motionAmountLimits.lower, Scene::motionAmountLimits.upper);
    motionAmount_->setAccessibleName(QStringLiteral("Amount"));
    amount->addWidget(motionAmountRow_);
    amount->addWidget(motionAmount_);
    amount->addWidget(
        InspectorLayout::note(QStringLiteral("The motion runs smoothly across the complete photo.")));
    motion->addWidget(motionAmountRows_);
    stack->addWidget(photoMotionRows_);
}

// Builds the keyframe buttons, a status note and the rotation and opacity rows for the keyframe at
// the playhead. The keyframe rows stay hidden by refreshLook until the scene has at least one
// keyframe.
void ScenePanel::buildAnimationRows(QVBoxLayout* stack, std::size_t index) {
    stack->addWidget(new Divider(Qt::Horizontal));
    stack->addWidget(InspectorLayout::sectionHeader(QStringLiteral("Animation"), QStringLiteral("diamond")));

    // The icon is tinted with the palette's button text colour as it is when the row is built.
    addKeyframe_ = new QPushButton(
        Icons::icon(QStringLiteral("diamond.fill"), keyframeIconSize, palette().color(QPalette::ButtonText)),
        QStringLiteral("Add Keyframe"));
    addKeyframe_->setObjectName(QStringLiteral("addKeyframe"));
    connect(addKeyframe_, &QPushButton::clicked, this, [this] { addKeyframe(); });
    removeNearest_ = new QPushButton(QStringLiteral("Remove Nearest"));
    removeNearest_->setObjectName(QStringLiteral("removeNearestKeyframe"));
    // Unlike the reset buttons, this acts on the model's current state rather than on id_.
    connect(removeNearest_, &QPushButton::clicked, this,
            [this] { editor::Framing(model_).removeNearestTransformKeyframe(); });
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    // Stretches on both sides centre the two buttons in the row.
    buttons->addStretch(1);
    buttons->addWidget(addKeyframe_);
    buttons->addWidget(removeNearest_);
    buttons->addStretch(1);
    stack->addLayout(buttons);

    // Empty until refreshLook writes the keyframe count or the hint.
    keyframeStatus_ = InspectorLayout::note(QString());
    keyframeStatus_->setObjectName(QStringLiteral("keyframeStatus"));
    stack->addWidget(keyframeStatus_);

    QVBoxLayout* rows = nullptr;
    keyframeRows_ = rowGroup(rows);
    keyframeRows_->setObjectName(QStringLiteral("keyframeRows"));
    keyframeRotationRow_ = new ValueRow(QStringLiteral("Rotation"), QString());
    // These sliders write through keyframe bindings, so dragging changes the keyframe at the
    // playhead of the selected scene, not the scene's base rotation or opacity.
    keyframeRotation_ = new DoubleSlider(SceneTransformBindings::keyframeRotation(model_, index),
                                         TransformKeyframe::editedRotationLimits.lower,
                                         TransformKeyframe::editedRotationLimits.upper);
    keyframeRotation_->setAccessibleName(QStringLiteral("Rotation"));
    keyframeOpacityRow_ = new ValueRow(QStringLiteral("Opacity"), QString());
    keyframeOpacity_ =
        new DoubleSlider(SceneTransformBindings::keyframeOpacity(model_, index),
                         TransformKeyframe::opacityLimits.lower, TransformKeyframe::opacityLimits.upper);
    keyframeOpacity_->setAccessibleName(QStringLiteral("Opacity"));
    rows->addWidget(keyframeRotationRow_);
    rows->addWidget(keyframeRotation_);
    rows->addWidget(keyframeOpacityRow_);
    rows->addWidget(keyframeOpacity_);
    stack->addWidget(keyframeRows_);

    resetFraming_ = new QPushButton(QStringLiteral("Reset Framing"));
    resetFraming_->setObjectName(QStringLiteral("resetFraming"));
    connect(resetFraming_, &QPushButton::clicked, this,
            [this] { editor::Framing(model_).resetSceneFraming(id_); });
    stack->addWidget(resetFraming_, 0, Qt::AlignLeft);
}

// Brings the look and animation rows in line with `scene`. It shows photo motion only for images,
// and the amount only when a motion is set. It enables the resets only when there is something to
// reset, and fills every value text in the panel's locale.
void ScenePanel::refreshLook(const Scene& scene) {
    const QLocale shown = locale();
    resetAdjustments_->setEnabled(!scene.adjustments.isNeutral());
    photoMotionRows_->setVisible(scene.kind == MediaKind::image);
    motionAmountRows_->setVisible(scene.photoMotion != PhotoMotion::none);
    motionAmountRow_->setValueText(wholePercent(scene.motionAmount, shown));

    // The transform is evaluated at the selected scene's progress. The rotation and opacity texts
    // therefore show the value at the playhead, which is the value the keyframe sliders edit.
    const bool animated = !scene.transformKeyframes.empty();
    const double progress = editor::Framing(model_).selectedSceneProgress();
    const VisualTransform transform = scene.visualTransform(progress);
    // Remove Nearest needs at least one keyframe to act on.
    removeNearest_->setEnabled(animated);
    keyframeStatus_->setText(keyframeStatus(scene.transformKeyframes.size(), progress, shown));
    keyframeRows_->setVisible(animated);
    keyframeRotationRow_->setValueText(degreesText(transform.rotation, shown));
    keyframeOpacityRow_->setValueText(wholePercent(transform.opacity, shown));
    resetFraming_->setEnabled(!hasDefaultFraming(scene));
}

void ScenePanel::addKeyframe() {
    editor::Framing(model_).addKeyframeAtPlayhead();
}

// With no keyframes it returns the hint. Otherwise it returns the count, singular for exactly one,
// followed by the progress as a whole percent. For example, three keyframes give "3 keyframes ·
// editing at " plus the percent text. The count itself is not locale formatted.
QString ScenePanel::keyframeStatus(std::size_t keyframes, double progress, const QLocale& locale) {
    if (keyframes == 0) return QString::fromUtf8(keyframeHint);
    return QString::number(keyframes) +
           (keyframes == 1 ? QStringLiteral(" keyframe") : QStringLiteral(" keyframes")) +
           QStringLiteral(" · editing at ") + wholePercent(progress, locale);
}

// Uses exact comparisons, so a tiny leftover offset still counts as changed framing. Photo motion
// counts as framing here, while keyframes and opacity are not checked.
bool ScenePanel::hasDefaultFraming(const Scene& scene) {
    return scene.scale == 1 && scene.offsetX == 0 && scene.offsetY == 0 && scene.rotation == 0 &&
           !scene.flippedHorizontally && !scene.flippedVertically && scene.photoMotion == PhotoMotion::none;
}

} // namespace norvo::ui
