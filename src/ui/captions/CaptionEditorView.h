#pragma once

#include "ui/captions/CaptionEditorState.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QSplitter;
class QWidget;

namespace norvo::editor {
class AppModel;
}

namespace norvo::ui {

class ActivitySpinner;
class CaptionDetailPane;
class CaptionListPane;

// The caption editor: a sheet in which every caption of the project is
// edited at once, on a copy that reaches the project only when applied (one
// undo step): by Apply, by Done, which then closes, and before Generate
// Captions, Import SRT… and Export SRT…, which run only when the copy was
// taken. Cancel, Escape and the window's close button close it without
// applying, except while captions are being generated. Closing it pauses
// playback.
//
// From top to bottom: a header with "Done" (the default button), a toolbar
// with the spoken language and the caption job's buttons, the caption list
// beside the selected caption's detail, and a footer with the first broken
// caption rule, else the model's error with "Dismiss", else its status line,
// beside Cancel, Export SRT… and Apply.
class CaptionEditorView final : public QDialog {
    Q_OBJECT
public:
    static constexpr QSize minimumSheetSize{1040, 640};
    static constexpr QSize idealSheetSize{1080, 820};
    static constexpr int noteWidth = 470;

    explicit CaptionEditorView(editor::AppModel& model, QWidget* parent = nullptr);

    CaptionEditorState& state() { return state_; }
    CaptionListPane* listPane() const { return list_; }
    CaptionDetailPane* detailPane() const { return detail_; }
    QSplitter* splitView() const { return split_; }
    QComboBox* languagePicker() const { return language_; }
    QLabel* recognitionNote() const { return note_; }
    QLabel* footerMessage() const { return message_; }
    QPushButton* button(const QString& title) const;

    // Escape and the close button: as Cancel, and refused while it is off.
    void reject() override;
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* header();
    QWidget* toolbar();
    QWidget* footer();
    QPushButton* makeButton(const QString& title, const QString& name);
    void refreshLanguages();
    void refresh();
    void finish(int result);
    // Applies the copy, then runs `then` when it was taken.
    void applyThen(const std::function<void()>& then);

    editor::AppModel& model_;
    CaptionEditorState state_;
    bool wasShown_ = false;
    CaptionListPane* list_ = nullptr;
    CaptionDetailPane* detail_ = nullptr;
    QSplitter* split_ = nullptr;
    QComboBox* language_ = nullptr;
    QLabel* note_ = nullptr;
    QLabel* messageIcon_ = nullptr;
    QLabel* message_ = nullptr;
    ActivitySpinner* spinner_ = nullptr;
    QPushButton* done_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* apply_ = nullptr;
    QPushButton* generate_ = nullptr;
    QPushButton* import_ = nullptr;
    QPushButton* export_ = nullptr;
    QPushButton* cancelGeneration_ = nullptr;
    QPushButton* dismiss_ = nullptr;
};

} // namespace norvo::ui
