#pragma once

#include <QWidget>

class QPushButton;
class QToolButton;

namespace norvo::editor {
class AppModel;
}

namespace norvo::ui {

// The Text tab while no text block is selected: a note that none is, and the
// ways to make one: "Add Text" for a plain block, and beside it a menu of
// blocks in each preset style and of the caption commands.
class TextEmptyState final : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* addMenuHelp = "Add a preset text style or import captions";
    // The chevron of the menu button, in points.
    static constexpr QSize chevronSize{22, 18};

    explicit TextEmptyState(editor::AppModel& model, QWidget* parent = nullptr);

    QPushButton* addTextButton() const { return addText_; }
    QToolButton* addMenuButton() const { return addMenu_; }

private:
    QPushButton* addText_ = nullptr;
    QToolButton* addMenu_ = nullptr;
};

} // namespace norvo::ui
