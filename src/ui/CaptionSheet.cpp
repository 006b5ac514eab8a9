/*
 * Keeps a window-modal caption sheet in step with the model's showsCaptionEditor flag, in both
 * directions. Setting the flag opens the sheet and clearing it closes it. Finishing the sheet in
 * any way writes the flag back to false. The sheet deletes itself on close, so shownSheet treats a
 * missing or hidden sheet as no sheet.
 */
#include "ui/CaptionSheet.h"

#include "editor/AppModel.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace norvo::ui {

CaptionSheet::CaptionSheet(editor::AppModel& model, QWidget* window)
    : QObject(window), model_(model), window_(window) {
    // Observing first and then calling follow once applies the flag's current value at
    // construction, not only its later changes.
    model_.captions().showsCaptionEditor.observe(this, [this] { follow(); });
    follow();
}

QDialog* CaptionSheet::shownSheet() const {
    return sheet_ && sheet_->isVisible() ? sheet_.data() : nullptr;
}

void CaptionSheet::follow() {
    if (!model_.captions().showsCaptionEditor()) {
        if (QDialog* sheet = shownSheet()) sheet->close();
        return;
    }
    // A flag set again while the sheet is up must not stack a second sheet.
    if (shownSheet()) return;
    sheet_ = makeEditor();
    sheet_->setAttribute(Qt::WA_DeleteOnClose);
    sheet_->setWindowModality(Qt::WindowModal);
    // This write-back re-enters follow with the flag false; by then the sheet is finishing, so
    // nothing closes twice.
    connect(sheet_, &QDialog::finished, this, [this] { model_.captions().showsCaptionEditor.set(false); });
    sheet_->open();
}

// Stands in for the caption editor until it is built: a sheet with a title
// and "Done".
QDialog* CaptionSheet::makeEditor() {
    auto* dialog = new QDialog(window_);
    dialog->setObjectName(QStringLiteral("captionEditor"));
    dialog->setWindowTitle(tr("Captions"));
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(new QLabel(tr("Captions"), dialog));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("Done"));
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    layout->addWidget(buttons);
    return dialog;
}

} // namespace norvo::ui
