#pragma once

#include "ui/Binding.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace norvo::ui {

// Ends an edit of `binding` once the event loop is back, outside whatever
// runs now: a control that goes away (or is handed another element) in the
// middle of an edit may be doing so inside a notification of the commit
// point, which must not be entered again from there.
template <class T> void endLater(const Binding<T>& binding) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [binding] { binding.end(); }, Qt::QueuedConnection);
}

} // namespace norvo::ui
