#pragma once

// moc parses in C++17 mode and fails on <compare>, which the identifiers' header
// reaches; <cstddef> first keeps it out of the parse.
#include <cstddef>

#include "core/values/Uuid.h"
#include "ui/timeline/ItemTrackCommands.h"

#include <QMenu>

namespace norvo::editor {
class AppModel;
}

namespace norvo::ui {

// The menu of an overlay's, a text block's or an audio clip's clip on the
// timeline: "Split at Playhead", "Duplicate" and "Remove Overlay", "Remove
// Text" or "Remove Audio". The split is enabled, as the project stands when
// the menu opens, only while no export runs, no media are loading and the
// playhead cuts the item into two pieces long enough to keep. Each entry
// selects the item alone (without moving the playhead) and acts on the
// selection; once the item is gone, the entries do nothing.
class ItemMenu final : public QMenu {
    Q_OBJECT
public:
    ItemMenu(editor::AppModel& model, TimelineItemKind kind, const Uuid& itemID, QWidget* parent = nullptr);

    TimelineItemKind kind() const { return kind_; }
    const Uuid& itemID() const { return itemID_; }
    // The entry titled `text`, null when the menu has none.
    QAction* entry(const QString& text) const;

    // Whether the playhead would split the item now.
    static bool canSplit(editor::AppModel& model, TimelineItemKind kind, const Uuid& itemID);

private:
    void updateEntries();
    // Selects the item; false when it is gone.
    bool selectItem();
    void split();
    void duplicate();
    void remove();

    editor::AppModel& model_;
    TimelineItemKind kind_;
    Uuid itemID_;
    QAction* split_;
};

} // namespace norvo::ui
