/*
 * Builds the shared pieces of the inspector panels: a padded, top-aligned stack, icon-and-title
 * section headers, wrapped secondary notes, menu buttons, buttons with red titles and seconds
 * fields. Each function builds its piece from scratch, and the caller places it in a panel.
 * panelStack is the exception, because it installs the layout on the panel it is given. startField
 * adds one thing to durationField: it resets the field's upper bound through latestStart whenever
 * the project changes.
 */
#include "ui/inspector/InspectorLayout.h"

#include "core/project/Timeline.h"
#include "editor/AppModel.h"
#include "ui/widgets/EditableNumberField.h"
#include "ui/widgets/Icons.h"
#include "ui/widgets/SystemColors.h"
#include "ui/widgets/SystemFonts.h"
#include "ui/widgets/ValueRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace norvo::ui::InspectorLayout {

QVBoxLayout* panelStack(QWidget* panel, int spacing) {
    auto* stack = new QVBoxLayout(panel);
    stack->setContentsMargins(panelPadding, panelPadding, panelPadding, panelPadding);
    stack->setSpacing(spacing);
    stack->setAlignment(Qt::AlignTop);
    return stack;
}

QWidget* sectionHeader(const QString& title, const QString& iconName) {
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("sectionHeader"));
    header->setAccessibleName(title);

    auto* icon = new QLabel;
    icon->setObjectName(QStringLiteral("icon"));
    const QSize size(headerIconSize, headerIconSize);
    // The icon is tinted with the header's text colour and rendered at its pixel ratio once, here,
    // before the header has a parent, so a later palette change does not recolour it.
    icon->setPixmap(Icons::pixmap(iconName, size, header->palette().color(QPalette::WindowText),
                                  header->devicePixelRatioF()));
    icon->setFixedSize(size);

    auto* text = new QLabel(title);
    text->setObjectName(QStringLiteral("title"));
    text->setTextFormat(Qt::PlainText);
    text->setFont(headlineFont(text->font()));

    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(icon);
    // Stretch 1 gives the title all the spare width, so the fixed-size icon stays at the left
    // edge.
    row->addWidget(text, 1);
    return header;
}

QLabel* note(const QString& text, NoteSize size) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(size == NoteSize::caption ? captionFont(label->font()) : calloutFont(label->font()));
    setSecondaryStyle(label);
    return label;
}

QPushButton* menuButton(const QString& title, const std::function<void(QMenu*)>& fill) {
    auto* button = new QPushButton(title);
    auto* menu = new QMenu(button);
    menu->setObjectName(QStringLiteral("menu"));
    // fill runs once now, so the menu has entries before its first opening, and again on each
    // aboutToShow. Nothing clears the menu in between, so fill must clear it itself or entries
    // pile up. The lambda holds its own copy of fill, because the reference argument dies when
    // this function returns.
    fill(menu);
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, fill] { fill(menu); });
    button->setMenu(menu);
    return button;
}

QPushButton* destructiveButton(const QString& title) {
    auto* button = new QPushButton(title);
    QPalette destructive = button->palette();
    destructive.setColor(QPalette::ButtonText, systemRed());
    button->setPalette(destructive);
    return button;
}

EditableSecondsField* durationField(Binding<double> seconds, double lower, double upper) {
    return new EditableSecondsField(std::move(seconds), lower, upper);
}

double latestStart(const editor::AppModel& model) {
    // Clamping keeps the range from 0 to a negative number from ever arising: a duration of -1
    // gives an upper end of 0.
    return std::max(Timeline::duration(model.document().project()), 0.0);
}

EditableSecondsField* startField(const editor::AppModel& model, Binding<double> start) {
    auto* field = durationField(std::move(start), 0, latestStart(model));
    // field is the connection's context, so the connection ends with the field, but the lambda
    // holds model by reference, so the model must outlive the field. For example, a project
    // growing from 10 to 12 seconds moves the bound to 12.
    QObject::connect(&model.document().project.signal(), &editor::ChangeSignal::changed, field,
                     [field, &model] { field->setBounds(0, latestStart(model)); });
    return field;
}

} // namespace norvo::ui::InspectorLayout
