#pragma once

#include <QWidget>

class QLabel;

namespace norvo::ui {

// What the canvas area shows while the project has no scenes: a play symbol,
// "Start your video" and a line on how to begin, centred.
class CanvasEmptyState final : public QWidget {
public:
    static constexpr int spacing = 12;
    static constexpr int padding = 24;
    static constexpr int symbolSize = 42;

    explicit CanvasEmptyState(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void drawSymbol();

    QLabel* symbol_ = nullptr;
};

} // namespace norvo::ui
