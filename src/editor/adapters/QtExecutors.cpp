/*
 * Queues each task on the event loop of the QCoreApplication instance, to run later on its thread.
 */
#include "editor/adapters/QtExecutors.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace norvo::editor {

void GuiThreadExecutor::post(Task task) {
    if (auto* application = QCoreApplication::instance())
        QMetaObject::invokeMethod(application, std::move(task), Qt::QueuedConnection);
}

} // namespace norvo::editor
