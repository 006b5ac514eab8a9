/*
 * Puts a nearly invisible "ready" label into the content while the model is UI testing and the
 * status says ready. follow runs on each change of readiness and once at construction, creating
 * the label on the first ready state and deleting it when readiness ends.
 */
#include "ui/window/UITestMarker.h"

#include "editor/AppModel.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>

namespace norvo::ui {

UITestMarker::UITestMarker(const editor::AppModel& model, QWidget* content)
    : QObject(content), model_(model), content_(content) {
    model_.status().uiTestingReady.observe(this, [this] { follow(); });
    follow();
}

void UITestMarker::follow() {
    const bool shows = model_.isUITesting() && model_.status().uiTestingReady();
    if (!shows) {
        delete label_;
        return;
    }
    // Already shown: nothing more to do, so the label exists once.
    if (label_) return;
    label_ = new QLabel(QStringLiteral("ready"), content_);
    label_->setObjectName(QStringLiteral("ui-test-state"));
    label_->setAccessibleName(QStringLiteral("ready"));
    // A 1 × 1 label in the top-left corner that lets mouse events through.
    label_->setGeometry(0, 0, 1, 1);
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* opacity = new QGraphicsOpacityEffect(label_);
    // Opacity just above zero keeps the label shown while hardly visible.
    opacity->setOpacity(0.001);
    label_->setGraphicsEffect(opacity);
    label_->show();
    // Raised above the content's other children.
    label_->raise();
}

} // namespace norvo::ui
