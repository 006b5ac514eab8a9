#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace norvo::ui {

// Gives a label or other text the dimmer colour of secondary text.
void setSecondaryStyle(QWidget* widget);

// One row of an inspector panel: a title on the leading side and, pushed to
// the trailing side at least 12 points away, either a value in secondary text
// or a control.
class ValueRow final : public QWidget {
    Q_OBJECT
public:
    static constexpr int spacing = 12;

    // A title and a value text.
    ValueRow(const QString& title, const QString& value, QWidget* parent = nullptr);
    // A title and a control, which the row takes over.
    ValueRow(const QString& title, QWidget* content, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return title_; }
    // The value text; null in a row with a control.
    QLabel* valueLabel() const { return value_; }
    // The control, or the value text.
    QWidget* content() const { return content_; }
    void setValueText(const QString& value);

private:
    void build(const QString& title, QWidget* content);

    QLabel* title_ = nullptr;
    QLabel* value_ = nullptr;
    QWidget* content_ = nullptr;
};

} // namespace norvo::ui
