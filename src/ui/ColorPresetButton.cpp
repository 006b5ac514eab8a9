/*
 * Builds an unparented push button whose menu holds one action per ColorPreset case, in allCases
 * order. Each action applies its preset to the model's looks. The caller takes ownership of the
 * button.
 */
#include "ui/ColorPresetButton.h"

#include "editor/AppModel.h"
#include "ui/EnumText.h"

#include <QMenu>
#include <QPushButton>

namespace norvo::ui {

QPushButton* colorPresetButton(const QString& title, editor::AppModel& model) {
    auto* button = new QPushButton(title);
    button->setObjectName(QStringLiteral("colorPreset"));
    auto* menu = new QMenu(button);
    menu->setObjectName(QStringLiteral("menu"));
    // The lambdas capture a pointer, and the menu is their connection context, so the model must
    // outlive the menu.
    editor::AppModel* target = &model;
    for (const ColorPreset look : allCases<ColorPreset>())
        QObject::connect(menu->addAction(displayText(look)), &QAction::triggered, menu,
                         [target, look] { target->looks().applyColorPreset(look); });
    button->setMenu(menu);
    return button;
}

} // namespace norvo::ui
