#pragma once

#include <QLabel>
#include <QStringList>

namespace norvo::ui {

// Plain text on at most a few lines, as wide as its place: the text wraps at
// word boundaries and, where one word is wider than the place (a long file
// name), anywhere; the last line ends in an ellipsis when more would follow.
class LineLimitedLabel final : public QLabel {
    Q_OBJECT
public:
    explicit LineLimitedLabel(int maximumLines, QWidget* parent = nullptr);

    // The lines shown at `width` points.
    QStringList shownLines(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int maximumLines_;
};

} // namespace norvo::ui
