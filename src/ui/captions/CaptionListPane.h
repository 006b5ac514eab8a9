#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace norvo::ui {

class CaptionEditorState;

// The caption editor's left-hand pane: the search field, the captions that
// pass the search in start order (each row its time range over its words),
// and a bar with Add, Remove and the count of all captions. Picking a row
// selects its caption; the search never changes the selection.
class CaptionListPane final : public QWidget {
    Q_OBJECT
public:
    static constexpr int inset = 12;
    static constexpr int partSpacing = 8;
    // Item data: the caption's identifier and the row's time range text.
    static constexpr int idRole = Qt::UserRole;
    static constexpr int rangeRole = Qt::UserRole + 1;

    explicit CaptionListPane(CaptionEditorState& state, QWidget* parent = nullptr);

    QLineEdit* searchField() const { return search_; }
    QListWidget* list() const { return list_; }
    QLabel* placeholder() const { return placeholder_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* removeButton() const { return remove_; }
    QLabel* countLabel() const { return count_; }

    // The time range of a row in `locale`: "1.50 – 3.25 s".
    static QString rangeText(double start, double duration, const QLocale& locale);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refreshRows();
    void refreshSelection();
    void picked();
    void placePlaceholder();

    CaptionEditorState& state_;
    QLineEdit* search_;
    QListWidget* list_;
    QLabel* placeholder_;
    QPushButton* add_;
    QPushButton* remove_;
    QLabel* count_;
};

} // namespace norvo::ui
