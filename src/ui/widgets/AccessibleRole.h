#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QString>
#include <QStringList>

namespace norvo::ui {

namespace detail {

template <class Widget, QAccessible::Role role>
QAccessibleInterface* accessibleWithRole(const QString&, QObject* object) {
    if (auto* widget = dynamic_cast<Widget*>(object)) return new QAccessibleWidget(widget, role);
    return nullptr;
}

// A button with one named action that calls a member of its widget, seen as
// one element whatever the widget holds.
template <class Widget> class ButtonWithAction final : public QAccessibleWidget {
public:
    using Action = void (Widget::*)();

    ButtonWithAction(Widget* widget, const QString& name, Action action)
        : QAccessibleWidget(widget, QAccessible::Button), name_(name), action_(action) {}

    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QStringList actionNames() const override { return {name_}; }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    void doAction(const QString& name) override {
        if (name == name_) (static_cast<Widget*>(widget())->*action_)();
    }

    // The action of every `Widget`, set once.
    static inline QString actionName;
    static inline Action actionMember = nullptr;

    static QAccessibleInterface* factory(const QString&, QObject* object) {
        if (auto* widget = dynamic_cast<Widget*>(object))
            return new ButtonWithAction(widget, actionName, actionMember);
        return nullptr;
    }

private:
    QString name_;
    Action action_;
};

} // namespace detail

// Makes assistive technology see every `Widget` in `role`, whatever its Qt
// base class would say; call it from the widget's constructor.
template <class Widget, QAccessible::Role role> void presentAccessibleRole() {
    static const bool installed =
        (QAccessible::installFactory(&detail::accessibleWithRole<Widget, role>), true);
    (void)installed;
}

// Makes assistive technology see every `Widget` as one button whose action
// `name` calls `action` on it; call it from the widget's constructor.
template <class Widget> void presentAccessibleButton(const QString& name, void (Widget::*action)()) {
    using Button = detail::ButtonWithAction<Widget>;
    static const bool installed = (Button::actionName = name, Button::actionMember = action,
                                   QAccessible::installFactory(&Button::factory), true);
    (void)installed;
}

} // namespace norvo::ui
