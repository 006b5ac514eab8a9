// The desktop's alerts and the keyboard: Return presses the first button,
// Escape and the close button give the alert's escape answer, and an alert
// without one waits for a button.

#include "app/DesktopAlerts.h"
#include "support/ui/Dialogs.h"
#include "support/ui/WidgetApplication.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace norvo::app {
namespace {

using editor::AlertRequest;

// Runs `request`, and once its dialog is up, `act` on it.
int answer(const AlertRequest& request, const std::function<void(QDialog&)>& act) {
    testing::ensureWidgetApplication();
    QWidget window;
    window.show();
    DesktopAlerts alerts(&window);
    QTimer::singleShot(0, [&act] {
        QDialog* dialog = testing::shownDialog();
        ASSERT_NE(dialog, nullptr);
        act(*dialog);
    });
    return alerts.run(request).button;
}

void pressEscape(QDialog& dialog) {
    QTest::keyClick(dialog.focusWidget() != nullptr ? dialog.focusWidget() : &dialog, Qt::Key_Escape);
}

TEST(DesktopAlerts, EscapeAndTheCloseButtonGiveTheEscapeAnswer) {
    AlertRequest save{QStringLiteral("Save changes to Trip?")};
    save.buttons = {QStringLiteral("Save"), QStringLiteral("Cancel"), QStringLiteral("Don't Save")};
    save.escapeButton = 1;
    AlertRequest named = save;
    named.textField = QStringLiteral("My Style");
    const AlertRequest lone{QStringLiteral("You're up to date")};
    struct Case {
        const char* what;
        AlertRequest request;
        std::function<void(QDialog&)> act;
        int answer;
    };
    const Case cases[] = {
        {"Escape", save, pressEscape, 1},
        {"the close button", save, [](QDialog& dialog) { dialog.close(); }, 1},
        {"Return", save, [](QDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Return); }, 0},
        {"Escape in an alert with a line of text", named, pressEscape, 1},
        {"Escape in an alert with one button", lone, pressEscape, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(answer(c.request, c.act), c.answer);
    }
}

// A question whose every answer does something, such as restoring or
// deleting a recovered project, is answered only by one of its buttons.
TEST(DesktopAlerts, WithoutAnEscapeAnswerOnlyAButtonAnswers) {
    AlertRequest request{QStringLiteral("Recover unsaved project?")};
    request.buttons = {QStringLiteral("Recover"), QStringLiteral("Discard")};
    for (const bool withText : {false, true}) {
        SCOPED_TRACE(withText);
        if (withText) request.textField = QStringLiteral("Name");
        const int chosen = answer(request, [](QDialog& dialog) {
            pressEscape(dialog);
            dialog.close();
            QCoreApplication::processEvents();
            EXPECT_TRUE(dialog.isVisible()) << "still asking";
            EXPECT_TRUE(testing::pressDialogButton(QStringLiteral("Discard")));
        });
        EXPECT_EQ(chosen, 1);
    }
}

} // namespace
} // namespace norvo::app
