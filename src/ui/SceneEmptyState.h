#pragma once

#include <QWidget>

namespace norvo::ui {

// The Scene tab with no scene selected: a film symbol and "Select a scene",
// centred in the space the tab has.
class SceneEmptyState final : public QWidget {
    Q_OBJECT
public:
    explicit SceneEmptyState(QWidget* parent = nullptr);
};

} // namespace norvo::ui
