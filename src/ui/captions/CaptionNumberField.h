#pragma once

#include "ui/widgets/Binding.h"

#include <QLineEdit>

namespace norvo::ui {

// A plain entry field for a time in seconds without bounds: it shows the
// stored value in its locale rounded to the millisecond, with as many
// fraction digits as that needs (at most three), and writes what was typed
// when Return is pressed or it loses the focus. Text
// that reads as no finite number writes nothing; neither does a field left
// without an edit, so a stored value is never rounded by being looked at.
// While it has the focus, changes from elsewhere do not replace the typing.
class CaptionNumberField final : public QLineEdit {
    Q_OBJECT
public:
    explicit CaptionNumberField(Binding<double> binding, QWidget* parent = nullptr);

    // The text a value shows as in `locale`.
    static QString display(double value, const QLocale& locale);

    // Shows the stored value, unless the field has the focus.
    void refresh();
    // Writes what was typed, if anything was.
    void commit();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showStoredValue();

    Binding<double> binding_;
};

} // namespace norvo::ui
