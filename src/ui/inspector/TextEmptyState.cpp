/*
 * Builds the empty state once in the constructor: a centred symbol, title and prompt sit above a
 * row with the "Add Text" button and a chevron menu button. Stretches above and below keep the
 * group vertically centred. The button adds a plain block through TextBlocks, and TextStyleMenus
 * fills the chevron's menu once at construction. The widget keeps no state beyond the two buttons
 * it exposes to callers.
 */
#include "ui/inspector/TextEmptyState.h"

#include "editor/AppModel.h"
#include "editor/commands/edits/TextBlocks.h"
#include "ui/inspector/InspectorLayout.h"
#include "ui/inspector/ProminentStyle.h"
#include "ui/inspector/TextStyleMenus.h"
#include "ui/widgets/Icons.h"
#include "ui/widgets/SystemColors.h"
#include "ui/widgets/SystemFonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace norvo::ui {

namespace {

constexpr QSize addButtonIconSize(14, 14);
constexpr int rowSpacing = 6;
constexpr int rowExtraSpace = 4;

} // namespace

TextEmptyState::TextEmptyState(editor::AppModel& model, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("textEmptyState"));
    // The click handler captures the model pointer rather than the widget, so the model has to
    // outlive this widget.
    editor::AppModel* target = &model;

    auto* symbol = new QLabel;
    symbol->setObjectName(QStringLiteral("symbol"));
    // The symbol is tinted with the secondary colour of the palette as it stands now; a later
    // palette change does not recolour it.
    symbol->setPixmap(Icons::pixmap(QStringLiteral("textformat"), InspectorLayout::emptyStateSymbolSize,
                                    secondaryColor(palette()), 2));
    symbol->setAlignment(Qt::AlignCenter);

    auto* title = new QLabel(QStringLiteral("No text selected"));
    title->setObjectName(QStringLiteral("title"));
    title->setFont(headlineFont(title->font()));
    title->setAlignment(Qt::AlignCenter);

    QLabel* prompt = InspectorLayout::note(QStringLiteral("Add a text block to the timeline."),
                                           InspectorLayout::NoteSize::callout);
    prompt->setObjectName(QStringLiteral("prompt"));
    prompt->setFont(font());
    prompt->setAlignment(Qt::AlignCenter);

    // The plus icon is tinted with the palette's highlighted-text colour, read once here.
    addText_ = new QPushButton(
        Icons::icon(QStringLiteral("plus"), addButtonIconSize, palette().color(QPalette::HighlightedText)),
        QStringLiteral("Add Text"));
    addText_->setObjectName(QStringLiteral("addText"));
    setProminentStyle(addText_);
    connect(addText_, &QPushButton::clicked, this, [target] { editor::TextBlocks(*target).addText(); });

    addMenu_ = new QToolButton;
    addMenu_->setObjectName(QStringLiteral("addTextMenu"));
    addMenu_->setToolTip(QString::fromUtf8(addMenuHelp));
    addMenu_->setAccessibleName(QString::fromUtf8(addMenuHelp));
    addMenu_->setIcon(
        Icons::icon(QStringLiteral("chevron.down"), QSize(12, 12), palette().color(QPalette::ButtonText)));
    addMenu_->setIconSize(QSize(12, 12));
    // chevronSize plus 4 px on every side gives a minimum of 30 by 26.
    addMenu_->setMinimumSize(chevronSize + QSize(8, 8));
    // InstantPopup opens the menu on any press, because the button has no action of its own.
    addMenu_->setPopupMode(QToolButton::InstantPopup);
    // Hides Qt's own menu arrow, so the chevron icon is the only marker.
    addMenu_->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    auto* menu = new QMenu(addMenu_);
    menu->setObjectName(QStringLiteral("menu"));
    // The menu is filled once here, from the model as it is at construction.
    TextStyleMenus::fillAddText(menu, model);
    addMenu_->setMenu(menu);

    auto* row = new QHBoxLayout;
    row->setSpacing(rowSpacing);
    // Equal stretches on both sides centre the button pair horizontally.
    row->addStretch(1);
    row->addWidget(addText_, 0, Qt::AlignVCenter);
    row->addWidget(addMenu_, 0, Qt::AlignVCenter);
    row->addStretch(1);

    QVBoxLayout* stack = InspectorLayout::panelStack(this, InspectorLayout::emptyStateSpacing);
    // Clearing the alignment leaves the two stretches added below to centre the group vertically.
    stack->setAlignment(Qt::Alignment());
    stack->addStretch(1);
    stack->addWidget(symbol);
    stack->addWidget(title);
    stack->addWidget(prompt);
    stack->addSpacing(rowExtraSpace);
    stack->addLayout(row);
    stack->addStretch(1);
}

} // namespace norvo::ui
