// The seconds and degrees fields: what typed text commits in two locales,
// the draft kept while typing, the untouched field, the stepper, and the
// rotation editor around the degrees field.

#include "ui/widgets/EditableNumberField.h"
#include "ControlWindow.h"
#include "InspectorFixture.h"
#include "support/ui/Mouse.h"
#include "ui/inspector/RotationEditor.h"
#include "ui/widgets/DoubleSlider.h"

#include <QLineEdit>
#include <QToolButton>

#include <optional>

namespace norvo::ui::test {
namespace {

// Exercises the seconds field and the rotation editor through a fixture that opens a project,
// places the widget in a ControlWindow built with a given locale, and then checks the stored
// value, the shown text and the undo count. Each entry case is typed and committed once by Return
// and once by moving focus. Before each attempt the duration is reset to 1.5 by reopening the
// project, so every attempt starts from the same state. The German fixture reuses the same harness
// and only passes its locale to the base constructor. The rotation tests build a fresh window per
// locale, and bind the editor either to a scene's rotation through rotationBinding or directly to
// a text block's rotation.
const QLocale english(QLocale::English, QLocale::UnitedStates);
const QLocale german(QLocale::German, QLocale::Germany);

// One row per typed text: committed is the duration expected afterwards, and shown is the text
// expected in the box afterwards.
struct EntryCase {
    QString typed;
    std::optional<double> committed; // none: nothing is written
    QString shown;
};

// A seconds field over the first text block's duration, 0.1 … 10 s.
class SecondsField : public InspectorTest {
protected:
    // The duration is set before the field is placed, so the field first shows the 1.5 the tests
    // start from; its range is 0.1 to 10.
    explicit SecondsField(const QLocale& locale = english) : window(locale) {
        setDuration(1.5);
        field = window.place(
            new EditableSecondsField(bindings().elementBinding(0, editor::TextFields::duration), 0.1, 10));
    }

    // Opens the project afresh with that duration.
    void setDuration(double seconds) {
        FramblyProject edited = project();
        edited.texts[0].duration = seconds;
        open(edited);
    }
    double duration() const { return project().texts[0].duration; }
    QString shown() const { return field->textBox()->text(); }

    // Types each text and commits it by Return and by leaving the box.
    void expectEntries(const std::vector<EntryCase>& cases) {
        for (const EntryCase& c : cases) {
            for (bool byReturn : {true, false}) {
                SCOPED_TRACE((c.typed + (byReturn ? " then Return" : " then focus elsewhere")).toStdString());
                // Reopening before each attempt also means the undo count checked below counts
                // only this attempt's commit.
                setDuration(1.5);
                typeInto(field->textBox(), c.typed);
                if (byReturn)
                    QTest::keyClick(field->textBox(), Qt::Key_Return);
                else
                    window.focusElsewhere();
                // A case with no committed value leaves the duration at the 1.5 it was reset to
                // and adds no undo step.
                EXPECT_DOUBLE_EQ(duration(), c.committed.value_or(1.5));
                EXPECT_EQ(shown(), c.shown);
                EXPECT_EQ(undoSteps(), c.committed ? 1u : 0u);
            }
        }
    }

