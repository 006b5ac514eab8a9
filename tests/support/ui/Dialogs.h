#pragma once

#include <QString>

class QDialog;

namespace norvo::testing {

// The topmost shown dialog (message boxes included) whose object name or
// window title is `name`, or of any name when `name` is empty; null when
// none is shown.
QDialog* shownDialog(const QString& name = {});

// Presses the button titled `title` (mnemonic marks ignored) of the topmost
// shown dialog; false when no dialog shows such an enabled button.
bool pressDialogButton(const QString& title);

} // namespace norvo::testing
