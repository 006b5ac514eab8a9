/*
 * Builds the shortcut help from one fixed table of four groups, shown in table order. Rows made
 * with menu look up each named action through shortcutOf when called, and join the key texts with
 * two spaces. Rows made with fixed carry their key text as written. Nothing is cached, so each
 * call shows the shortcuts the actions have at that moment.
 */
#include "app/KeyboardShortcuts.h"

#include <QStringList>

#include <utility>

namespace norvo::app {

namespace {

// Two spaces between alternatives.
const QString alternatives = QStringLiteral("  ");

// A row either names the menu actions whose shortcuts it shows or holds its
// keys itself.
struct RowSource {
    // The row's label as shown in the help.
    const char* action;
    // Object names of the actions whose shortcuts the row shows, looked up only when fixedKeys is
    // null.
    std::vector<const char*> actionNames;
    // Key text shown as written; a non-null value makes the row fixed.
    const char* fixedKeys;
};

struct GroupSource {
    const char* title;
    std::vector<RowSource> rows;
};

RowSource menu(const char* action, std::vector<const char*> names) {
    return {action, std::move(names), nullptr};
}

RowSource fixed(const char* action, const char* keys) {
    return {action, {}, keys};
}

// A shortcut as the desktop spells it, with the minus key shown as the minus
// sign rather than a hyphen.
QString keyText(const QKeySequence& shortcut) {
    QString text = shortcut.toString(QKeySequence::NativeText);
    // Only the sequence's last key and a trailing hyphen are checked: "Ctrl+-" becomes "Ctrl+"
    // followed by the minus sign, while a hyphen elsewhere stays.
    if (!shortcut.isEmpty() && shortcut[shortcut.count() - 1].key() == Qt::Key_Minus && text.endsWith(u'-'))
        text.replace(text.size() - 1, 1, QStringLiteral("\u2212"));
    return text;
}

QString keysOf(const RowSource& row, const ActionShortcut& shortcutOf) {
    // A fixed row ignores any action names.
    if (row.fixedKeys != nullptr) return QString::fromUtf8(row.fixedKeys);
    QStringList keys;
    for (const char* name : row.actionNames)
        keys << keyText(shortcutOf(QLatin1String(name)));
    return keys.join(alternatives);
}

} // namespace

std::vector<ShortcutGroup> shortcutGroups(const ActionShortcut& shortcutOf) {
    const GroupSource table[] = {
        {"Playback",
         {
             fixed("Play or pause", "Space"),
             fixed("Shuttle backward / pause / forward", "J  K  L"),
             fixed("Previous / next frame", "\u2190  \u2192"),
             fixed("Previous / next scene", "\u2191  \u2193"),
             menu("Split at playhead", {"action.clip.split"}),
         }},
        {"Timeline",
         {
             menu("Zoom in / out", {"action.timeline.zoom-in", "action.timeline.zoom-out"}),
             menu("Duplicate selection", {"action.edit.duplicate"}),
             fixed("Delete selection", "Backspace"),
             menu("Trim start / end to playhead", {"action.clip.trim-start", "action.clip.trim-end"}),
             fixed("Extend scene selection", "Shift+Click"),
             fixed("Toggle scene selection", "Ctrl+Click"),
             fixed("Slip video source", "T + Drag"),
             fixed("Add beat marker", "M"),
         }},
        {"Project",
         {
             menu("Add media", {"action.file.add-media"}),
             menu("Save", {"action.file.save"}),
             menu("Export", {"action.file.export-video"}),
             menu("Undo / redo", {"action.edit.undo", "action.edit.redo"}),
             menu("Cut / copy / paste", {"cutAction", "copyAction", "pasteAction"}),
             menu("Add audio", {"action.file.add-audio"}),
             menu("Record voice-over", {"action.file.record-voice-over"}),
         }},
        {"Text & layout",
         {
             menu("Add text", {"action.file.add-text"}),
             menu("Show Fonts", {"action.format.show-fonts"}),
             fixed("Nudge selection", "Alt+Arrow"),
         }},
    };
    std::vector<ShortcutGroup> groups;
    for (const GroupSource& source : table) {
        ShortcutGroup group{QString::fromUtf8(source.title), {}};
        for (const RowSource& row : source.rows)
            group.rows.push_back({QString::fromUtf8(row.action), keysOf(row, shortcutOf)});
        groups.push_back(std::move(group));
    }
    return groups;
}

} // namespace norvo::app
