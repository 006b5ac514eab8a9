/*
 * Builds the Scene tab's panel for two or more selected scenes and keeps it in step with them. The
 * constructor builds the header and the primary rows, then the buttons that call Framing,
 * Arrangement and Removal on the model. It runs refresh once and observes the project, the primary
 * scene and the set of selected scenes. The controls in the primary rows are bound through
 * multiSceneBinding. Each binding is seeded with the primary scene's value at build time, or a
 * default Scene when there is none. refresh rewrites the texts that depend on the count, shows the
 * primary rows only while a primary scene exists and reformats the scale percentage. A locale
 * change also runs refresh.
 */
#include "ui/inspector/MultiScenePanel.h"

#include "editor/AppModel.h"
#include "editor/commands/edits/Arrangement.h"
#include "editor/commands/edits/Framing.h"
#include "editor/commands/edits/Removal.h"
#include "ui/inspector/BoundWidgets.h"
#include "ui/inspector/ColorPresetButton.h"
#include "ui/inspector/InspectorBindings.h"
#include "ui/inspector/InspectorLayout.h"
#include "ui/inspector/RotationEditor.h"
#include "ui/inspector/RowGroup.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/DoubleSlider.h"
#include "ui/widgets/PercentText.h"
#include "ui/widgets/ValueRow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace norvo::ui {

MultiScenePanel::MultiScenePanel(editor::AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("multiScenePanel"));
    // The title starts empty, and refresh fills it. title_ is found by the object name "title"
    // that sectionHeader gives its label, so this depends on that name.
    QWidget* header = InspectorLayout::sectionHeader(QString(), QStringLiteral("rectangle.stack"));
    title_ = header->findChild<QLabel*>(QStringLiteral("title"));
    primaryRows_ = buildPrimaryRows();

    resetFraming_ = new QPushButton(QStringLiteral("Reset Framing"));
    resetFraming_->setObjectName(QStringLiteral("resetFraming"));
    connect(resetFraming_, &QPushButton::clicked, this,
            [this] { editor::Framing(model_).resetSelectedSceneFraming(); });
    duplicate_ = new QPushButton(QStringLiteral("Duplicate"));
    duplicate_->setObjectName(QStringLiteral("duplicate"));
    connect(duplicate_, &QPushButton::clicked, this,
            [this] { editor::Arrangement(model_).duplicateSelection(); });
    // The button starts with no title; refresh sets "Remove N Scenes".
    remove_ = InspectorLayout::destructiveButton(QString());
    remove_->setObjectName(QStringLiteral("removeScenes"));
    connect(remove_, &QPushButton::clicked, this, [this] { editor::Removal(model_).removeSelectedScene(); });
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(0, 0, 0, 0);
    footer->addWidget(duplicate_);
    footer->addWidget(remove_);
    footer->addStretch(1);

    QVBoxLayout* stack = InspectorLayout::panelStack(this, InspectorLayout::scenePanelSpacing);
    stack->addWidget(header);
    stack->addWidget(InspectorLayout::note(QStringLiteral("Changes here apply to every selected scene.")));
    stack->addWidget(primaryRows_);
    stack->addWidget(resetFraming_, 0, Qt::AlignLeft);
    stack->addLayout(footer);

    // refresh runs before observing so that the first texts are set. The three sources cover edits
    // to the scenes (the scale text), a change of primary scene and a change of count.
    refresh();
    model_.document().project.observe(this, [this] { refresh(); });
    model_.selection().selectedSceneID.observe(this, [this] { refresh(); });
    model_.selection().selectedSceneIDs.observe(this, [this] { refresh(); });
}

