#pragma once

#include "ui/inspector/InspectorLayout.h"

#include <QVBoxLayout>
#include <QWidget>

namespace norvo::ui {

// A block of a panel's rows that shows and hides as one, its rows `spacing`
// apart (as the scene panels space theirs unless told); `stack` receives the
// block's stack.
inline QWidget* rowGroup(QVBoxLayout*& stack, int spacing = InspectorLayout::scenePanelSpacing) {
    auto* group = new QWidget;
    stack = new QVBoxLayout(group);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(spacing);
    return group;
}

} // namespace norvo::ui
