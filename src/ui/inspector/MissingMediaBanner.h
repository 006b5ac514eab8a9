#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

namespace norvo::editor {
class AppModel;
}

namespace norvo::ui {

// The warning of a panel whose element's file is gone: the message beside an
// orange warning sign, and under it "Relink Missing Media…", which searches a
// folder for every missing file of the project.
class MissingMediaBanner final : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* relinkTitle = "Relink Missing Media…";

    MissingMediaBanner(const QString& message, editor::AppModel& model, QWidget* parent = nullptr);

    QLabel* messageLabel() const { return message_; }
    QPushButton* relinkButton() const { return relink_; }

private:
    QLabel* message_ = nullptr;
    QPushButton* relink_ = nullptr;
};

} // namespace norvo::ui
