/*
 * Gives QSplitter a custom handle: QSplitter calls createHandle for each handle it needs, and the
 * returned LineHandle fills its grip with the window colour and draws a one-pixel line in the Mid
 * colour across its middle.
 */
#include "ui/window/PaneSplitter.h"

#include <QPainter>
#include <QSplitterHandle>

namespace norvo::ui {

namespace {

constexpr int gripThickness = 5;

class LineHandle final : public QSplitterHandle {
public:
    using QSplitterHandle::QSplitterHandle;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Window));
        // A vertical splitter stacks panes, so the handle is a horizontal strip; a 5-high grip
        // puts the line on row 2.
        const QRect line = orientation() == Qt::Vertical ? QRect(0, height() / 2, width(), 1)
                                                         : QRect(width() / 2, 0, 1, height());
        painter.fillRect(line, palette().color(QPalette::Mid));
    }
};

} // namespace

PaneSplitter::PaneSplitter(Qt::Orientation orientation, QWidget* parent) : QSplitter(orientation, parent) {
    // The 5-point grip is also the handle width ContentView uses in its height sums.
    setHandleWidth(gripThickness);
}

QSplitterHandle* PaneSplitter::createHandle() {
    return new LineHandle(orientation(), this);
}

} // namespace norvo::ui
