#pragma once

#include "ui/widgets/Binding.h"

#include <QCoreApplication>
#include <QTimer>

namespace norvo::ui {

// Ends an edit of `binding` once the event loop is back, outside whatever
// runs now: a control that goes away (or is handed another element) in the
// middle of an edit may be doing so inside a notification of the commit
// point, which must not be entered again from there. The end is tied to the
// model's signals it reads, so it is dropped if the model goes first.
template <class T> void endLater(const Binding<T>& binding) {
    const QObject* context = binding.sources().empty()
                                 ? static_cast<const QObject*>(QCoreApplication::instance())
                                 : binding.sources().front();
    QTimer::singleShot(0, context, [binding] { binding.end(); });
}

} // namespace norvo::ui
