#pragma once

#include <QKeySequence>
#include <QString>

#include <functional>
#include <vector>

namespace norvo::app {

// One line of the shortcut help: what to do and the keys that do it.
// Alternatives are two spaces apart ("J  K  L").
struct ShortcutRow {
    QString action;
    QString keys;

    friend bool operator==(const ShortcutRow&, const ShortcutRow&) = default;
};

struct ShortcutGroup {
    QString title;
    std::vector<ShortcutRow> rows;

    friend bool operator==(const ShortcutGroup&, const ShortcutGroup&) = default;
};

// The shortcut of the window's action of that object name; empty when there
// is none.
using ActionShortcut = std::function<QKeySequence(const QString& objectName)>;

// The four groups of the shortcut help, in order. Keys that a menu item
// carries are that item's shortcut as `shortcutOf` gives it, in the
// desktop's own spelling, so the help always says what the menus do; keys
// handled elsewhere (Space, J K L, the arrows, clicks and drags) are fixed.
std::vector<ShortcutGroup> shortcutGroups(const ActionShortcut& shortcutOf);

} // namespace norvo::app
