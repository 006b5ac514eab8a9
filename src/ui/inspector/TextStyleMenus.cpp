/*
 * Fills the inspector's text menus from the app model. Each fill function empties the given menu
 * and adds actions whose lambdas capture a raw pointer to the model, so the model must outlive the
 * menu. Each lambda builds its command object (TextBlocks, TextStyles or CaptionCommands) only
 * when the item is triggered. Actions are created with the menu as their parent, so refilling the
 * menu deletes them. fillAddText also ties the export item to the project's change signal, so the
 * item is enabled only while the project has a caption.
 */
#include "ui/inspector/TextStyleMenus.h"

#include "core/values/Enumeration.h"
#include "editor/AppModel.h"
#include "editor/commands/edits/CaptionCommands.h"
#include "editor/commands/edits/TextBlocks.h"
#include "editor/commands/edits/TextStyles.h"
#include "ui/widgets/EnumText.h"
#include "ui/widgets/Icons.h"
#include "ui/widgets/ShownText.h"

#include <QMenu>

#include <algorithm>

namespace norvo::ui::TextStyleMenus {

namespace {

// Used only for the caption icon in fillAddText.
constexpr QSize menuIconSize(16, 16);

// One item per preset, handing the preset to `apply`.
template <class Apply> void addPresets(QMenu* menu, Apply apply) {
    // Presets appear in the enumeration's order. Each action's lambda holds its own copy of
    // `apply` and of its preset.
    for (const TextStylePreset preset : allCases<TextStylePreset>())
        menu->addAction(displayText(preset), menu, [apply, preset] { apply(preset); });
}

// Empties `menu`, its submenus included.
void empty(QMenu* menu) {
    // clear() removes the actions but leaves the submenu widgets alive, so submenus this menu owns
    // are deleted here. The deletion is deferred until control returns to the event loop. Submenus
    // with another parent are left alone.
    for (QAction* action : menu->actions())
        if (QMenu* submenu = action->menu(); submenu != nullptr && submenu->parent() == menu)
            submenu->deleteLater();
    menu->clear();
}

// False for a project with no text overlays.
bool hasCaption(const editor::AppModel& model) {
    const std::vector<TextOverlay>& texts = model.document().project().texts;
    return std::any_of(texts.begin(), texts.end(), [](const TextOverlay& text) { return text.isCaption; });
}

} // namespace

// Doubling each ampersand keeps Qt from reading it as a mnemonic; "R&D" becomes "R&&D", which the
// menu shows as "R&D".
QString itemTitle(const std::string& name) {
    QString title = shownText(name);
    title.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return title;
}

void fillApplyStyle(QMenu* menu, editor::AppModel& model) {
    // This menu is the only one with a submenu ("Delete Saved Style"), so it needs empty() rather
    // than a bare clear().
    empty(menu);
    editor::AppModel* target = &model;
    addPresets(menu,
               [target](TextStylePreset preset) { editor::TextBlocks(*target).applyTextPreset(preset); });
    const std::vector<editor::SavedTextStyle>& styles = model.settings().savedTextStyles();
    if (!styles.empty()) {
        menu->addSeparator();
        // Each lambda captures its style by value, so it applies the style as it stood when the
        // menu was filled.
        for (const editor::SavedTextStyle& style : styles)
            menu->addAction(itemTitle(style.name), menu,
                            [target, style] { editor::TextStyles(*target).applySavedTextStyle(style); });
    }
    menu->addSeparator();
    menu->addAction(QStringLiteral("Save Current Style…"), menu,
                    [target] { editor::TextStyles(*target).saveCurrentTextStyle(); });
    if (!styles.empty()) {
        // addMenu parents the submenu to `menu`, which lets empty() delete it on the next fill.
        QMenu* remove = menu->addMenu(QStringLiteral("Delete Saved Style"));
        for (const editor::SavedTextStyle& style : styles)
            remove->addAction(itemTitle(style.name), remove,
                              [target, style] { editor::TextStyles(*target).removeSavedTextStyle(style); });
    }
}

void fillApplyToCaptions(QMenu* menu, editor::AppModel& model) {
    // This menu has no submenus, so clear() is enough.
    menu->clear();
    editor::AppModel* target = &model;
    addPresets(menu, [target](TextStylePreset preset) {
        editor::TextBlocks(*target).applyTextPresetToCaptions(preset);
    });
}

void fillAddText(QMenu* menu, editor::AppModel& model) {
    menu->clear();
    editor::AppModel* target = &model;
    addPresets(menu, [target](TextStylePreset preset) { editor::TextBlocks(*target).addText(preset); });
    menu->addSeparator();
    menu->addAction(Icons::icon(QStringLiteral("captions.bubble"), menuIconSize,
                                menu->palette().color(QPalette::WindowText)),
                    QStringLiteral("Create Automatic Captions…"), menu,
                    [target] { editor::CaptionCommands(*target).openCaptionEditor(); });
    menu->addAction(QStringLiteral("Import SRT Captions…"), menu,
                    [target] { editor::CaptionCommands(*target).importSRT(); });
    QAction* exportSRT = menu->addAction(QStringLiteral("Export Captions as SRT…"), menu,
                                         [target] { editor::CaptionCommands(*target).exportCaptionsSRT(); });
    // The object name lets the action be found with findChild.
    exportSRT->setObjectName(QStringLiteral("exportCaptionsSRT"));
    // The connection uses the action as its context, so it is dropped once a later clear() deletes
    // the action.
    const auto follow = [exportSRT, target] { exportSRT->setEnabled(hasCaption(*target)); };
    // Run once here, so the item matches the project before the first change arrives.
    follow();
    QObject::connect(&model.document().project.signal(), &editor::ChangeSignal::changed, exportSRT, follow);
}

} // namespace norvo::ui::TextStyleMenus
