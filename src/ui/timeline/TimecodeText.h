#pragma once

#include <QString>
#include <QWidget>

namespace norvo::ui {

// The transport's reading of the playhead, "1:05 / 3:20", in monospaced
// callout text of the secondary colour. Its accessible value is the playhead
// in seconds with three fraction digits in the widget's locale, grouping
// included ("65.250", "1,234.500"): kept as the accessible description and
// as the property "accessibilityValue".
//
// A new time only repaints the text: the widget asks for a new size only
// when the text outgrows the one it has, so the pane around it is not laid
// out again as the playhead moves.
class TimecodeText final : public QWidget {
public:
    explicit TimecodeText(QWidget* parent = nullptr);

    void setTime(double playhead, double duration);

    const QString& text() const { return text_; }
    // The accessible value: the playhead in seconds.
    QString accessibilityValue() const { return property("accessibilityValue").toString(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QFont textFont() const;
    int textWidth() const;
    void refresh();

    QString text_;
    double playhead_ = 0;
    double duration_ = 0;
    int width_ = 0;
};

} // namespace norvo::ui
