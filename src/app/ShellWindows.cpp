#include "app/ShellWindows.h"

#include "editor/AppModel.h"

#include <QLabel>
#include <QVBoxLayout>

namespace norvo::app {

SettingsWindow::SettingsWindow(editor::AppModel& model, QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("settings");
    setWindowTitle("Settings");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    auto* name = new QLabel("Norvo Video Frambly");
    QFont bold = name->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.4);
    name->setFont(bold);
    layout->addWidget(name);
    layout->addWidget(new QLabel(QStringLiteral("Version %1").arg(model.version())));
    setFixedWidth(fixedWidth);
    setFixedHeight(sizeHint().height());
}

KeyboardShortcutsWindow::KeyboardShortcutsWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("keyboard-shortcuts");
    setWindowTitle("Keyboard Shortcuts");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    auto* title = new QLabel("Keyboard Shortcuts");
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    layout->addWidget(new QLabel("Space\tPlay or pause"));
    layout->addWidget(new QLabel("Ctrl+Q\tQuit"));
    layout->addStretch();
    setFixedSize(fixedWidth, fixedHeight);
}

} // namespace norvo::app
