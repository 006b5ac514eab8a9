/*
 * Keeps one font dialog that does not block other windows and has no buttons, made on first show
 * and reused while it lives. show sets the dialog's font with signals blocked, then brings it
 * forward. Each later change of the current font is passed to whatever pick handler is set at that
 * moment.
 */
#include "app/DesktopFontPanel.h"

#include <QFontDialog>
#include <QSignalBlocker>

namespace norvo::app {

DesktopFontPanel::~DesktopFontPanel() {
    // dialog_ is a guarded pointer, so it is null if the parent already destroyed the dialog, and
    // deleting null does nothing.
    delete dialog_.data();
}

void DesktopFontPanel::show(const QFont& font) {
    // A dialog that was destroyed is made again here, just like on first use.
    QFontDialog* dialog = dialog_ ? dialog_.data() : makeDialog();
    {
        // Showing a font is no pick.
        const QSignalBlocker blocker(dialog);
        dialog->setCurrentFont(font);
    }
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

QFontDialog* DesktopFontPanel::makeDialog() {
    dialog_ = new QFontDialog(parent_);
    dialog_->setObjectName(QStringLiteral("fontPanel"));
    dialog_->setWindowTitle(QObject::tr("Fonts"));
    dialog_->setOptions(QFontDialog::DontUseNativeDialog | QFontDialog::NoButtons);
    dialog_->setModal(false);
    // The dialog is the connection's context, so the connection ends with it; handler_ is read at
    // each change, so a handler set after the dialog exists still gets the picks.
    QObject::connect(dialog_, &QFontDialog::currentFontChanged, dialog_, [this](const QFont& font) {
        // A copy: the handler may replace itself.
        if (const PickHandler handler = handler_) handler(font);
    });
    return dialog_;
}

} // namespace norvo::app
