/*
 * Builds one row with a plain-text title leading and a widget trailing, kept apart by a fixed gap
 * and a stretch. Both constructors go through build(). Only the text constructor sets value_, so
 * setValueText changes nothing in a row with a control.
 */
#include "ui/widgets/ValueRow.h"

#include <QHBoxLayout>
#include <QLabel>

namespace norvo::ui {

void setSecondaryStyle(QWidget* widget) {
    widget->setForegroundRole(QPalette::PlaceholderText);
}

ValueRow::ValueRow(const QString& title, const QString& value, QWidget* parent) : QWidget(parent) {
    value_ = new QLabel(value);
    // Plain text, so a value holding markup is shown as typed.
    value_->setTextFormat(Qt::PlainText);
    setSecondaryStyle(value_);
    build(title, value_);
}

ValueRow::ValueRow(const QString& title, QWidget* content, QWidget* parent) : QWidget(parent) {
    build(title, content);
}

void ValueRow::build(const QString& title, QWidget* content) {
    title_ = new QLabel(title);
    title_->setTextFormat(Qt::PlainText);
    content_ = content;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(title_);
    row->addSpacing(spacing);
    // The stretch pushes the content to the trailing edge, and the fixed gap before it keeps the
    // two at least `spacing` apart when the row is narrow.
    row->addStretch(1);
    row->addWidget(content_);
}

void ValueRow::setValueText(const QString& value) {
    if (value_ != nullptr) value_->setText(value);
}

} // namespace norvo::ui
