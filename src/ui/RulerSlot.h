#pragma once

#include <QWidget>

namespace norvo::ui {

// Holds the ruler's place at the top of the timeline until the ruler view
// lands: a strip as wide as the tracks and 28 points high in the ruler's
// faint background.
class RulerSlot final : public QWidget {
public:
    explicit RulerSlot(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace norvo::ui
