#pragma once

#include <QSplitter>

namespace norvo::ui {

// A splitter whose divider shows as a one-point line like the window's other
// dividers, in a grip a few points tall.
class PaneSplitter final : public QSplitter {
public:
    explicit PaneSplitter(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    QSplitterHandle* createHandle() override;
};

} // namespace norvo::ui