    ControlWindow window;
    EditableSecondsField* field = nullptr;
};

// Out-of-range numbers are clamped: "25" and "1,234.5" commit 10, while "0" and "-4" commit 0.1.
// Text that is not a finite number, such as "nan", "inf", "1e999" or "2.5.1", commits nothing, and
// the box goes back to "1.5".
TEST_F(SecondsField, ReadsTheLocalesNumbersThenCommasAsPointsAndLimitsToTheRange) {
    EXPECT_EQ(shown(), "1.5");
    expectEntries({
        {"2,5", 2.5, "2.5"},
        {"2.5", 2.5, "2.5"},
        {"+3", 3, "3"},
        {"1,234.5", 10, "10"},
        {"25", 10, "10"},
        {"0", 0.1, "0.1"},
        {"-4", 0.1, "0.1"},
        {"abc", std::nullopt, "1.5"},
        {"", std::nullopt, "1.5"},
        {"2.5.1", std::nullopt, "1.5"},
        {"nan", std::nullopt, "1.5"},
        {"inf", std::nullopt, "1.5"},
        {"1e999", std::nullopt, "1.5"},
    });
}

class GermanSecondsField : public SecondsField {
protected:
    GermanSecondsField() : SecondsField(german) {}
};

TEST_F(GermanSecondsField, ReadsTheLocalesNumbersThenPointsAndShowsCommas) {
    // In German the comma is the decimal sign, so the untouched value reads "1,5", and values are
    // shown with a comma even when they were typed with a point.
    EXPECT_EQ(shown(), "1,5");
    expectEntries({
        {"2,5", 2.5, "2,5"},
        {"2.5", 2.5, "2,5"},
        {"25", 10, "10"},
        {"0", 0.1, "0,1"},
        {"abc", std::nullopt, "1,5"},
        {"", std::nullopt, "1,5"},
        {"nan", std::nullopt, "1,5"},
        {"inf", std::nullopt, "1,5"},
    });
}

TEST_F(SecondsField, KeepsTheTypedTextWhileFocusedAndFollowsTheValueOtherwise) {
    typeInto(field->textBox(), "7");
    // The value changes underneath while the box has focus, yet the draft "7" stays on show;
    // leaving the box then commits 7 as one undo step.
    setDuration(5); // from elsewhere: an undo, the timeline
    EXPECT_EQ(shown(), "7");
    window.focusElsewhere();
    EXPECT_EQ(duration(), 7);
    EXPECT_EQ(shown(), "7");
    EXPECT_EQ(undoSteps(), 1u);

    // Without focus the box follows the value and shows at most two decimals, so 1/3 shows as
    // "0.33".
    setDuration(4.25);
    EXPECT_EQ(shown(), "4.25");
    setDuration(1.0 / 3);
    EXPECT_EQ(shown(), "0.33");
}

TEST_F(SecondsField, AFieldLeftWithoutAnEditWritesNothing) {
    // 1.23456 shows as "1.23". Focusing and leaving the box, or pressing Return, must not write
    // the rounded 1.23 back: the duration stays exact, no undo step is added and the document
    // stays clean.
    setDuration(1.23456);
    EXPECT_EQ(shown(), "1.23");
    ControlWindow::focus(field->textBox());
    window.focusElsewhere();
    EXPECT_EQ(duration(), 1.23456);
    ControlWindow::focus(field->textBox());
    QTest::keyClick(field->textBox(), Qt::Key_Return);
    EXPECT_EQ(duration(), 1.23456);
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_FALSE(model->document().isDirty());
    EXPECT_EQ(shown(), "1.23");
}

TEST_F(SecondsField, TheStepperWritesOneStepWithinTheRange) {
    // One step is 0.1, so 1.5 becomes 1.6. At the ends the step is clamped: 9.95 goes to 10, and
    // 0.1 stays at 0.1.
    testing::clickMouse(field->stepUpButton(), field->stepUpButton()->rect().center());
    EXPECT_DOUBLE_EQ(duration(), 1.6);
    EXPECT_EQ(shown(), "1.6");
    EXPECT_EQ(undoSteps(), 1u);

    setDuration(9.95);
    testing::clickMouse(field->stepUpButton(), field->stepUpButton()->rect().center());
    EXPECT_EQ(duration(), 10);
    setDuration(0.1);
    testing::clickMouse(field->stepDownButton(), field->stepDownButton()->rect().center());
    EXPECT_EQ(duration(), 0.1);

    // A typed text is committed first, when the click takes the focus.
    setDuration(1.5);
    // The click commits the typed "3" first and the step then adds 0.1, giving 3.1 and two undo
    // steps.
    typeInto(field->textBox(), "3");
    testing::clickMouse(field->stepUpButton(), field->stepUpButton()->rect().center());
    EXPECT_DOUBLE_EQ(duration(), 3.1);
    EXPECT_EQ(undoSteps(), 2u);
}

// --- The degrees field inside the rotation editor ---------------------------------------------------

class RotationEditorTest : public InspectorTest {
protected:
    RotationEditor* place(ControlWindow& window, Binding<double> binding) {
        return window.place(new RotationEditor(std::move(binding)));
    }
    // The stored rotation is read as a whole number, while the box shows it signed: a stored 270
    // shows as -90.
    int storedRotation() const { return project().scenes[0].rotation; }
    Binding<double> sceneRotation() {
        return rotationBinding(bindings().elementBinding(0, editor::SceneFields::rotation));
    }
};

TEST_F(RotationEditorTest, TypedAnglesAreStoredAsWholeDegreesAndShownSigned) {
    for (const QLocale& locale : {english, german}) {
        SCOPED_TRACE(locale.name().toStdString());
        open(threeOfEach());
        ControlWindow window(locale);
        RotationEditor* editor = place(window, sceneRotation());
        QLineEdit* box = editor->field()->textBox();
        EXPECT_EQ(box->text(), "0");

        typeInto(box, "-90");
        QTest::keyClick(box, Qt::Key_Return);
        // A typed -90 is stored as 270, while both the box and the slider show -90.
        EXPECT_EQ(storedRotation(), 270);
        EXPECT_EQ(box->text(), "-90");
        EXPECT_EQ(editor->slider()->doubleValue(), -90);

        typeInto(box, locale == german ? "45,6" : "45.6");
        window.focusElsewhere();
        // For a scene, 45.6 is rounded to 46; the locale only changes which decimal sign is typed.
        EXPECT_EQ(storedRotation(), 46);
        EXPECT_EQ(box->text(), "46");
        EXPECT_EQ(undoSteps(), 2u);
    }
}

TEST_F(RotationEditorTest, TheButtonsSetFixedAngles) {
    ControlWindow window;
    RotationEditor* editor = place(window, sceneRotation());
    EXPECT_EQ(editor->button(0)->text(), QString::fromUtf8("\u221290°"));
    EXPECT_EQ(editor->button(1)->text(), "0°");
    EXPECT_EQ(editor->button(2)->text(), "+90°");

    // The second click on +90° sets the angle the scene already has, so only one undo step is
    // recorded.
    editor->button(2)->click();
    editor->button(2)->click();
    EXPECT_EQ(storedRotation(), 90);
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_EQ(editor->field()->textBox()->text(), "90");
    // Clicking -90° stores 270 and shows "-90"; three clicks that each changed the value give
    // three undo steps.
    editor->button(0)->click();
    EXPECT_EQ(storedRotation(), 270);
    EXPECT_EQ(editor->field()->textBox()->text(), "-90");
    editor->button(1)->click();
    EXPECT_EQ(storedRotation(), 0);
    EXPECT_EQ(undoSteps(), 3u);
}

TEST_F(RotationEditorTest, ATextBlocksAngleKeepsItsFraction) {
    ControlWindow window;
    // A text block's binding is used directly, without rotationBinding, so 45.6 is kept as typed
    // and -200 is limited to -180.
    RotationEditor* editor = place(window, bindings().elementBinding(0, editor::TextFields::rotation));
    typeInto(editor->field()->textBox(), "45.6");
    QTest::keyClick(editor->field()->textBox(), Qt::Key_Return);
    EXPECT_EQ(project().texts[0].rotation, 45.6);
    EXPECT_EQ(editor->field()->textBox()->text(), "45.6");
    typeInto(editor->field()->textBox(), "-200");
    QTest::keyClick(editor->field()->textBox(), Qt::Key_Return);
    EXPECT_EQ(project().texts[0].rotation, -180);
}

} // namespace
} // namespace norvo::ui::test
