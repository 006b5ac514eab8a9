#pragma once

#include <QAction>
#include <QLayout>
#include <QMenu>
#include <QStringList>
#include <QWidget>

namespace norvo::ui::test {

// The titles of a menu's items as it shows them when it opens, "—" for a
// divider and "title ›" for a submenu.
inline QStringList titles(QMenu* menu) {
    QMetaObject::invokeMethod(menu, "aboutToShow");
    QStringList items;
    for (QAction* action : menu->actions())
        items << (action->isSeparator()       ? QStringLiteral("—")
                  : action->menu() != nullptr ? action->text() + " ›"
                                              : action->text());
    return items;
}

// The item titled `title` of a menu as it shows it when it opens.
inline QAction* item(QMenu* menu, const QString& title) {
    QMetaObject::invokeMethod(menu, "aboutToShow");
    for (QAction* action : menu->actions())
        if (action->text() == title) return action;
    return nullptr;
}

// The shown children of a panel's stack, top to bottom, each as `describe`
// tells what it is.
template <class Describe> QStringList panelItems(const QWidget* panel, Describe describe) {
    QStringList items;
    for (int i = 0; i < panel->layout()->count(); ++i)
        if (QWidget* child = panel->layout()->itemAt(i)->widget(); child != nullptr && !child->isHidden())
            items << describe(child);
    return items;
}

} // namespace norvo::ui::test
