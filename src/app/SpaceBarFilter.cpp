#include "app/SpaceBarFilter.h"

#include "editor/AppModel.h"
#include "editor/commands/playback/Transport.h"
#include "ui/widgets/TypingTargets.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace norvo::app {

SpaceBarFilter::SpaceBarFilter(editor::AppModel& model, QObject* parent) : QObject(parent), model_(model) {}

bool SpaceBarFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    // A key press the receiver leaves travels up to its parents, and each
    // step passes through here; a text input accepts its spaces on the way.
    auto* target = qobject_cast<QWidget*>(watched);
    if (target == nullptr) return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (key.key() != Qt::Key_Space && key.text() != QLatin1String(" ")) return false;
    if (ui::takesTypedText(target) || ui::takesTypedText(QApplication::focusWidget())) return false;
    const QObject* editorWindow = model_.editorWindow();
    if (editorWindow != nullptr && target->window() != editorWindow) return false;
    if (key.modifiers() != Qt::NoModifier || ui::isCapsLockOn(key)) return false;

    editor::Transport(model_).togglePlayback();
    return true;
}

} // namespace norvo::app
