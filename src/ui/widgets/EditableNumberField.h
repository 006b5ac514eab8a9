#pragma once

#include "ui/widgets/Binding.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

namespace norvo::ui {

// An entry field for a number of seconds or degrees: a text box in the
// locale's number format, the unit, and a stepper.
//
// While the box has focus the typed text is kept apart from the stored
// value: changes from elsewhere do not replace it. Return or leaving the box
// commits it: the text is read in the field's locale (then with "," as the
// decimal point), limited to the range and written through the binding, and
// the box shows the value as stored. Text that reads as no number writes
// nothing and brings the stored value's text back; a box left without an edit
// writes nothing either, so a stored 1.23456 stays as it is although the box
// shows 1.23. The stepper commits what was typed, then writes the stored
// value plus or minus one step, within the range, directly.
//
// The field formats and reads numbers in its own `locale()`.
class EditableNumberField : public QWidget {
    Q_OBJECT
public:
    // What tells the two fields apart.
    struct Kind {
        const char* title; // of the text box and the stepper
        int textWidth;     // of the text box, in points
        const char* unit;
        double step;
    };

    EditableNumberField(const Kind& kind, Binding<double> binding, double lower, double upper,
                        QWidget* parent = nullptr);

    QLineEdit* textBox() const { return textBox_; }
    QLabel* unitLabel() const { return unit_; }
    QToolButton* stepUpButton() const { return stepUp_; }
    QToolButton* stepDownButton() const { return stepDown_; }

    double lower() const { return lower_; }
    double upper() const { return upper_; }
    void setBounds(double lower, double upper);

    // Shows the stored value, unless the box has focus.
    void refresh();
    // Reads the box and writes what it holds (Return, focus loss).
    void commit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QToolButton* makeStepButton(Qt::ArrowType arrow, const QString& name, double direction);
    void step(double direction);
    void showStoredValue();

    Binding<double> binding_;
    double lower_;
    double upper_;
    double step_;
    QLineEdit* textBox_ = nullptr;
    QLabel* unit_ = nullptr;
    QToolButton* stepUp_ = nullptr;
    QToolButton* stepDown_ = nullptr;
};

// Seconds: an 82-point box, "s", steps of 0.1.
class EditableSecondsField final : public EditableNumberField {
    Q_OBJECT
public:
    static constexpr Kind kind{QT_TR_NOOP("Seconds"), 82, "s", 0.1};
    EditableSecondsField(Binding<double> binding, double lower, double upper, QWidget* parent = nullptr)
        : EditableNumberField(kind, std::move(binding), lower, upper, parent) {}
};

// Degrees: a 70-point box, "°", steps of 1.
class EditableDegreesField final : public EditableNumberField {
    Q_OBJECT
public:
    static constexpr Kind kind{QT_TR_NOOP("Degrees"), 70, "°", 1};
    EditableDegreesField(Binding<double> binding, double lower, double upper, QWidget* parent = nullptr)
        : EditableNumberField(kind, std::move(binding), lower, upper, parent) {}
};

} // namespace norvo::ui
