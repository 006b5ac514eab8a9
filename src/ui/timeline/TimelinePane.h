#pragma once

#include "ui/timeline/TransportBar.h"

#include <QWidget>

namespace norvo::editor {
class AppModel;
}

namespace norvo::ui {

class TimelineView;
struct ContentViewState;

// The bottom pane of the main window once the project has a scene: the
// transport bar over the timeline. It asks for the height that shows every
// lane of the project and will not shrink below that height or 520 points,
// whichever is smaller.
class TimelinePane final : public QWidget {
    Q_OBJECT
public:
    static constexpr int transportHeight = TransportBar::barHeight;
    // The pane may be made smaller than its preferred height down to this:
    // the transport bar, the ruler and the scene track.
    static constexpr int tallestMinimumHeight = 240;

    TimelinePane(editor::AppModel& model, ContentViewState& state, QWidget* parent = nullptr);

    TransportBar* transport() const { return transport_; }
    TimelineView* timeline() const { return timeline_; }

    // The height the project's lanes need (whole points, rounded up).
    void setPreferredHeight(double height);
    int preferredHeight() const { return preferredHeight_; }

    QSize sizeHint() const override;

private:
    TransportBar* transport_;
    TimelineView* timeline_;
    int preferredHeight_ = 0;
};

} // namespace norvo::ui
