/*
 * Implements a seconds field that mirrors a double binding. The constructor, and every change
 * signal from the binding's sources, call refresh, which shows the stored value again only while
 * the field lacks the focus. Return, or losing the focus for any reason but a popup, calls commit.
 * Commit writes the parsed text only if the user edited it, then shows the stored value again.
 */
#include "ui/captions/CaptionNumberField.h"

#include "ui/widgets/NumberEntry.h"

#include <QEvent>
#include <QFocusEvent>

#include <cmath>

namespace norvo::ui {

CaptionNumberField::CaptionNumberField(Binding<double> binding, QWidget* parent)
    : QLineEdit(parent), binding_(std::move(binding)) {
    connect(this, &QLineEdit::returnPressed, this, &CaptionNumberField::commit);
    for (const editor::ChangeSignal* source : binding_.sources())
        connect(source, &editor::ChangeSignal::changed, this, &CaptionNumberField::refresh);
    showStoredValue();
}

QString CaptionNumberField::display(double value, const QLocale& locale) {
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    // To the millisecond, as a SubRip file holds it; +0.0 turns a rounded -0 into 0.
    const double shown = std::isfinite(value * 1000) ? std::round(value * 1000) / 1000 + 0.0 : value;
    // FloatingPointShortest prints only the digits that the rounded value needs: 2.5 shows as
    // "2.5" and 1.23456 as "1.235". The copy without group separators keeps 1234.5 from appearing
    // as "1,234.5".
    return plain.toString(shown, 'f', QLocale::FloatingPointShortest);
}

void CaptionNumberField::refresh() {
    if (!hasFocus()) showStoredValue();
}

void CaptionNumberField::showStoredValue() {
    setText(display(binding_.get(), locale()));
}

void CaptionNumberField::commit() {
    if (!isModified()) return;
    if (const std::optional<double> entry = NumberEntry::parse(text(), locale())) binding_.set(*entry);
    // The value is shown again even after a failed parse, so rejected text reverts. setText also
    // clears the modified flag, so a later focus-out does not write the value again.
    showStoredValue();
}

// A menu opened over the field (its context menu) does not end the edit.
void CaptionNumberField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason) commit();
}

void CaptionNumberField::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    // A locale change shows the value in the new number format, but refresh leaves the text alone
    // while the user is typing.
    if (event->type() == QEvent::LocaleChange) refresh();
}

} // namespace norvo::ui
