/*
 * Builds a titled button whose menu, filled by the callback given to the inspector layout, lists
 * every colour preset under its display name; picking one applies that preset through the model's
 * look edits.
 */
#include "ui/inspector/ColorPresetButton.h"

#include "editor/AppModel.h"
#include "editor/commands/edits/Looks.h"
#include "ui/inspector/InspectorLayout.h"
#include "ui/widgets/EnumText.h"

#include <QMenu>
#include <QPushButton>

namespace norvo::ui {

QPushButton* colorPresetButton(const QString& title, editor::AppModel& model) {
    // The menu callback captures a pointer to the model, not the reference parameter.
    editor::AppModel* target = &model;
    QPushButton* button = InspectorLayout::menuButton(title, [target](QMenu* menu) {
        // Clearing first keeps the menu at one action per preset however often the callback runs.
        menu->clear();
        for (const ColorPreset look : allCases<ColorPreset>())
            menu->addAction(displayText(look), menu,
                            [target, look] { editor::Looks(*target).applyColorPreset(look); });
    });
    button->setObjectName(QStringLiteral("colorPreset"));
    return button;
}

} // namespace norvo::ui
