/*
 * Stacks the transport bar, a divider and the timeline view, with the view taking all the stretch.
 * The height set from outside drives sizeHint, and the minimum height follows it up to
 * `tallestMinimumHeight`.
 */
#include "ui/timeline/TimelinePane.h"

#include "ui/timeline/TimelineView.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/EdgeToEdge.h"

#include <algorithm>
#include <cmath>

namespace norvo::ui {

TimelinePane::TimelinePane(editor::AppModel& model, ContentViewState& state, QWidget* parent)
    : QWidget(parent), transport_(new TransportBar(model, state)), timeline_(new TimelineView(model, state)) {
    setObjectName(QStringLiteral("timelinePane"));
    auto* layout = edgeToEdge<QVBoxLayout>(this);
    layout->addWidget(transport_);
    layout->addWidget(new Divider(Qt::Horizontal));
    layout->addWidget(timeline_, 1);
}

void TimelinePane::setPreferredHeight(double height) {
    // Whole points, within any height a screen can show.
    const double bounded = std::isfinite(height) ? std::clamp(std::ceil(height), 0.0, 100000.0) : 0.0;
    const int points = static_cast<int>(bounded);
    // An unchanged height skips the minimum-height and geometry updates.
    if (points == preferredHeight_) return;
    preferredHeight_ = points;
    setMinimumHeight(std::min(points, tallestMinimumHeight));
    updateGeometry();
}

QSize TimelinePane::sizeHint() const {
    // Only the height is set here; the width is the one QWidget proposes.
    return {QWidget::sizeHint().width(), preferredHeight_};
}

} // namespace norvo::ui
