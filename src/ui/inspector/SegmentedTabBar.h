#pragma once

#include <QTabBar>

namespace norvo::ui {

// A tab bar drawn as one row of equal segments that together fill its width,
// the chosen one raised: every tab stays visible however narrow the bar is,
// with titles that do not fit ending in an ellipsis.
class SegmentedTabBar final : public QTabBar {
    Q_OBJECT
public:
    explicit SegmentedTabBar(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    int segmentHeight() const;
};

} // namespace norvo::ui
