#pragma once

#include "editor/ports/Alerts.h"

#include <QPointer>
#include <QWidget>

namespace norvo::app {

// Modal alerts over `parent`: a message box, or a small dialog when the alert
// asks for a line of text. Return presses the first button; Escape and the
// close button give the alert's escape answer, and do nothing when it has
// none. Their texts are bounded, so that they fit the screen whatever they
// quote.
class DesktopAlerts final : public editor::Alerts {
public:
    explicit DesktopAlerts(QWidget* parent = nullptr) : parent_(parent) {}

    // Opens later dialogs over `window` (the main window, once it exists).
    void setParentWindow(QWidget* window) { parent_ = window; }

    editor::AlertResponse run(const editor::AlertRequest& request) override;

private:
    editor::AlertResponse runWithTextField(const editor::AlertRequest& request);

    QPointer<QWidget> parent_;
};

} // namespace norvo::app
