#pragma once

#include "ui/inspector/AdjustmentSlider.h"
#include "ui/inspector/AudioPeakMeter.h"
#include "ui/inspector/DisclosureGroup.h"
#include "ui/inspector/MissingMediaBanner.h"
#include "ui/inspector/RotationEditor.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/DoubleSlider.h"
#include "ui/widgets/ValueRow.h"

#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QStringList>
#include <QToolButton>

namespace norvo::ui::test {

// What one item of a panel is, for comparing the order of the items shown:
// "row <title>", "adjustment <title>", "meter", "banner <message>", "header <title>", "divider", "slider
// <name>", "rotation", "toggle <title>", "button <title>", "menu <title>", "text <text>", "icon", "group
// <title>" for a group that opens and closes, and the class name of anything else.
inline QString describeItem(QWidget* item) {
    if (auto* row = qobject_cast<ValueRow*>(item)) return "row " + row->titleLabel()->text();
    if (auto* adjustment = qobject_cast<AdjustmentSlider*>(item))
        return "adjustment " + adjustment->row()->titleLabel()->text();
    if (dynamic_cast<AudioPeakMeter*>(item) != nullptr) return "meter";
    if (auto* banner = qobject_cast<MissingMediaBanner*>(item))
        return "banner " + banner->messageLabel()->text();
    if (item->objectName() == "sectionHeader") return "header " + item->accessibleName();
    if (dynamic_cast<Divider*>(item) != nullptr) return "divider";
    if (auto* slider = qobject_cast<DoubleSlider*>(item)) return "slider " + slider->accessibleName();
    if (qobject_cast<RotationEditor*>(item) != nullptr) return "rotation";
    if (auto* box = qobject_cast<QCheckBox*>(item)) return "toggle " + box->text();
    if (auto* button = qobject_cast<QPushButton*>(item))
        return (button->menu() != nullptr ? "menu " : "button ") + button->text();
    if (auto* label = qobject_cast<QLabel*>(item))
        return label->text().isEmpty() ? "icon" : "text " + label->text();
    if (auto* group = qobject_cast<DisclosureGroup*>(item)) return "group " + group->accessibleName();
    return item->metaObject()->className();
}

void appendShownItems(const QLayout* layout, QStringList& items);

// The items `widget` shows, in order: plain widgets that only hold other items
// are looked into, and so is the content of an open group.
inline void appendShownItems(QWidget* widget, QStringList& items) {
    if (widget->isHidden()) return;
    if (auto* group = qobject_cast<DisclosureGroup*>(widget)) {
        items << describeItem(group);
        if (group->isExpanded()) appendShownItems(group->contentStack(), items);
        return;
    }
    const bool holdsItems = QString(widget->metaObject()->className()) == "QWidget" &&
                            widget->objectName() != "sectionHeader" && widget->layout() != nullptr;
    if (holdsItems)
        appendShownItems(widget->layout(), items);
    else
        items << describeItem(widget);
}

inline void appendShownItems(const QLayout* layout, QStringList& items) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* entry = layout->itemAt(i);
        if (QWidget* child = entry->widget())
            appendShownItems(child, items);
        else if (const QLayout* nested = entry->layout())
            appendShownItems(nested, items);
    }
}

inline QStringList shownItems(QWidget* panel) {
    QStringList items;
    appendShownItems(panel->layout(), items);
    return items;
}

} // namespace norvo::ui::test
