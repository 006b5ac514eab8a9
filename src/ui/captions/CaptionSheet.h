#pragma once

#include <QObject>
#include <QPointer>

class QDialog;
class QWidget;

namespace norvo::editor {
class AppModel;
}

namespace norvo::ui {

// Presents the caption editor as a window-modal sheet over `window` while the
// model asks for it; closing the sheet in any way clears the request, and
// clearing the request closes the sheet.
class CaptionSheet final : public QObject {
    Q_OBJECT
public:
    CaptionSheet(editor::AppModel& model, QWidget* window);

    // The sheet while it is shown, else null.
    QDialog* shownSheet() const;

private:
    void follow();
    QDialog* makeEditor();

    editor::AppModel& model_;
    QWidget* window_;
    QPointer<QDialog> sheet_;
};

} // namespace norvo::ui
