// The caption editor sheet over the main window: what it shows, which of its
// controls act, how it closes, its number fields and playhead slider, where
// errors go, and its preview of captions not yet applied.

#include "ui/captions/CaptionEditorView.h"
#include "editor/EditableDocument.h"
#include "support/CaptionFixtures.h"
#include "support/ui/Dialogs.h"
#include "support/ui/PixelProbes.h"
#include "ui/CaptionEditorFixture.h"
#include "ui/ContentViewFixture.h"
#include "ui/captions/CaptionDetailPane.h"
#include "ui/captions/CaptionListPane.h"
#include "ui/captions/CaptionNumberField.h"
#include "ui/captions/CaptionPreview.h"
#include "ui/widgets/CanvasRect.h"
#include "ui/widgets/DoubleSlider.h"
#include "ui/widgets/TextBlockEditor.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QtTest/QTest>

namespace norvo::ui::test {
namespace {

using norvo::testing::caption;

// Builds on ContentViewTest, whose model, environment, setProject and settleLayout it uses.
class CaptionEditorViewTest : public ContentViewTest {
protected:
    // Opens a project of video scenes of these lengths with these text blocks
    // and shows the editor over it.
    CaptionEditorView* openEditor(const std::vector<double>& sceneLengths, std::vector<TextOverlay> texts,
                                  std::string language = "en-US") {
        setProject(captionProject(sceneLengths, std::move(texts), std::move(language)));
        // The sheet is shown by setting the model's flag, not by calling the view directly.
        model->captions().showsCaptionEditor.set(true);
        // Layout is settled so the sheet exists before it is looked up by object name.
        settleLayout();
        return shownEditor();
    }
    static CaptionEditorView* shownEditor() {
        // qobject_cast gives null when no dialog named captionEditor is shown, so null means
        // closed.
        return qobject_cast<CaptionEditorView*>(norvo::testing::shownDialog(QStringLiteral("captionEditor")));
    }
    static QPushButton* button(CaptionEditorView* editor, const char* title) {
        // Looks a button up by its visible title. A missing one is reported as a failure naming
        // that title.
        QPushButton* found = editor->button(QString::fromUtf8(title));
        EXPECT_NE(found, nullptr) << title;
        return found;
    }
    std::vector<std::string> projectCaptionWords() const {
        return captionWords(model->document().project().texts);
    }
    // Types `text` into `field` as a user would and leaves it with Return or
    // by moving the focus to the search field.
    void typeInto(CaptionEditorView* editor, QLineEdit* field, const QString& text, bool withReturn) {
        // The window is activated first so the focus can land in the field.
        activate(editor);
        field->setFocus(Qt::MouseFocusReason);
        // Selecting all makes the typed text replace the current value.
        field->selectAll();
        // Empty text is entered as a Backspace over the selection, since typing an empty string
        // would leave the old text.
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Backspace);
        else
            QTest::keyClicks(field, text);
        // Return both commits the field and, through the default button, presses Done, as the
        // start-field test shows. Moving the focus commits without closing.
        if (withReturn)
            QTest::keyClick(field, Qt::Key_Return);
        else
            editor->listPane()->searchField()->setFocus(Qt::MouseFocusReason);
        settleLayout();
    }
    void activate(QWidget* window) {
        window->activateWindow();
        QApplication::setActiveWindow(window);
        // The wait's result is not checked; the layout is settled either way.
        [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(window);
        settleLayout();
    }
};

// Done is the default button, so Return presses it. The other buttons are not auto-default, so a
// focused one does not take Return.
TEST_F(CaptionEditorViewTest, IsAWindowModalSheetOfTheGivenSize) {
    CaptionEditorView* editor = openEditor({10}, {caption("Hello", 1, 1)});
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowModality(), Qt::WindowModal);
    EXPECT_EQ(editor->minimumSize(), QSize(1040, 640));
    EXPECT_TRUE(button(editor, "Done")->isDefault());
    for (const char* other : {"Cancel", "Apply", "Export SRT…", "Generate Captions", "Import SRT…"})
        EXPECT_FALSE(button(editor, other)->autoDefault()) << other;
}

TEST_F(CaptionEditorViewTest, WithoutCaptionsItShowsThePlaceholderAndOffersNoRemoveOrExport) {
    // The playhead is set before opening, so any seek on show would be recorded.
    model->playback().playhead.set(0);
    CaptionEditorView* editor = openEditor({10}, {});
    ASSERT_NE(editor, nullptr);
    CaptionListPane* list = editor->listPane();
    EXPECT_TRUE(list->placeholder()->isVisible());
    EXPECT_EQ(list->placeholder()->text(), QStringLiteral("Generate, import or add captions to begin."));
    EXPECT_EQ(list->countLabel()->text(), QStringLiteral("0 captions"));
    EXPECT_FALSE(list->removeButton()->isEnabled());
    EXPECT_FALSE(button(editor, "Export SRT…")->isEnabled());
    EXPECT_TRUE(editor->detailPane()->prompt()->isVisible());
    EXPECT_EQ(editor->detailPane()->preview(), nullptr);
    EXPECT_TRUE(environment.player->seeks.empty());

    // Adding shows the caption, the count and the detail.
    list->addButton()->click();
    settleLayout();
    EXPECT_FALSE(list->placeholder()->isVisible());
    EXPECT_EQ(list->countLabel()->text(), QStringLiteral("1 caption"));
    EXPECT_EQ(list->list()->count(), 1);
    EXPECT_TRUE(list->list()->item(0)->isSelected());
    ASSERT_NE(editor->detailPane()->textEditor(), nullptr);
    EXPECT_EQ(editor->detailPane()->textEditor()->toPlainText(), QStringLiteral("New caption"));
}

// Rows come in start order. The range is start to start plus duration with two decimals: 1.5 +
// 1.75 gives "1.50 – 3.25 s". The earliest row starts selected.
TEST_F(CaptionEditorViewTest, TheListShowsTimeRangesInStartOrderAndPickingARowSelects) {
    CaptionEditorView* editor = openEditor({10}, {caption("Later", 3, 2.25), caption("Sooner", 1.5, 1.75)});
    QListWidget* rows = editor->listPane()->list();
    ASSERT_EQ(rows->count(), 2);
    EXPECT_EQ(rows->item(0)->text(), QStringLiteral("Sooner"));
    EXPECT_EQ(rows->item(0)->data(CaptionListPane::rangeRole).toString(), QStringLiteral("1.50 – 3.25 s"));
    EXPECT_TRUE(rows->item(0)->isSelected());

    // Picking a row selects its caption, seeks to its start of 3 s and loads it into the detail
    // pane.
    rows->setCurrentRow(1);
    EXPECT_EQ(editor->state().selected()->text, "Later");
    EXPECT_DOUBLE_EQ(model->playback().playhead(), 3);
    EXPECT_EQ(editor->detailPane()->textEditor()->toPlainText(), QStringLiteral("Later"));

    // A search in capitals lists what lower case lists and keeps the selection.
    QTest::keyClicks(editor->listPane()->searchField(), QStringLiteral("SOON"));
    EXPECT_EQ(rows->count(), 1);
    EXPECT_EQ(rows->item(0)->text(), QStringLiteral("Sooner"));
    EXPECT_EQ(editor->state().selected()->text, "Later");
    EXPECT_FALSE(rows->item(0)->isSelected());
}

// Done applies the working copy and closes; Cancel closes and drops it. Either way the model's
// flag is cleared.
TEST_F(CaptionEditorViewTest, DoneAppliesAndClosesCancelClosesWithoutApplying) {
    struct Case {
        const char* press;
        std::vector<std::string> after;
    };
    for (const Case& c : {Case{"Done", {"Edited"}}, Case{"Cancel", {"Hello"}}}) {
        CaptionEditorView* editor = openEditor({10}, {caption("Hello", 1, 1)});
        ASSERT_NE(editor, nullptr) << c.press;
        // The edit goes through the state's binding, not a widget, so only the button decides what
        // reaches the project.
        editor->state()
            .binding(editor->state().captions()[0].id, &TextOverlay::text, std::string())
            .set("Edited");
        button(editor, c.press)->click();
        settleLayout();
        EXPECT_EQ(shownEditor(), nullptr) << c.press;
        EXPECT_FALSE(model->captions().showsCaptionEditor()) << c.press;
        EXPECT_EQ(projectCaptionWords(), c.after) << c.press;
    }
}

TEST_F(CaptionEditorViewTest, ApplyKeepsTheSheetOpenAndReturnPressesDone) {
    // Apply commits but leaves the same sheet shown.
    CaptionEditorView* editor = openEditor({10}, {caption("Hello", 1, 1)});
    editor->state().captions.edit([](std::vector<TextOverlay>& list) { list[0].text = "Applied"; });
    button(editor, "Apply")->click();
    EXPECT_EQ(projectCaptionWords(), (std::vector<std::string>{"Applied"}));
    EXPECT_EQ(shownEditor(), editor);

    editor->state().captions.edit([](std::vector<TextOverlay>& list) { list[0].text = "By Return"; });
    // Return on the sheet presses the default Done, which applies the second edit and closes.
    QTest::keyClick(editor, Qt::Key_Return);
    settleLayout();
    EXPECT_EQ(shownEditor(), nullptr);
    EXPECT_EQ(projectCaptionWords(), (std::vector<std::string>{"By Return"}));
}

TEST_F(CaptionEditorViewTest, ClosingThePlayingSheetPausesPlayback) {
    // The sheet is closed with Cancel, with Escape, or by clearing the model's flag. Each way must
    // stop playback and reach the player as another pause.
    for (const char* way : {"Cancel", "Escape", "model"}) {
        CaptionEditorView* editor = openEditor({10}, {caption("Hello", 1, 1)});
        ASSERT_NE(editor, nullptr) << way;
        model->playback().isPlaying.set(true);
        // The pause count is taken before closing, so an increase shows the player was paused.
        const int pauses = environment.player->pauseCount;
        if (std::string(way) == "Cancel")
            button(editor, "Cancel")->click();
        else if (std::string(way) == "Escape")
            QTest::keyClick(editor, Qt::Key_Escape);
        else
            model->captions().showsCaptionEditor.set(false);
        settleLayout();
        EXPECT_EQ(shownEditor(), nullptr) << way;
        EXPECT_FALSE(model->playback().isPlaying()) << way;
        EXPECT_GT(environment.player->pauseCount, pauses) << way;
    }
}

// While captions are generated, only the language picker and Cancel Generation act. Generate and
// Import are hidden rather than disabled.
TEST_F(CaptionEditorViewTest, WhileCaptionsAreGeneratedOnlyThePickerAndCancelGenerationAct) {
    CaptionEditorView* editor = openEditor({10}, {caption("Old", 1, 1)});
    model->captions().isTranscribing.set(true);
    settleLayout();
    EXPECT_FALSE(editor->splitView()->isEnabled());
    for (const char* off : {"Done", "Cancel", "Apply", "Export SRT…"})
        EXPECT_FALSE(button(editor, off)->isEnabled()) << off;
    EXPECT_FALSE(button(editor, "Generate Captions")->isVisible());
    EXPECT_FALSE(button(editor, "Import SRT…")->isVisible());
    EXPECT_TRUE(button(editor, "Cancel Generation")->isVisible());
    EXPECT_TRUE(button(editor, "Cancel Generation")->isEnabled());
    EXPECT_TRUE(editor->languagePicker()->isEnabled());

    // Escape and the window's close button are refused.
    QTest::keyClick(editor, Qt::Key_Escape);
    // close() takes the same path as the window's close button.
    editor->close();
    settleLayout();
    EXPECT_EQ(shownEditor(), editor);
    EXPECT_TRUE(model->captions().showsCaptionEditor());

    // Its end reads the captions back.
    editableDocument(*model).project.edit([](FramblyProject& project) {
        project.texts = {caption("Made one", 1, 1), caption("Made two", 3, 1)};
    });
    model->captions().isTranscribing.set(false);
    settleLayout();
    EXPECT_EQ(editor->listPane()->list()->count(), 2);
    EXPECT_EQ(editor->listPane()->countLabel()->text(), QStringLiteral("2 captions"));
    EXPECT_TRUE(button(editor, "Done")->isEnabled());
    EXPECT_TRUE(button(editor, "Generate Captions")->isVisible());
}

// A status shows in the footer. An error replaces it and offers Dismiss, but no alert is shown
// while the sheet is open.
TEST_F(CaptionEditorViewTest, AnErrorShowsInTheFooterAndReachesTheAlertOnlyAfterClosing) {
    CaptionEditorView* editor = openEditor({10}, {caption("Hello", 1, 1)});
    model->status().statusMessage.set(QStringLiteral("Imported 1 caption"));
    EXPECT_EQ(editor->footerMessage()->text(), QStringLiteral("Imported 1 caption"));

    model->status().errorMessage.set(QStringLiteral("The subtitles could not be exported: no room."));
    settleLayout();
    EXPECT_EQ(editor->footerMessage()->text(),
              QStringLiteral("The subtitles could not be exported: no room."));
    EXPECT_TRUE(button(editor, "Dismiss")->isVisible());
    EXPECT_EQ(norvo::testing::shownDialog(QStringLiteral("Norvo Video Frambly")), nullptr)
        << "no alert as well";

    // A broken rule comes first.
    editor->state().captions.edit([](std::vector<TextOverlay>& list) { list[0].duration = 0; });
    EXPECT_EQ(editor->footerMessage()->text(),
              QStringLiteral("Caption 1 needs a valid start and at least 0.1 seconds of duration."));
    EXPECT_FALSE(button(editor, "Dismiss")->isVisible());
    // Mended so the error shows again and Dismiss can be clicked.
    editor->state().captions.edit([](std::vector<TextOverlay>& list) { list[0].duration = 1; });

    // Dismiss clears the model's error, so the earlier status returns.
    button(editor, "Dismiss")->click();
    EXPECT_EQ(model->status().errorMessage(), std::nullopt);
    EXPECT_EQ(editor->footerMessage()->text(), QStringLiteral("Imported 1 caption"));

    // An error still there when the sheet closes is shown by the alert then.
    model->status().errorMessage.set(QStringLiteral("Something failed."));
    // An error still set when the sheet closes is shown by an alert titled with the application
    // name.
    button(editor, "Cancel")->click();
    settleLayout();
    EXPECT_NE(norvo::testing::shownDialog(QStringLiteral("Norvo Video Frambly")), nullptr);
    // Asserted so the alert does not stay open for later steps.
    ASSERT_TRUE(norvo::testing::pressDialogButton(QStringLiteral("OK")));
}

// Text of a single space breaks a rule, so export, import and generate are disabled before any
// apply can be tried.
TEST_F(CaptionEditorViewTest, FollowUpCommandsRunOnlyAfterASuccessfulApply) {
    // Export asks for a destination only once the copy was taken.
    CaptionEditorView* editor = openEditor({10}, {caption("Hello", 1, 1)});
    editor->state().captions.edit([](std::vector<TextOverlay>& list) { list[0].text = " "; });
    EXPECT_FALSE(button(editor, "Export SRT…")->isEnabled());
    EXPECT_FALSE(button(editor, "Import SRT…")->isEnabled());
    EXPECT_FALSE(button(editor, "Generate Captions")->isEnabled());

    // A title's identity is refused by the model: nothing follows.
    editor->state().captions.edit([&](std::vector<TextOverlay>& list) { list[0].text = "Hello"; });
    // Added straight to the project after the editor opened, so the copy does not hold the title
    // and its identity can clash with a caption.
    TextOverlay title = TextOverlay::make({.text = "Title", .start = 0, .duration = 2});
    editableDocument(*model).project.edit([&](FramblyProject& project) { project.texts.push_back(title); });
    editor->state().captions.edit([&](std::vector<TextOverlay>& list) {
        TextOverlay clash = caption("Clash", 4, 1);
        clash.id = title.id;
        list.push_back(clash);
    });
    // The save panel count is taken before the click, so an unchanged count shows that export
    // asked for no destination.
    const std::size_t panels = environment.panels->saveRequests.size();
    // The apply before export is refused. The footer names the clash, no save panel or alert
    // appears, and the copy keeps both captions.
    button(editor, "Export SRT…")->click();
    settleLayout();
    EXPECT_EQ(environment.panels->saveRequests.size(), panels);
    EXPECT_EQ(editor->footerMessage()->text(), QStringLiteral("A caption conflicts with an existing title."));
    EXPECT_EQ(norvo::testing::shownDialog(QStringLiteral("Norvo Video Frambly")), nullptr);
    EXPECT_EQ(editor->state().captions().size(), 2u) << "the copy stays as it was";

    // Without the clashing caption, the apply succeeds and export asks for a destination once.
    editor->state().captions.edit([](std::vector<TextOverlay>& list) { list.pop_back(); });
    button(editor, "Export SRT…")->click();
    settleLayout();
    EXPECT_EQ(environment.panels->saveRequests.size(), panels + 1);
}

// The start field shows 1.23456 as "1.235". NaN, infinities, words and empty text leave the stored
// start exactly as it was, while a negative number is accepted.
TEST_F(CaptionEditorViewTest, TheNumberFieldsTakeOnlyFiniteNumbersAndNeverRoundByBeingLookedAt) {
    struct Case {
        const char* typed;
        double start;
    };
    const std::vector<Case> cases = {
        {"2.5", 2.5},     {"nan", 1.23456}, {"inf", 1.23456}, {"-inf", 1.23456},
        {"abc", 1.23456}, {"", 1.23456},    {"-1", -1}, // accepted into the copy; the footer names the
                                                        // problem
    };
    for (const Case& c : cases) {
        CaptionEditorView* editor = openEditor({10}, {caption("Hello there", 1.23456, 1)});
        ASSERT_NE(editor, nullptr) << c.typed;
        CaptionNumberField* start = editor->detailPane()->startField();
        ASSERT_NE(start, nullptr);
        EXPECT_EQ(start->objectName(), QStringLiteral("captions.start"));
        EXPECT_EQ(start->text(), QStringLiteral("1.235"));
        // Typed without Return, so the field commits on losing focus and the sheet stays open.
        typeInto(editor, start, QString::fromUtf8(c.typed), false);
        EXPECT_EQ(editor->state().captions()[0].start, c.start) << c.typed;
        // Each case ends with Cancel, so the next opens a fresh sheet on an unapplied project.
        button(editor, "Cancel")->click();
        settleLayout();
    }

    // Focused and left without typing: the stored value stays exact.
    CaptionEditorView* editor = openEditor({10}, {caption("Hello there", 1.23456, 0.333333333)});
    CaptionNumberField* duration = editor->detailPane()->durationField();
    activate(editor);
    duration->setFocus(Qt::MouseFocusReason);
    editor->listPane()->searchField()->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(duration->text(), QStringLiteral("0.333"));
    EXPECT_EQ(editor->state().captions()[0].duration, 0.333333333);

    // A duration of 0 is taken; Apply waits until it is mended.
    typeInto(editor, duration, QStringLiteral("0"), true);
    EXPECT_EQ(editor->state().captions()[0].duration, 0);
    EXPECT_EQ(editor->footerMessage()->text(),
              QStringLiteral("Caption 1 needs a valid start and at least 0.1 seconds of duration."));
    EXPECT_FALSE(button(editor, "Apply")->isEnabled());
    EXPECT_FALSE(button(editor, "Done")->isEnabled());
}

// Values are rounded to three decimals with trailing zeros dropped and the locale's decimal mark,
// without grouping. Examples: 0.1 + 0.2 shows "0.3", 1234.5678 shows "1234.568" or "1234,568", and
// both ±0.0004 show "0", not "-0".
TEST(CaptionNumberFieldText, TimesShowToTheMillisecondInTheirLocale) {
    struct Case {
        double value;
        const char* english;
        const char* german;
    };
    const std::vector<Case> cases = {
        {2.8116666666666665, "2.812", "2,812"}, // a time from speech, at 60 frames a second
        {0.1 + 0.2, "0.3", "0,3"},
        {4.5, "4.5", "4,5"},
        {10, "10", "10"},
        {1234.5678, "1234.568", "1234,568"},
        {0.0004, "0", "0"},
        {-0.0004, "0", "0"},
        {-1.2346, "-1.235", "-1,235"},
    };
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    for (const Case& c : cases) {
        EXPECT_EQ(CaptionNumberField::display(c.value, english), QString::fromUtf8(c.english)) << c.value;
        EXPECT_EQ(CaptionNumberField::display(c.value, german), QString::fromUtf8(c.german)) << c.value;
    }
}

// The typed start must reach the working copy before Done applies it, so the project holds 4.5.
TEST_F(CaptionEditorViewTest, AStartConfirmedWithReturnIsInTheListBeforeDoneApplies) {
    CaptionEditorView* editor = openEditor({10}, {caption("Hello", 1, 1)});
    typeInto(editor, editor->detailPane()->startField(), QStringLiteral("4.5"), true);
    // Return in the field both confirms the entry and presses Done.
    EXPECT_EQ(shownEditor(), nullptr);
    ASSERT_EQ(model->document().project().texts.size(), 1u);
    EXPECT_EQ(model->document().project().texts[0].start, 4.5);
}

// Snapping is turned on and a scene selected to show that the slider ignores both. The slider's
// upper bound is the timeline of 4 + 6 = 10 s, and its integer value is scaled to seconds.
TEST_F(CaptionEditorViewTest, TheSliderSeeksWithoutSnappingOrSelectingAScene) {
    model->settings().snappingEnabled.set(true);
    CaptionEditorView* editor = openEditor({4, 6}, {caption("Hello", 1, 1)});
    const Uuid firstScene = model->document().project().scenes[0].id;
    model->selection().selectedSceneID.set(firstScene);
    DoubleSlider* slider = editor->detailPane()->playheadSlider();
    EXPECT_EQ(slider->accessibleName(), QStringLiteral("Caption preview playhead"));
    EXPECT_EQ(slider->upper(), 10);
    slider->setValue(slider->maximum() * 402 / 1000); // 4.02 s, near the cut at 4 s
    EXPECT_DOUBLE_EQ(model->playback().playhead(), 4.02);
    EXPECT_EQ(model->selection().selectedSceneID(), firstScene);
    EXPECT_EQ(editor->detailPane()->playheadLabel()->text(), QStringLiteral("Playhead 4.02 s"));

    // The range never shrinks below a tenth of a second.
    editableDocument(*model).project.edit(
        [](FramblyProject& project) { project.scenes = {editor::test::video(0.04)}; });
    EXPECT_EQ(slider->upper(), 0.1);
}

// "Single" has one word, so split is off, while merge is on because a caption follows. Row 1 is
// the last caption, so merge turns off there.
TEST_F(CaptionEditorViewTest, SplitAndMergeButtonsFollowTheirRules) {
    CaptionEditorView* editor = openEditor({10}, {caption("Single", 1, 1), caption("Two words", 3, 2)});
    CaptionDetailPane* detail = editor->detailPane();
    EXPECT_FALSE(detail->splitButton()->isEnabled()) << "one word";
    EXPECT_TRUE(detail->mergeButton()->isEnabled());

    editor->listPane()->list()->setCurrentRow(1);
    EXPECT_FALSE(detail->mergeButton()->isEnabled()) << "the last caption";
    // The selected caption starts at 3 s, so 3.05 s is too close to split.
    model->playback().playhead.set(3.05);
    EXPECT_FALSE(detail->splitButton()->isEnabled()) << "0.05 s after the start";
    model->playback().playhead.set(4);
    EXPECT_TRUE(detail->splitButton()->isEnabled());
    // Splitting "Two words" at 4 s selects the trailing piece, "words", and the detail pane shows
    // it.
    detail->splitButton()->click();
    settleLayout();
    EXPECT_EQ(editor->listPane()->list()->count(), 3);
    EXPECT_EQ(editor->state().selected()->text, "words");
    EXPECT_EQ(editor->detailPane()->textEditor()->toPlainText(), QStringLiteral("words"));
}

// Only "en-US" is offered, so the stored "xx-YY" gets an extra last entry, which is current. The
// note and the disabled Generate show that it has no recognition.
TEST_F(CaptionEditorViewTest, TheLanguagePickerShowsAnUnofferedLanguageAndStoresTheSystemOne) {
    environment.speech->locales = {{"en-US", {}}};
    CaptionEditorView* editor = openEditor({10}, {caption("Hello", 1, 1)}, "xx-YY");
    QComboBox* picker = editor->languagePicker();
    EXPECT_EQ(picker->objectName(), QStringLiteral("captions.language"));
    ASSERT_EQ(picker->count(), 2 + static_cast<int>(editor->state().languages.size()));
    EXPECT_EQ(picker->itemText(0), QStringLiteral("System language"));
    EXPECT_EQ(picker->itemText(picker->count() - 1), QStringLiteral("xx-YY"));
    EXPECT_EQ(picker->currentIndex(), picker->count() - 1);
    EXPECT_EQ(editor->recognitionNote()->text(),
              QStringLiteral("On-device recognition is unavailable for this language on this computer. "
                             "You can still edit or import captions."));
    EXPECT_FALSE(button(editor, "Generate Captions")->isEnabled());

    // activated is emitted by hand because setCurrentIndex alone does not emit it; both are needed
    // to act like a user's pick.
    picker->activated(0);
    picker->setCurrentIndex(0);
    button(editor, "Apply")->click();
    // Choosing the system entry stores an empty code. The extra entry then goes, since the stored
    // language is no longer unoffered.
    EXPECT_EQ(model->document().project().captionLanguageIdentifier, "");
    EXPECT_EQ(picker->count(), 1 + static_cast<int>(editor->state().languages.size()));
}

// The landscape canvas is set so canvasRect gives the area the preview draws. At 2 s the only
// caption, at 8 s, draws nothing bright there.
TEST_F(CaptionEditorViewTest, ALocalCaptionShowsInThePreviewBeforeItIsApplied) {
    CaptionEditorView* editor = openEditor({10}, {caption("Far later", 8, 1)});
    editableDocument(*model).project.edit(
        [](FramblyProject& project) { project.canvas = CanvasPreset::landscape; });
    model->playback().playhead.set(2);
    CaptionPreview* preview = editor->detailPane()->preview();
    ASSERT_NE(preview, nullptr);
    // Counts pixels brighter than grey 80 inside the canvas, to tell drawn caption text from the
    // dark background.
    const auto brightPixels = [&] {
        const QImage picture = norvo::testing::grabPicture(preview);
        const QRect canvas = canvasRect(preview->size(), model->document().project().canvas).toAlignedRect();
        int bright = 0;
        for (int y = canvas.top(); y <= canvas.bottom(); ++y)
            for (int x = canvas.left(); x <= canvas.right(); ++x)
                if (qGray(picture.pixel(x, y)) > 80) ++bright;
        return bright;
    };
    EXPECT_EQ(brightPixels(), 0) << "nothing at 2 s yet";

    // Adding at the playhead puts a caption at 2 s into the copy only. The preview is looked up
    // again, since the pane's preview follows the selection and is null without one.
    editor->listPane()->addButton()->click();
    settleLayout();
    preview = editor->detailPane()->preview();
    EXPECT_GT(brightPixels(), 40) << "the new caption's words";
    EXPECT_EQ(projectCaptionWords(), (std::vector<std::string>{"Far later"}));
    // The picture's corners are cut round.
    const QImage picture = norvo::testing::grabPicture(preview);
    // The top-left corner shows the window colour, not the picture, so the corner is rounded; a
    // point further in is black.
    EXPECT_TRUE(norvo::testing::isNear(norvo::testing::pixelAt(picture, QPoint(0, 0)),
                                       preview->palette().color(QPalette::Window)));
    EXPECT_TRUE(norvo::testing::isNear(norvo::testing::pixelAt(picture, QPoint(20, 20)), Qt::black));
}

} // namespace
} // namespace norvo::ui::test
