/*
 * A context menu for one overlay, text or audio item, which holds the model and the item's id,
 * never the item itself. Each time the menu is about to show, the split entry is enabled or
 * disabled from the project as it stands at that moment. Each entry first looks the item up again
 * and selects it. It then hands the selection to an editor command (Cuts, Arrangement or Removal),
 * so a menu left open after the item is gone does nothing.
 */
#include "ui/timeline/ItemMenu.h"

#include "core/project/ElementLookup.h"
#include "editor/AppModel.h"
#include "editor/commands/edits/Arrangement.h"
#include "editor/commands/edits/Cuts.h"
#include "editor/commands/edits/Removal.h"

#include <algorithm>

namespace norvo::ui {

namespace {

// Gives the remove entry's title for each kind. A value outside the enum gets an empty title.
QString removeTitle(TimelineItemKind kind) {
    switch (kind) {
    case TimelineItemKind::overlay:
        return QStringLiteral("Remove Overlay");
    case TimelineItemKind::text:
        return QStringLiteral("Remove Text");
    case TimelineItemKind::audio:
        return QStringLiteral("Remove Audio");
    }
    return {};
}

// The object name tells the menus of the three kinds apart.
QString objectNameOf(TimelineItemKind kind) {
    switch (kind) {
    case TimelineItemKind::overlay:
        return QStringLiteral("overlayMenu");
    case TimelineItemKind::text:
        return QStringLiteral("textMenu");
    case TimelineItemKind::audio:
        return QStringLiteral("audioMenu");
    }
    return {};
}

// The item splits only if it exists and its split at the playhead's offset from its own start
// yields a value. A playhead at 12 on an item starting at 10 tries split(2).
template <class Item> bool splits(const std::vector<Item>& items, const Uuid& id, double playhead) {
    const Item* item = findByID(items, id);
    return item && item->split(playhead - item->start).has_value();
}

} // namespace

ItemMenu::ItemMenu(editor::AppModel& model, TimelineItemKind kind, const Uuid& itemID, QWidget* parent)
    : QMenu(parent), model_(model), kind_(kind), itemID_(itemID) {
    setObjectName(objectNameOf(kind));
    // The split action is kept so its enabled state can be changed later.
    split_ = addAction(QStringLiteral("Split at Playhead"), this, &ItemMenu::split);
    addAction(QStringLiteral("Duplicate"), this, &ItemMenu::duplicate);
    addSeparator();
    addAction(removeTitle(kind), this, &ItemMenu::remove);
    // Updating on each show and once now means the enabled state is right both before the first
    // show and after the project changes.
    connect(this, &QMenu::aboutToShow, this, &ItemMenu::updateEntries);
    updateEntries();
}

// Actions are matched by their exact visible text, and the first match wins.
QAction* ItemMenu::entry(const QString& text) const {
    const QList<QAction*> entries = actions();
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&](const QAction* action) { return action->text() == text; });
    return found == entries.end() ? nullptr : *found;
}

bool ItemMenu::canSplit(editor::AppModel& model, TimelineItemKind kind, const Uuid& itemID) {
    // Splitting is refused outright while an export runs or media are loading, whatever the
    // playhead.
    if (model.exportState().isExporting() || model.status().isLoading()) return false;
    const FramblyProject& project = model.document().project();
    const double playhead = model.playback().playhead();
    switch (kind) {
    case TimelineItemKind::overlay:
        return splits(project.overlays, itemID, playhead);
    case TimelineItemKind::text:
        return splits(project.texts, itemID, playhead);
    case TimelineItemKind::audio:
        return splits(project.audioClips, itemID, playhead);
    }
    return false;
}

void ItemMenu::updateEntries() {
    split_->setEnabled(canSplit(model_, kind_, itemID_));
}

// The id is checked against the project before selecting, so the commands never act on a stale
// selection.
bool ItemMenu::selectItem() {
    const FramblyProject& project = model_.document().project();
    editor::Selection& selection = model_.selection();
    switch (kind_) {
    case TimelineItemKind::overlay:
        if (!findByID(project.overlays, itemID_)) return false;
        selection.selectOverlay(itemID_);
        return true;
    case TimelineItemKind::text:
        if (!findByID(project.texts, itemID_)) return false;
        selection.selectText(itemID_);
        return true;
    case TimelineItemKind::audio:
        if (!findByID(project.audioClips, itemID_)) return false;
        selection.selectAudio(itemID_);
        return true;
    }
    return false;
}

void ItemMenu::split() {
    if (selectItem()) editor::Cuts(model_).splitSelectionAtPlayhead();
}

void ItemMenu::duplicate() {
    if (selectItem()) editor::Arrangement(model_).duplicateSelection();
}

void ItemMenu::remove() {
    if (!selectItem()) return;
    // The remover is chosen per kind, because each kind has its own removal command for the
    // current selection.
    editor::Removal removal = editor::Removal(model_);
    switch (kind_) {
    case TimelineItemKind::overlay:
        removal.removeSelectedOverlay();
        break;
    case TimelineItemKind::text:
        removal.removeSelectedText();
        break;
    case TimelineItemKind::audio:
        removal.removeSelectedAudio();
        break;
    }
}

} // namespace norvo::ui
