/*
 * Finds the dialog a widget test should act on and clicks its buttons by their visible titles.
 * shownDialog looks through the application's top-level widgets for visible dialogs, optionally
 * filtered by name, and prefers the active modal one. pressDialogButton uses that dialog and
 * clicks the first visible, enabled button whose title matches once its '&' marks are removed.
 */
#include "support/ui/Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>

namespace norvo::testing {

namespace {
QString plainTitle(QString text) {
    // Removes every '&', so a button titled "&Save" compares equal to "Save".
    return text.remove(QLatin1Char('&'));
}
} // namespace

QDialog* shownDialog(const QString& name) {
    QDialog* found = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        if (dialog == nullptr || !dialog->isVisible()) continue;
        // An empty name lets every visible dialog through; otherwise either the object name or the
        // window title must equal it.
        if (!name.isEmpty() && dialog->objectName() != name && dialog->windowTitle() != name) continue;
        // The modal one in front wins over the others.
        if (found == nullptr || dialog == QApplication::activeModalWidget()) found = dialog;
    }
    // When several dialogs are visible and none is the active modal widget, the first one in
    // topLevelWidgets order is kept.
    return found;
}

bool pressDialogButton(const QString& title) {
    QDialog* dialog = shownDialog();
    if (dialog == nullptr) return false;
    // findChildren searches recursively, so buttons nested inside button boxes or layouts count
    // too, and the first match in child order is clicked.
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
        if (button->isVisible() && button->isEnabled() && plainTitle(button->text()) == title) {
            button->click();
            return true;
        }
    }
    return false;
}

} // namespace norvo::testing
