#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QToolButton;

namespace norvo::ui {

// The header row over one timeline track: the track's title with its icon,
// 88 points wide, then 7 points on, the track's "+" button (22 × 18) whose
// tooltip and accessible name are its help text.
class TrackHeader final : public QWidget {
public:
    static constexpr int titleWidth = 88;
    static constexpr int spacing = 7;
    static constexpr int buttonWidth = 22;
    static constexpr int buttonHeight = 18;

    // `icon` names an icon of the bundled set; `add` runs on a click of "+".
    TrackHeader(const QString& title, const QString& icon, const QString& help, std::function<void()> add,
                QWidget* parent = nullptr);

    const QString& title() const { return title_; }
    QToolButton* addButton() const { return addButton_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void tintIcons();
    QFont titleFont() const;

    QString title_;
    QString icon_;
    QToolButton* addButton_;
};

} // namespace norvo::ui
