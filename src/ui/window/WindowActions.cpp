/*
 * Builds the window's Delete, Copy, Cut and Paste actions and keeps their enabled states in step
 * with the model and the clipboard. Each triggered action first offers itself to the focused text
 * input through editFocusedText, and only when that declines does it reach WindowCommands for a
 * timeline edit. Delete's state is recomputed whenever a selection field, the inspector or the
 * export flag changes, Paste's whenever the clipboard changes, and both whenever focus moves. Both
 * are also computed once at the end of construction, so the actions start in the right state.
 */
#include "ui/window/WindowActions.h"

#include "editor/AppModel.h"
#include "editor/TimelineItemMimeType.h"
#include "editor/commands/queries/Predicates.h"
#include "ui/window/FocusedText.h"
#include "ui/window/WindowCommands.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMimeData>
#include <QWidget>

namespace norvo::ui {

namespace {
// Null clipboard data counts as holding no timeline items.
bool holdsTimelineItems(const QMimeData* data) {
    return data != nullptr && data->hasFormat(QLatin1String(editor::timelineItemMimeType));
}
} // namespace

// The actions are made in the initializer list, and makeAction reads window_, which is declared
// before them and so is already set.
WindowActions::WindowActions(const editor::AppModel& model, WindowCommands& commands, QWidget* window)
    : QObject(window), model_(model), commands_(commands), window_(window),
      delete_(makeAction("deleteAction", tr("Delete"), QKeySequence::Delete)),
      copy_(makeAction("copyAction", tr("Copy"), QKeySequence::Copy)),
      cut_(makeAction("cutAction", tr("Cut"), QKeySequence::Cut)),
      paste_(makeAction("pasteAction", tr("Paste"), QKeySequence::Paste)) {
    connect(delete_, &QAction::triggered, this, [this] {
        // True means the focused text input took the deletion, so the timeline selection is left
        // untouched.
        if (editFocusedText(TextEdit::remove)) return;
        if (editor::Predicates(model_).canDeleteSelection()) commands_.deleteSelection();
    });
    connect(copy_, &QAction::triggered, this, [this] { copy(false); });
    connect(cut_, &QAction::triggered, this, [this] { copy(true); });
    connect(paste_, &QAction::triggered, this, [this] { paste(); });

    const editor::Selection& selection = model_.selection();
    const auto refreshDelete = [this] { updateDelete(); };
    selection.selectedSceneIDs.observe(this, refreshDelete);
    selection.selectedOverlayID.observe(this, refreshDelete);
    selection.selectedTextID.observe(this, refreshDelete);
    selection.selectedAudioID.observe(this, refreshDelete);
    selection.inspector.observe(this, refreshDelete);
    model_.exportState().isExporting.observe(this, refreshDelete);
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] { updatePaste(); });
    // In a text input the actions edit its text, chosen from the menu too.
    connect(qApp, &QApplication::focusChanged, this, [this] {
        updateDelete();
        updatePaste();
    });
    updateDelete();
    updatePaste();
}

QAction* WindowActions::makeAction(const char* objectName, const QString& text,
                                   QKeySequence::StandardKey key) {
    auto* action = new QAction(text, this);
    action->setObjectName(QLatin1String(objectName));
    action->setShortcut(QKeySequence(key));
    // A window-wide shortcut also fires while a text input has focus, which is why every action
    // first tries editFocusedText.
    action->setShortcutContext(Qt::WindowShortcut);
    // Adding the action to the window keeps its shortcut live even when no menu shows it.
    window_->addAction(action);
    return action;
}

void WindowActions::updateDelete() {
    delete_->setEnabled(textInputHasFocus() || editor::Predicates(model_).canDeleteSelection());
}

void WindowActions::updatePaste() {
    paste_->setEnabled(textInputHasFocus() || holdsTimelineItems(QGuiApplication::clipboard()->mimeData()));
}

void WindowActions::copy(bool cut) {
    // Copy and Cut share this path, and the flag tells the provider to also delete what it copied.
    if (editFocusedText(cut ? TextEdit::cut : TextEdit::copy)) return;
    std::unique_ptr<QMimeData> data = commands_.timelineItemProvider(cut);
    // A null result leaves the clipboard as it was; otherwise release hands ownership of the data
    // to the clipboard.
    if (data) QGuiApplication::clipboard()->setMimeData(data.release());
}

void WindowActions::paste() {
    if (editFocusedText(TextEdit::paste)) return;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // Only the current clipboard data is passed, as a one-element list.
    if (holdsTimelineItems(data)) commands_.pasteTimelineItems({data});
}

} // namespace norvo::ui
