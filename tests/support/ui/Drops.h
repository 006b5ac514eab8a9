#pragma once

#include <QList>
#include <QMimeData>
#include <QPoint>
#include <QUrl>

#include <memory>

class QWidget;

namespace norvo::testing {

// A drag of URLs (or of any data) over one widget, as the system delivers
// it: enter, moves, then a leave or a drop. Each step reports whether the
// widget accepted it.
class UrlDrag {
public:
    explicit UrlDrag(const QList<QUrl>& urls);
    explicit UrlDrag(std::unique_ptr<QMimeData> data);

    bool enter(QWidget* target, QPoint position, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    bool move(QPoint position, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void leave();
    bool drop(QPoint position, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    // Enters at `position` and drops there at once.
    bool dropOn(QWidget* target, QPoint position, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

private:
    std::unique_ptr<QMimeData> data_;
    QWidget* target_ = nullptr;
};

} // namespace norvo::testing
