#pragma once

#include <QWidget>

namespace norvo::ui {

// The card centred on the canvas while a preview builds and the player has
// nothing to show yet: a spinner over "Building preview…", padded 20 points,
// on a translucent rounded panel (radius 12). It lets the pointer through.
class BuildingPreviewCard final : public QWidget {
public:
    static constexpr int padding = 20;
    static constexpr int spacing = 12;
    static constexpr double cornerRadius = 12;

    explicit BuildingPreviewCard(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace norvo::ui
