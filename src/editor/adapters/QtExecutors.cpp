#include "editor/adapters/QtExecutors.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>

namespace norvo::editor {

void GuiThreadExecutor::post(Task task) {
    if (auto* application = QCoreApplication::instance())
        QMetaObject::invokeMethod(application, std::move(task), Qt::QueuedConnection);
}

void ThreadPoolExecutor::post(Task task) {
    QThreadPool::globalInstance()->start(std::move(task));
}

} // namespace norvo::editor
