/*
 * Builds the follow-scene control: a checkbox whose clicks ask `SceneLinks` to link or unlink the
 * selection, and a row with a link icon and the linked scene's name. `refresh` reads `SceneLinks`
 * again to set the check state, the enabled state and the row's text and visibility. It runs once
 * at construction and again whenever the project, the inspector tab, the text, audio or overlay
 * selection, or the export flag changes. `canToggle` is static, so callers can ask it without
 * building a control. Every edit goes through `SceneLinks` built on `model_`, which must outlive
 * this widget because it is held by reference.
 */
#include "ui/inspector/SceneConnectionControl.h"

#include "core/editing/SceneConnections.h"
#include "editor/AppModel.h"
#include "editor/commands/edits/SceneLinks.h"
#include "ui/widgets/Icons.h"
#include "ui/widgets/SelectionSummaryBox.h"
#include "ui/widgets/SystemColors.h"
#include "ui/widgets/SystemFonts.h"
#include "ui/widgets/ValueRow.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace norvo::ui {

namespace {
constexpr QSize linkIconSize(12, 12);
} // namespace

SceneConnectionControl::SceneConnectionControl(editor::AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("sceneConnectionControl"));
    toggle_ = new QCheckBox(QStringLiteral("Follow scene edits"));
    toggle_->setObjectName(QStringLiteral("inspector.follow-scene-edits"));
    toggle_->setToolTip(QString::fromUtf8(helpText));
    // `clicked` fires only on user interaction, not on `setChecked`, so mirroring the model in
    // `refresh` never issues a link command.
    connect(toggle_, &QCheckBox::clicked, this,
            [this](bool checked) { editor::SceneLinks(model_).setSelectionLinked(checked); });

    linkRow_ = new QWidget;
    linkRow_->setObjectName(QStringLiteral("sceneLink"));
    auto* icon = new QLabel;
    icon->setPixmap(Icons::pixmap(QStringLiteral("link"), linkIconSize, secondaryColor(palette()), 2));
    // The fixed size keeps the icon at 12 by 12. The name gets stretch 1 and takes the rest of the
    // row.
    icon->setFixedSize(linkIconSize);
    linkName_ = new OneLineLabel;
    linkName_->setObjectName(QStringLiteral("sceneLinkName"));
    linkName_->setFont(captionFont(linkName_->font()));
    setSecondaryStyle(linkName_);
    auto* row = new QHBoxLayout(linkRow_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(icon, 0, Qt::AlignVCenter);
    row->addWidget(linkName_, 1);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(4);
    stack->addWidget(toggle_);
    stack->addWidget(linkRow_);

    refresh();
    const editor::Selection& selection = model_.selection();
    for (const editor::ChangeSignal* source :
         {&model_.document().project.signal(), &selection.inspector.signal(),
          &selection.selectedTextID.signal(), &selection.selectedAudioID.signal(),
          &selection.selectedOverlayID.signal(), &model_.exportState().isExporting.signal()})
        connect(source, &editor::ChangeSignal::changed, this, &SceneConnectionControl::refresh);
}

// Checks in order: a running export blocks the switch, an existing link can always be turned off,
// and otherwise the selection's connection start must fall on a scene in the project.
bool SceneConnectionControl::canToggle(editor::AppModel& model) {
    if (model.exportState().isExporting()) return false;
    const editor::SceneLinks links = editor::SceneLinks(model);
    if (links.selectedSceneLink()) return true;
    const std::optional<double> start = links.selectedConnectionStart();
    // With no start, `sceneID` is never called; otherwise its result alone decides, so a start
    // past every scene yields false.
    return start && SceneConnections::sceneID(*start, model.document().project());
}

void SceneConnectionControl::refresh() {
    const editor::SceneLinks links = editor::SceneLinks(model_);
    {
        // The blocker stops `setChecked` from emitting signals while the check state mirrors the
        // model. Its braces end the block before `setEnabled`.
        const QSignalBlocker blocker(toggle_);
        toggle_->setChecked(links.selectedSceneLink().has_value());
    }
    toggle_->setEnabled(canToggle(model_));
    const std::optional<QString> name = links.sceneLinkName();
    // The label is cleared when there is no name, so no old name lingers in the hidden row.
    linkName_->setText(name.value_or(QString()));
    linkRow_->setVisible(name.has_value());
}

} // namespace norvo::ui
