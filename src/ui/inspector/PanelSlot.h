#pragma once

#include "editor/model/Observed.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QVBoxLayout;

namespace norvo::ui {

// Holds one inspector panel, built once per tab, element and structure.
//
// `key` names what the panel is built for (the tab, the element's identifier
// and whatever decides which rows exist); whenever one of `sources` changes
// and the key differs from the one the panel was built for, a new panel
// replaces it. Otherwise the panel stays as it is and its controls refresh
// themselves, so a control the user holds (a slider in a drag, a focused
// field) is neither recreated nor written. The replaced panel is hidden at
// once, which ends an edit it holds, and destroyed once the event loop is
// back, outside the notification that replaced it.
class PanelSlot final : public QWidget {
    Q_OBJECT
public:
    using Key = std::function<QString()>;
    using Build = std::function<QWidget*()>;

    PanelSlot(Key key, Build build, const std::vector<const editor::ChangeSignal*>& sources,
              QWidget* parent = nullptr);

    QWidget* panel() const { return panel_; }
    // Builds the panel again if its key changed.
    void follow();

private:
    void rebuild();

    Key key_;
    Build build_;
    QString builtFor_;
    QWidget* panel_ = nullptr;
    QVBoxLayout* layout_ = nullptr;
};

} // namespace norvo::ui
