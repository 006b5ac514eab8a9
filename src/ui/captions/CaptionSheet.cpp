/*
 * Keeps the caption editor dialog in step with the model's showsCaptionEditor flag. follow runs at
 * construction and on every change of the flag. It opens a new editor when the flag is set and
 * none is shown, and it rejects the shown editor when the flag is cleared. The dialog's finished
 * signal clears the flag, which closes the loop.
 */
#include "ui/captions/CaptionSheet.h"

#include "editor/AppModel.h"
#include "ui/captions/CaptionEditorView.h"

#include <QDialog>

namespace norvo::ui {

CaptionSheet::CaptionSheet(editor::AppModel& model, QWidget* window)
    : QObject(window), model_(model), window_(window) {
    model_.captions().showsCaptionEditor.observe(this, [this] { follow(); });
    follow();
}

QDialog* CaptionSheet::shownSheet() const {
    return sheet_ && sheet_->isVisible() ? sheet_.data() : nullptr;
}

void CaptionSheet::follow() {
    if (!model_.captions().showsCaptionEditor()) {
        // Not `close`: the editor refuses that while captions are generated.
        if (QDialog* sheet = shownSheet()) sheet->done(QDialog::Rejected);
        return;
    }
    if (shownSheet()) return;
    sheet_ = makeEditor();
    // Deleted on close, so the QPointer sheet_ goes null and the next request builds a fresh
    // editor.
    sheet_->setAttribute(Qt::WA_DeleteOnClose);
    sheet_->setWindowModality(Qt::WindowModal);
    connect(sheet_, &QDialog::finished, this, [this] { model_.captions().showsCaptionEditor.set(false); });
    sheet_->open();
}

QDialog* CaptionSheet::makeEditor() {
    return new CaptionEditorView(model_, window_);
}

} // namespace norvo::ui
