#pragma once

#include "core/values/Enumeration.h"
#include "ui/widgets/Binding.h"
#include "ui/widgets/EnumText.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QSignalBlocker>

#include <algorithm>
#include <vector>

namespace norvo::ui {

// Attaches a plain control of a panel to a binding, by the panels' refresh
// rule: the user's change is one whole change of the binding, and the control
// shows the stored value again whenever the binding's sources change, with
// its signals blocked, so that a refresh never writes back.

// A check box or checkable button.
inline void bindToggle(QAbstractButton* toggle, Binding<bool> binding) {
    toggle->setCheckable(true);
    const auto refresh = [toggle, binding] {
        const QSignalBlocker blocker(toggle);
        toggle->setChecked(binding.get());
    };
    refresh();
    QObject::connect(toggle, &QAbstractButton::clicked, toggle,
                     [binding](bool checked) { binding.set(checked); });
    for (const editor::ChangeSignal* source : binding.sources())
        QObject::connect(source, &editor::ChangeSignal::changed, toggle, refresh);
}

// A picker whose items stand for `values`, in that order. A stored value that
// is not among them shows no item.
template <class T> void bindChoice(QComboBox* picker, Binding<T> binding, std::vector<T> values) {
    const auto refresh = [picker, binding, values] {
        const QSignalBlocker blocker(picker);
        const auto found = std::find(values.begin(), values.end(), binding.get());
        picker->setCurrentIndex(found == values.end() ? -1 : static_cast<int>(found - values.begin()));
    };
    refresh();
    QObject::connect(picker, &QComboBox::activated, picker, [binding, values](int index) {
        if (index >= 0 && index < static_cast<int>(values.size()))
            binding.set(values[static_cast<std::size_t>(index)]);
    });
    for (const editor::ChangeSignal* source : binding.sources())
        QObject::connect(source, &editor::ChangeSignal::changed, picker, refresh);
}

// A picker of every case of `E` in declaration order, under their display
// names, attached to `binding`.
template <StoredEnum E> QComboBox* casePicker(const QString& title, Binding<E> binding) {
    auto* picker = new QComboBox;
    picker->setAccessibleName(title);
    std::vector<E> values;
    for (const E value : allCases<E>()) {
        picker->addItem(displayText(value));
        values.push_back(value);
    }
    bindChoice(picker, std::move(binding), std::move(values));
    return picker;
}

} // namespace norvo::ui
