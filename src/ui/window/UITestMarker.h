#pragma once

#include <QLabel>
#include <QObject>
#include <QPointer>

namespace norvo::editor {
class AppModel;
}

namespace norvo::ui {

// Tells automated UI tests that the fixture project is ready: while the
// process runs the UI tests and the model says so, a nearly invisible
// one-point label "ready" named "ui-test-state" sits at the top-left corner
// of `content`; clicks pass through it. It does not exist otherwise.
class UITestMarker final : public QObject {
    Q_OBJECT
public:
    UITestMarker(const editor::AppModel& model, QWidget* content);

    QLabel* label() const { return label_; }

private:
    void follow();

    const editor::AppModel& model_;
    QWidget* content_;
    QPointer<QLabel> label_;
};

} // namespace norvo::ui
