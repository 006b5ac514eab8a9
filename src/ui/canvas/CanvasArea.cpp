/*
 * Switches the editor's middle column between the empty state and the canvas view, with the status
 * strip always below both. A stacked layout holds the two pages; an observer on the project picks
 * the page again on each project change, and the constructor makes the same choice once, so the
 * first page is right before any change arrives.
 */
#include "ui/canvas/CanvasArea.h"

#include "editor/AppModel.h"
#include "ui/canvas/CanvasEmptyState.h"
#include "ui/canvas/CanvasView.h"
#include "ui/canvas/StatusStrip.h"
#include "ui/widgets/EdgeToEdge.h"

#include <QStackedLayout>

namespace norvo::ui {

CanvasArea::CanvasArea(editor::AppModel& model, ContentViewState& state, QWidget* parent)
    : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("editor"));
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    auto* column = edgeToEdge<QVBoxLayout>(this);
    pages_ = new QStackedLayout;
    pages_->addWidget(emptyState_ = new CanvasEmptyState);
    pages_->addWidget(canvas_ = new CanvasView(model_, state));
    // Stretch 1 gives the pages all spare height; the strip keeps its own.
    column->addLayout(pages_, 1);
    column->addWidget(statusStrip_ = new StatusStrip(model_));
    model_.document().project.observe(this, [this] { followProject(); });
    followProject();
}

bool CanvasArea::showsCanvas() const {
    return pages_->currentWidget() == canvas_;
}

// Texts and sounds alone do not make a canvas.
void CanvasArea::followProject() {
    pages_->setCurrentWidget(model_.document().project().scenes.empty() ? static_cast<QWidget*>(emptyState_)
                                                                        : canvas_);
}

} // namespace norvo::ui
