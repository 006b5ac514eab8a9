#include "app/DesktopAlerts.h"

#include "ui/window/WindowTitles.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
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

} // namespace

editor::AlertResponse DesktopAlerts::run(const editor::AlertRequest& request) {
    if (request.textField) return runWithTextField(request);
    QMessageBox box(icon(request.style), QString(), request.message, QMessageBox::NoButton, parent_);
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(request.informativeText);
    box.setWindowModality(Qt::ApplicationModal);
    ui::titleAlert(box);
    std::vector<QPushButton*> buttons;
    for (const QString& title : buttonTitles(request))
        buttons.push_back(box.addButton(title, QMessageBox::AcceptRole));
    box.setDefaultButton(buttons.front());
    box.exec();
    const auto chosen =
        std::find(buttons.begin(), buttons.end(), static_cast<QPushButton*>(box.clickedButton()));
    // Closing the box without a button counts as its last button (cancel).
    const int index = chosen == buttons.end() ? static_cast<int>(buttons.size()) - 1
                                              : static_cast<int>(chosen - buttons.begin());
    return {index, {}};
}

editor::AlertResponse DesktopAlerts::runWithTextField(const editor::AlertRequest& request) {
    QDialog dialog(parent_);
    dialog.setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(&dialog);
    auto* message = new QLabel(request.message, &dialog);
    message->setTextFormat(Qt::PlainText);
    QFont bold = message->font();
    bold.setBold(true);
    message->setFont(bold);
    layout->addWidget(message);
    if (!request.informativeText.isEmpty()) {
        auto* informative = new QLabel(request.informativeText, &dialog);
        informative->setTextFormat(Qt::PlainText);
        informative->setWordWrap(true);
        layout->addWidget(informative);
    }
    auto* field = new QLineEdit(*request.textField, &dialog);
    field->setMinimumWidth(260);
    field->selectAll();
    layout->addWidget(field);
    auto* box = new QDialogButtonBox(&dialog);
    const QStringList titles = buttonTitles(request);
    int chosen = static_cast<int>(titles.size()) - 1;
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
