#pragma once

#include <QWidget>

namespace norvo::ui {

// The outline drawn over the whole window while files hover over it: a
// rounded rectangle (radius 12) inset 8 points from every edge, stroked 3
// points wide inside its edge in the accent colour. It covers its parent and
// lets every mouse event through.
class DropHighlight final : public QWidget {
public:
    static constexpr double inset = 8;
    static constexpr double cornerRadius = 12;
    static constexpr double lineWidth = 3;

    explicit DropHighlight(QWidget* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

} // namespace norvo::ui
