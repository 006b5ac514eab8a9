/*
 * A line edit bound to a stored number. It shows the stored value and writes a parsed entry back
 * on Return or when focus is lost. It follows changes from the binding's sources except while it
 * has focus, so they never overwrite what is being typed.
 */
#include "ui/CaptionNumberField.h"

#include "ui/NumberEntry.h"

#include <QEvent>
#include <QFocusEvent>

namespace norvo::ui {

CaptionNumberField::CaptionNumberField(Binding<double> binding, QWidget* parent)
    : QLineEdit(parent), binding_(std::move(binding)) {
    connect(this, &QLineEdit::returnPressed, this, &CaptionNumberField::commit);
    for (const editor::ChangeSignal* source : binding_.sources())
        connect(source, &editor::ChangeSignal::changed, this, &CaptionNumberField::refresh);
    showStoredValue();
}

// The shortest digits that round-trip, without grouping: 1234.5 shows as "1234.5" in an English
// locale, not "1,234.5".
QString CaptionNumberField::display(double value, const QLocale& locale) {
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(value, 'f', QLocale::FloatingPointShortest);
}

void CaptionNumberField::refresh() {
    if (!hasFocus()) showStoredValue();
}

void CaptionNumberField::showStoredValue() {
    setText(display(binding_.get(), locale()));
}

void CaptionNumberField::commit() {
    // Unmodified text is not written back, so the stored value is never replaced by its own
    // displayed form.
    if (!isModified()) return;
    // An entry that does not parse is dropped, and the stored value is shown again.
    if (const std::optional<double> entry = NumberEntry::parse(text(), locale())) binding_.set(*entry);
    showStoredValue();
}

// A menu opened over the field (its context menu) does not end the edit.
void CaptionNumberField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason) commit();
}

void CaptionNumberField::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    // A locale change shows the number in the new format, unless the field is being edited.
    if (event->type() == QEvent::LocaleChange) refresh();
}

} // namespace norvo::ui
