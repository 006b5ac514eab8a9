#pragma once

#include <QBoxLayout>
#include <QWidget>

namespace norvo::ui {

// A row or stack on `parent` that puts its children edge to edge: no
// margins, no spacing.
template <class Layout> Layout* edgeToEdge(QWidget* parent) {
    auto* layout = new Layout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

} // namespace norvo::ui