QWidget* MultiScenePanel::buildPrimaryRows() {
    const InspectorBindings b(model_);
    // Reads without a primary scene give the value it had when the panel was
    // made; the rows are hidden then anyway.
    const Scene primary = model_.selection().selectedScene().value_or(Scene{});

    framing_ =
        casePicker(QStringLiteral("Framing"), b.multiSceneBinding(editor::SceneFields::fit, primary.fit));
    // The row starts with an empty value, and refresh writes the scale as a percentage. The slider
    // sits on its own line below.
    scaleRow_ = new ValueRow(QStringLiteral("Scale"), QString());
    scale_ = new DoubleSlider(b.multiSceneBinding(editor::SceneFields::scale, primary.scale),
                              Scene::scaleLimits.lower, Scene::scaleLimits.upper);
    scale_->setAccessibleName(QStringLiteral("Scale"));
    rotation_ = new RotationEditor(
        rotationBinding(b.multiSceneBinding(editor::SceneFields::rotation, primary.rotation)));
    flipHorizontal_ = new QCheckBox(QStringLiteral("Flip horizontal"));
    bindToggle(flipHorizontal_,
               b.multiSceneBinding(editor::SceneFields::flippedHorizontally, primary.flippedHorizontally));
    flipVertical_ = new QCheckBox(QStringLiteral("Flip vertical"));
    bindToggle(flipVertical_,
               b.multiSceneBinding(editor::SceneFields::flippedVertically, primary.flippedVertically));
    colorPreset_ = ui::colorPresetButton(QStringLiteral("Apply Color Preset"), model_);
    transition_ = casePicker(QStringLiteral("Style"),
                             b.multiSceneBinding(editor::SceneFields::transition, primary.transition));

    // rowGroup sets stack through its argument, and every row below is added to that layout.
    QVBoxLayout* stack = nullptr;
    QWidget* rows = rowGroup(stack);
    rows->setObjectName(QStringLiteral("primaryRows"));
    stack->addWidget(new ValueRow(QStringLiteral("Framing"), framing_));
    stack->addWidget(scaleRow_);
    stack->addWidget(scale_);
    stack->addWidget(rotation_);
    stack->addWidget(flipHorizontal_);
    stack->addWidget(flipVertical_);
    stack->addWidget(new Divider(Qt::Horizontal));
    stack->addWidget(InspectorLayout::sectionHeader(QStringLiteral("Image adjustments"),
                                                    QStringLiteral("slider.horizontal.3")));
    stack->addWidget(colorPreset_, 0, Qt::AlignLeft);
    stack->addWidget(new Divider(Qt::Horizontal));
    stack->addWidget(InspectorLayout::sectionHeader(QStringLiteral("Transition in"),
                                                    QStringLiteral("square.2.layers.3d")));
    stack->addWidget(new ValueRow(QStringLiteral("Style"), transition_));
    return rows;
}

void MultiScenePanel::refresh() {
    const std::size_t count = model_.selection().selectedSceneIDs().size();
    title_->setText(title(count));
    // The header, the title's parent, was created with an empty accessible name, so this keeps it
    // equal to the visible title.
    title_->parentWidget()->setAccessibleName(title(count));
    remove_->setText(removeTitle(count));
    const std::optional<std::size_t> primary = model_.selection().selectedSceneIndex();
    // Hiding the rows leaves their controls bound to values seeded at build time, so they are
    // never shown without a primary scene. The index is assumed to lie inside the project's
    // scenes.
    primaryRows_->setVisible(primary.has_value());
    if (primary)
        scaleRow_->setValueText(wholePercent(model_.document().project().scenes[*primary].scale, locale()));
}

QString MultiScenePanel::title(std::size_t count) {
    // Example: a count of 3 gives "3 Scenes", and removeTitle gives "Remove 3 Scenes".
    return QString::number(count) + QStringLiteral(" Scenes");
}

QString MultiScenePanel::removeTitle(std::size_t count) {
    return QStringLiteral("Remove ") + QString::number(count) + QStringLiteral(" Scenes");
}

void MultiScenePanel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The base class handles the event first. The percentage is formatted with locale(), so a
    // locale change refreshes it.
    if (event->type() == QEvent::LocaleChange) refresh();
}

} // namespace norvo::ui
