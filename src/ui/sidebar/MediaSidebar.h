#pragma once

#include <QWidget>

#include <memory>

class QLabel;
class QStackedWidget;
class QToolButton;
class QPushButton;

namespace norvo::editor {
class AppModel;
}

namespace norvo::ui {

class SceneList;
class SidebarCommands;

// The left column of the window: a header with "Scenes", their count and an
// add button; the scene list, or while the project has no scene an
// invitation to add media; a footer with the button that deletes the selected
// scenes. Everything it shows is read from the model; every action is a
// model command.
class MediaSidebar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int headerPadding = 16;
    static constexpr int footerPadding = 12;
    static constexpr int emptySpacing = 12;
    static constexpr int emptyPadding = 24;
    static constexpr int emptySymbolSize = 34;

    explicit MediaSidebar(editor::AppModel& model, QWidget* parent = nullptr);
    // With the commands its controls call.
    MediaSidebar(editor::AppModel& model, std::unique_ptr<SidebarCommands> commands,
                 QWidget* parent = nullptr);
    ~MediaSidebar() override;

    // Hidden while the project has no scene.
    QLabel* sceneCount() const { return count_; }
    QToolButton* addMediaButton() const { return addMedia_; }
    SceneList* sceneList() const { return list_; }
    // Shown in place of the list while the project has no scene.
    QWidget* emptyState() const { return empty_; }
    QPushButton* chooseMediaButton() const { return chooseMedia_; }
    QToolButton* deleteButton() const { return delete_; }

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildEmptyState();
    QWidget* buildFooter();
    void followScenes();
    void followSelection();
    void tintIcons();

    editor::AppModel& model_;
    std::unique_ptr<SidebarCommands> commands_;
    QLabel* headerSymbol_ = nullptr;
    QLabel* count_ = nullptr;
    QToolButton* addMedia_ = nullptr;
    QStackedWidget* content_ = nullptr;
    SceneList* list_ = nullptr;
    QWidget* empty_ = nullptr;
    QLabel* emptySymbol_ = nullptr;
    QPushButton* chooseMedia_ = nullptr;
    QToolButton* delete_ = nullptr;
};

} // namespace norvo::ui
