#pragma once

#include "editor/model/Status.h"
#include "ui/window/WindowTitles.h"

#include <QObject>
#include <QPointer>

class QMessageBox;
class QWidget;

namespace norvo::ui {

// The window's error alert, titled with the application's name: shown while
// the model holds an error message, with that message as its text (bounded,
// so that the alert fits the screen whatever the message quotes; a newer
// message replaces the text of the alert already shown) and one button, "OK".
// Closing it in any way clears the message. It opens without a local event
// loop, window-modal over `window`. While `heldBack` is true (a sheet that
// shows the message itself is open) no alert opens; a message still there
// when it turns false opens the alert then.
class ErrorAlert final : public QObject {
    Q_OBJECT
public:
    static constexpr const char* title = applicationName;

    ErrorAlert(editor::Status& status, const editor::Observed<bool>& heldBack, QWidget* window);
    ~ErrorAlert() override;

    // The alert while it is shown, else null.
    QMessageBox* shownAlert() const;

private:
    void follow();

    editor::Status& status_;
    const editor::Observed<bool>& heldBack_;
    QWidget* window_;
    QPointer<QMessageBox> box_;
};

} // namespace norvo::ui
