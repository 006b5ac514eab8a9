// What the main window presents over its content: the error alert, the
// caption editor sheet and the marker of the automated UI tests.

#include "support/ui/Dialogs.h"
#include "support/ui/Mouse.h"
#include "ui/ContentViewFixture.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>

namespace norvo::ui::test {
namespace {

using ErrorAlert = ContentViewTest;

// qobject_cast yields null both when no such dialog shows and when the one found is not a message
// box, so the tests compare against nullptr for either.
QMessageBox* shownAlert() {
    return qobject_cast<QMessageBox*>(testing::shownDialog("Norvo Video Frambly"));
}

TEST_F(ErrorAlert, ShowsTheLatestMessageUntilItIsDismissed) {
    EXPECT_EQ(shownAlert(), nullptr);
    // The message holds markup on purpose: with the plain text format checked below, the tags must
    // appear as written rather than make the word bold.
    model->status().errorMessage.set(QStringLiteral("The first <b>problem</b>."));
    QMessageBox* alert = shownAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), QStringLiteral("The first <b>problem</b>."));
    EXPECT_EQ(alert->textFormat(), Qt::PlainText);
    EXPECT_EQ(alert->windowModality(), Qt::WindowModal);
    // The alert blocks only the window it belongs to, and that window's parent is the content
    // view.
    EXPECT_EQ(alert->window()->parentWidget(), view.get());

    // A newer message replaces the text of the alert already shown.
    model->status().errorMessage.set(QStringLiteral("The second problem."));
    // The same alert object must still be shown, so a new message updates it in place instead of
    // stacking a second alert.
    EXPECT_EQ(shownAlert(), alert);
    EXPECT_EQ(alert->text(), QStringLiteral("The second problem."));

    ASSERT_TRUE(testing::pressDialogButton(QStringLiteral("OK")));
    EXPECT_EQ(model->status().errorMessage(), std::nullopt);
    EXPECT_EQ(shownAlert(), nullptr);
}

TEST_F(ErrorAlert, ClosingItAnyOtherWayClearsTheMessageToo) {
    const std::vector<std::pair<const char*, std::function<void(QMessageBox*)>>> ways = {
        {"the window's close button", [](QMessageBox* alert) { alert->close(); }},
        {"Escape", [](QMessageBox* alert) { alert->reject(); }},
        {"the model clears it", [this](QMessageBox*) { model->status().errorMessage.set(std::nullopt); }},
    };
    for (const auto& [way, close] : ways) {
        // The message is set again on each pass, since the previous way left it cleared, so each
        // way starts from a freshly shown alert.
        model->status().errorMessage.set(QStringLiteral("Something failed."));
        QMessageBox* alert = shownAlert();
        ASSERT_NE(alert, nullptr) << way;
        close(alert);
        EXPECT_EQ(model->status().errorMessage(), std::nullopt) << way;
        EXPECT_EQ(shownAlert(), nullptr) << way;
    }
}

using CaptionSheet = ContentViewTest;

TEST_F(CaptionSheet, ShowsWhileAskedForAndClosingItClearsTheRequest) {
    editor::Observed<bool>& shows = model->captions().showsCaptionEditor;
    EXPECT_EQ(testing::shownDialog("captionEditor"), nullptr);

    shows.set(true);
    QDialog* sheet = testing::shownDialog("captionEditor");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    ASSERT_TRUE(testing::pressDialogButton(QStringLiteral("Done")));
    EXPECT_FALSE(shows());
    EXPECT_EQ(testing::shownDialog("captionEditor"), nullptr);

    shows.set(true);
    ASSERT_NE(testing::shownDialog("captionEditor"), nullptr);
    testing::shownDialog("captionEditor")->close();
    EXPECT_FALSE(shows());

    // Asking and withdrawing at once must leave no sheet behind.
    shows.set(true);
    shows.set(false);
    EXPECT_EQ(testing::shownDialog("captionEditor"), nullptr);
}

} // namespace
} // namespace norvo::ui::test
