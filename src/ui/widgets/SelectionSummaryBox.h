#pragma once

#include "ui/widgets/SelectionSummary.h"

#include <QLabel>
#include <QWidget>

namespace norvo::ui {

// A label kept to one line: text that does not fit ends in an ellipsis, and
// line breaks show as spaces. `text()` stays whole.
class OneLineLabel final : public QLabel {
    Q_OBJECT
public:
    explicit OneLineLabel(QWidget* parent = nullptr);

    // The text as painted at the label's present width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The box under the inspector's tabs that names the selected element: a
// check mark in the accent colour beside the summary's title and its detail,
// in a rounded frame tinted with the accent colour. Assistive technology sees
// one element: its name is the title and the detail, its description the
// title.
class SelectionSummaryBox final : public QWidget {
    Q_OBJECT
public:
    static constexpr int iconSize = 20;

    explicit SelectionSummaryBox(QWidget* parent = nullptr);

    void setSummary(const SelectionSummary& summary);
    const SelectionSummary& summary() const { return summary_; }
    QLabel* titleLabel() const { return title_; }
    OneLineLabel* detailLabel() const { return detail_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QRectF frame() const;
    void paintIcon();

    SelectionSummary summary_;
    QLabel* icon_ = nullptr;
    QLabel* title_ = nullptr;
    OneLineLabel* detail_ = nullptr;
};

} // namespace norvo::ui
