#pragma once

// moc parses in C++17 mode and fails on <compare>, which the identifiers' header
// reaches; <cstddef> first keeps it out of the parse.
#include <cstddef>

#include "core/values/Uuid.h"

#include <QMenu>

namespace norvo::editor {
class AppModel;
}

namespace norvo::ui {

// The menu of a scene's clip on the timeline. Its entries are enabled (and
// "Detach Audio" shown) as the project stands when the menu opens. Most
// entries first keep a selection that holds the scene, else select it alone,
// and act on the selection; the two trims act on this scene alone.
class SceneMenu final : public QMenu {
    Q_OBJECT
public:
    SceneMenu(editor::AppModel& model, const Uuid& sceneID, QWidget* parent = nullptr);

    const Uuid& sceneID() const { return sceneID_; }
    // The entry titled `text`, null when the menu has none.
    QAction* entry(const QString& text) const;

private:
    QAction* addEntry(const QString& text, void (SceneMenu::*run)());
    void updateEntries();

    void selectForMenu();
    void selectAlone();
    void split();
    void trimStart();
    void trimEnd();
    void duplicate();
    void replaceMedia();
    void copyAttributes();
    void pasteAttributes();
    void detachAudio();

    editor::AppModel& model_;
    Uuid sceneID_;
    QAction* split_;
    QAction* trimStart_;
    QAction* trimEnd_;
    QAction* pasteAttributes_;
    QAction* detachAudio_;
};

} // namespace norvo::ui
