#include "app/DesktopAlerts.h"

#include "ui/widgets/ShownText.h"
#include "ui/window/WindowTitles.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <vector>

namespace norvo::app {

namespace {

QMessageBox::Icon icon(editor::AlertRequest::Style style) {
    switch (style) {
    case editor::AlertRequest::Style::informational:
        return QMessageBox::Information;
    case editor::AlertRequest::Style::warning:
        return QMessageBox::Warning;
    case editor::AlertRequest::Style::critical:
        return QMessageBox::Critical;
    }
    return QMessageBox::Warning;
}

QStringList buttonTitles(const editor::AlertRequest& request) {
    return request.buttons.isEmpty() ? QStringList{QObject::tr("OK")} : request.buttons;
}

// The button Escape and closing the alert press: the one the request names,
// else a button that stands alone; none when only a button may answer.
std::optional<int> escapeIndex(const editor::AlertRequest& request, int buttonCount) {
    if (request.escapeButton && *request.escapeButton >= 0 && *request.escapeButton < buttonCount)
        return request.escapeButton;
    if (buttonCount == 1) return 0;
    return std::nullopt;
}

// An alert ended by the program rather than by a button answers as Escape
// does, else as its last button.
int unansweredIndex(std::optional<int> escape, int buttonCount) {
    return escape.value_or(buttonCount - 1);
}

// The dialog of an alert with a line of text; Escape and its close button
// reject it only when the alert has an answer for them.
class TextFieldAlert final : public QDialog {
public:
    TextFieldAlert(bool canReject, QWidget* parent) : QDialog(parent), canReject_(canReject) {}
    void reject() override {
        if (canReject_) QDialog::reject();
    }

private:
    bool canReject_;
};

} // namespace

editor::AlertResponse DesktopAlerts::run(const editor::AlertRequest& request) {
    if (request.textField) return runWithTextField(request);
    QMessageBox box(icon(request.style), QString(), ui::shownAlertText(request.message),
                    QMessageBox::NoButton, parent_);
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(ui::shownAlertText(request.informativeText));
    box.setWindowModality(Qt::ApplicationModal);
    ui::titleAlert(box);
    std::vector<QPushButton*> buttons;
    for (const QString& title : buttonTitles(request))
        buttons.push_back(box.addButton(title, QMessageBox::AcceptRole));
    box.setDefaultButton(buttons.front());
    const int count = static_cast<int>(buttons.size());
    const std::optional<int> escape = escapeIndex(request, count);
    // Without an escape button the box ignores Escape and its close button.
    if (escape) box.setEscapeButton(buttons[static_cast<std::size_t>(*escape)]);
    box.exec();
    const auto chosen =
        std::find(buttons.begin(), buttons.end(), static_cast<QPushButton*>(box.clickedButton()));
    const int index =
        chosen == buttons.end() ? unansweredIndex(escape, count) : static_cast<int>(chosen - buttons.begin());
    return {index, {}};
}

editor::AlertResponse DesktopAlerts::runWithTextField(const editor::AlertRequest& request) {
    const QStringList titles = buttonTitles(request);
    const std::optional<int> escape = escapeIndex(request, static_cast<int>(titles.size()));
    TextFieldAlert dialog(escape.has_value(), parent_);
    dialog.setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(&dialog);
    auto* message = new QLabel(ui::shownAlertText(request.message), &dialog);
    message->setTextFormat(Qt::PlainText);
    QFont bold = message->font();
    bold.setBold(true);
    message->setFont(bold);
    layout->addWidget(message);
    if (!request.informativeText.isEmpty()) {
        auto* informative = new QLabel(ui::shownAlertText(request.informativeText), &dialog);
        informative->setTextFormat(Qt::PlainText);
        informative->setWordWrap(true);
        layout->addWidget(informative);
    }
    auto* field = new QLineEdit(*request.textField, &dialog);
    field->setMinimumWidth(260);
    field->selectAll();
    layout->addWidget(field);
    auto* box = new QDialogButtonBox(&dialog);
    int chosen = unansweredIndex(escape, static_cast<int>(titles.size()));
    for (int i = 0; i < titles.size(); ++i) {
        QPushButton* button = box->addButton(titles[i], QDialogButtonBox::ActionRole);
        if (i == 0) button->setDefault(true);
        QObject::connect(button, &QPushButton::clicked, &dialog, [&chosen, &dialog, i] {
            chosen = i;
            dialog.accept();
        });
    }
    layout->addWidget(box);
    ui::titleAlert(dialog);
    dialog.exec();
    return {chosen, field->text()};
}

} // namespace norvo::app
