#pragma once

#include <QAccessible>
#include <QAccessibleWidget>

namespace norvo::ui {

namespace detail {

template <class Widget, QAccessible::Role role>
QAccessibleInterface* accessibleWithRole(const QString&, QObject* object) {
    if (auto* widget = dynamic_cast<Widget*>(object)) return new QAccessibleWidget(widget, role);
    return nullptr;
}

} // namespace detail

// Makes assistive technology see every `Widget` in `role`, whatever its Qt
// base class would say; call it from the widget's constructor.
template <class Widget, QAccessible::Role role> void presentAccessibleRole() {
    static const bool installed =
        (QAccessible::installFactory(&detail::accessibleWithRole<Widget, role>), true);
    (void)installed;
}

} // namespace norvo::ui
