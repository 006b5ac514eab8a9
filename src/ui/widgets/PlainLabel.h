#pragma once

#include <QLabel>
#include <QString>

namespace norvo::ui {

// A label that shows `text` as it is, never as rich text.
inline QLabel* plainLabel(const QString& text = {}) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace norvo::ui
