#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLocale;
class QPushButton;

namespace norvo::editor {
class AppModel;
}

namespace norvo::ui {

class DoubleSlider;
class RotationEditor;
class ValueRow;

// The Scene tab with two or more scenes selected: framing, scale, rotation,
// flips, a colour look and the incoming transition of all of them at once,
// then resetting their framing, duplicating and removing them. Every control
// shows the primary selected scene and writes every selected scene, one undo
// step per change (a scale drag is one). Without a primary scene only the
// header, its note, "Reset Framing" and the footer show.
class MultiScenePanel final : public QWidget {
    Q_OBJECT
public:
    explicit MultiScenePanel(editor::AppModel& model, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return title_; }
    // The rows that need a primary scene.
    QWidget* primaryRows() const { return primaryRows_; }
    QComboBox* framingPicker() const { return framing_; }
    ValueRow* scaleRow() const { return scaleRow_; }
    DoubleSlider* scaleSlider() const { return scale_; }
    RotationEditor* rotationEditor() const { return rotation_; }
    QCheckBox* flipHorizontalToggle() const { return flipHorizontal_; }
    QCheckBox* flipVerticalToggle() const { return flipVertical_; }
    QPushButton* colorPresetButton() const { return colorPreset_; }
    QComboBox* transitionPicker() const { return transition_; }
    QPushButton* resetFramingButton() const { return resetFraming_; }
    QPushButton* duplicateButton() const { return duplicate_; }
    QPushButton* removeButton() const { return remove_; }

    // "N Scenes" and "Remove N Scenes" for a count of selected scenes.
    static QString title(std::size_t count);
    static QString removeTitle(std::size_t count);

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildPrimaryRows();
    void refresh();

    editor::AppModel& model_;
    QLabel* title_ = nullptr;
    QWidget* primaryRows_ = nullptr;
    QComboBox* framing_ = nullptr;
    ValueRow* scaleRow_ = nullptr;
    DoubleSlider* scale_ = nullptr;
    RotationEditor* rotation_ = nullptr;
    QCheckBox* flipHorizontal_ = nullptr;
    QCheckBox* flipVertical_ = nullptr;
    QPushButton* colorPreset_ = nullptr;
    QComboBox* transition_ = nullptr;
    QPushButton* resetFraming_ = nullptr;
    QPushButton* duplicate_ = nullptr;
    QPushButton* remove_ = nullptr;
};

} // namespace norvo::ui
