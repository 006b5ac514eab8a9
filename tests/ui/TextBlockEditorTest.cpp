// The text panel's editor: keystrokes written live, one undo step per typing
// pause, focus loss or change of block, and changes from elsewhere shown.

#include "ui/widgets/TextBlockEditor.h"
#include "ControlWindow.h"
#include "InspectorFixture.h"

namespace norvo::ui::test {
namespace {

// Builds the editor on the model's scheduler, bound to the text field of block 0, and places it in
// a control window.
class TextEditorTest : public InspectorTest {
protected:
    TextEditorTest() {
        editor = window.place(new TextBlockEditor(model->services().scheduler,
                                                  bindings().elementBinding(0, editor::TextFields::text)));
    }

    // Replaces the whole text by typing `words`.
    void typeOver(const QString& words) {
        ControlWindow::focus(editor);
        editor->selectAll();
        QTest::keyClicks(editor, words);
    }
    std::string text(std::size_t index = 0) const { return project().texts[index].text; }

    ControlWindow window;
    TextBlockEditor* editor = nullptr;
};

TEST_F(TextEditorTest, EveryKeystrokeIsLiveAndAPauseEndsTheEditAsOneUndoStep) {
    EXPECT_EQ(editor->toPlainText(), "Block 0");
    typeOver("Hel");
    EXPECT_EQ(text(), "Hel");
    EXPECT_EQ(undoSteps(), 0u);
    environment.advance(0.8);
    QTest::keyClicks(editor, "lo");
    EXPECT_EQ(text(), "Hello");
    // The pause counts from the last key: 0.8 seconds after "lo" there is no step yet, and at 1.1
    // seconds there is one.
    environment.advance(0.8);
    EXPECT_EQ(undoSteps(), 0u) << "each key restarts the pause";
    environment.advance(0.3);
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_TRUE(model->document().isDirty());
    // The finished edit marks the document dirty but starts no preview build.
    EXPECT_FALSE(model->preview().isBuildingPreview());

    // One undo takes back the whole edit, in the project and in the editor.
    model->undo();
    EXPECT_EQ(text(), "Block 0");
    EXPECT_EQ(editor->toPlainText(), "Block 0");
}

TEST_F(TextEditorTest, LeavingTheEditorEndsTheEditAtOnce) {
    typeOver("Hello");
    // Losing focus ends the edit at once. The pause timer that expires later adds no second step.
    window.focusElsewhere();
    EXPECT_EQ(undoSteps(), 1u);
    environment.advance(2);
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_EQ(text(), "Hello");
}

TEST_F(TextEditorTest, ShowingAnotherBlockEndsTheEditOfTheFirst) {
    typeOver("Hello");
    // Rebinding ends block 0's edit. The step is only counted after pending events run.
    editor->setBinding(bindings().elementBinding(1, editor::TextFields::text));
    EXPECT_EQ(editor->toPlainText(), "Block 1");
    QCoreApplication::processEvents();
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_EQ(text(0), "Hello");

    typeOver("World");
    EXPECT_EQ(text(1), "World");
    EXPECT_EQ(text(0), "Hello");
    environment.advance(1);
    EXPECT_EQ(undoSteps(), 2u);
}

TEST_F(TextEditorTest, AnEditorClosedWhileTypingStillEndsTheEdit) {
    typeOver("Hello");
    // Deleting the editor mid-edit still ends the edit after the pause.
    delete editor;
    editor = nullptr;
    environment.advance(2);
    QCoreApplication::processEvents();
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_EQ(text(), "Hello");
}

TEST_F(TextEditorTest, TypingIntoADeletedBlockWritesNothing) {
    FramblyProject without = project();
    without.texts.erase(without.texts.begin());
    // Opens a project without the first block while the editor stays bound. Neither the pause nor
    // losing focus changes the project or makes it dirty.
    open(without);
    typeOver("Hello");
    environment.advance(2);
    window.focusElsewhere();
    EXPECT_EQ(project(), without);
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_FALSE(model->document().isDirty());
}

} // namespace
} // namespace norvo::ui::test
