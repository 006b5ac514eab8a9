#pragma once

#include <QWidget>

namespace norvo::ui {

// A one-point line between two regions: horizontal between rows, vertical
// between columns.
class Divider final : public QWidget {
public:
    explicit Divider(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace norvo::ui
