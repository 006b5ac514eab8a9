#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace norvo::ui {

// An inspector tab with nothing selected: a symbol, a title, an optional note
// and, unless its title is empty, one button that offers to add something,
// centred in the panel area.
class PanelEmptyState final : public QWidget {
    Q_OBJECT
public:
    struct Content {
        QString iconName;
        QString title;
        QString note;        // none when empty
        QString buttonTitle; // no button when empty
    };

    PanelEmptyState(const Content& content, std::function<void()> action = {}, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return title_; }
    // The note; null when there is none.
    QLabel* noteLabel() const { return note_; }
    // The button; null when there is none.
    QPushButton* button() const { return button_; }

private:
    QLabel* title_ = nullptr;
    QLabel* note_ = nullptr;
    QPushButton* button_ = nullptr;
};

} // namespace norvo::ui
