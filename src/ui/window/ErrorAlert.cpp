/*
 * Keeps one message box in step with the status's error message and the held-back flag; follow
 * runs on each change of either and once at construction. The box is created on first need and
 * reused afterwards, and closing it clears the message, which runs follow again.
 */
#include "ui/window/ErrorAlert.h"

#include "ui/widgets/ShownText.h"
#include "ui/window/WindowTitles.h"

#include <QMessageBox>

namespace norvo::ui {

ErrorAlert::ErrorAlert(editor::Status& status, const editor::Observed<bool>& heldBack, QWidget* window)
    : QObject(window), status_(status), heldBack_(heldBack), window_(window) {
    status_.errorMessage.observe(this, [this] { follow(); });
    heldBack_.observe(this, [this] { follow(); });
    follow();
}

ErrorAlert::~ErrorAlert() {
    if (box_) {
        // Disconnected first, so nothing the box emits while being deleted reaches this object.
        box_->disconnect(this);
        delete box_;
    }
}

QMessageBox* ErrorAlert::shownAlert() const {
    return box_ && box_->isVisible() ? box_.data() : nullptr;
}

void ErrorAlert::follow() {
    const std::optional<QString>& message = status_.errorMessage();
    if (!message) {
        // With no message left, a shown alert is closed.
        if (box_ && box_->isVisible()) box_->done(QMessageBox::Ok);
        return;
    }
    // An alert already shown keeps updating its text even while held back.
    if (heldBack_() && !shownAlert()) return;
    if (!box_) {
        box_ = new QMessageBox(QMessageBox::Warning, QString(), QString(), QMessageBox::Ok, window_);
        titleAlert(*box_);
        box_->setObjectName(QStringLiteral("errorAlert"));
        box_->setTextFormat(Qt::PlainText);
        box_->setWindowModality(Qt::WindowModal);
        // "OK", Escape and the window's close button all end here.
        connect(box_, &QDialog::finished, this, [this] { status_.errorMessage.set(std::nullopt); });
    }
    box_->setText(shownAlertText(*message));
    // open() returns at once; when already visible only the text changes.
    if (!box_->isVisible()) box_->open();
}

} // namespace norvo::ui
