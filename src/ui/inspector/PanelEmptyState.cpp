/*
 * Builds an empty-state panel from a `Content` value. It always shows a tinted icon and a
 * plain-text headline. A note label and a button appear only when their strings are non-empty, and
 * the button runs the caller's action. All of them sit in one vertical stack between two equal
 * stretches, which keeps the group in the vertical middle of the panel.
 */
#include "ui/inspector/PanelEmptyState.h"

#include "ui/inspector/InspectorLayout.h"
#include "ui/widgets/Icons.h"
#include "ui/widgets/SystemColors.h"
#include "ui/widgets/SystemFonts.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace norvo::ui {

PanelEmptyState::PanelEmptyState(const Content& content, std::function<void()> action, QWidget* parent)
    : QWidget(parent) {
    auto* symbol = new QLabel;
    symbol->setObjectName(QStringLiteral("symbol"));
    // The icon is tinted with the palette's secondary colour once, here at construction, and drawn
    // at the inspector's empty-state symbol size.
    symbol->setPixmap(
        Icons::pixmap(content.iconName, InspectorLayout::emptyStateSymbolSize, secondaryColor(palette()), 2));
    symbol->setAlignment(Qt::AlignCenter);

    title_ = new QLabel(content.title);
    title_->setObjectName(QStringLiteral("title"));
    // Plain text keeps markup-like characters in a title from being read as rich text.
    title_->setTextFormat(Qt::PlainText);
    title_->setFont(headlineFont(title_->font()));
    title_->setAlignment(Qt::AlignCenter);

    // An empty note leaves `note_` null, which the getter and the layout step below rely on.
    if (!content.note.isEmpty()) {
        note_ = InspectorLayout::note(content.note, InspectorLayout::NoteSize::callout);
        note_->setObjectName(QStringLiteral("note"));
        // Gives the note this panel's own font, replacing any font the note helper set on it.
        note_->setFont(font());
        note_->setAlignment(Qt::AlignCenter);
    }

    if (!content.buttonTitle.isEmpty()) {
        button_ = new QPushButton(content.buttonTitle);
        button_->setObjectName(QStringLiteral("add"));
        // The action is moved into the lambda. A default, empty `std::function` makes clicks do
        // nothing instead of throwing `std::bad_function_call`.
        connect(button_, &QPushButton::clicked, this, [action = std::move(action)] {
            if (action) action();
        });
    }

    QVBoxLayout* stack = InspectorLayout::panelStack(this, InspectorLayout::emptyStateSpacing);
    // Clearing the alignment leaves placement to the two stretches around the items.
    stack->setAlignment(Qt::Alignment());
    stack->addStretch(1);
    stack->addWidget(symbol);
    stack->addWidget(title_);
    if (note_ != nullptr) stack->addWidget(note_);
    // Only the button is centred, so it keeps its own width instead of spanning the stack.
    if (button_ != nullptr) stack->addWidget(button_, 0, Qt::AlignHCenter);
    stack->addStretch(1);
}

} // namespace norvo::ui
