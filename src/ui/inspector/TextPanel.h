#pragma once

#include <QString>
#include <QWidget>

#include <cstddef>

// After the Qt headers, which moc needs to have read first.
#include "core/values/Uuid.h"

class QCheckBox;
class QComboBox;
class QLocale;
class QMenu;
class QPushButton;

namespace norvo {
struct TextOverlay;
}

namespace norvo::editor {
class AppModel;
}

namespace norvo::ui {

class ColorWell;
class DoubleSlider;
class EditableSecondsField;
class RotationEditor;
class SceneConnectionControl;
class TextBlockEditor;
class ValueRow;

// The Text tab with a text block selected: every property of that block, top
// to bottom its scene link, words and timing, style, font, alignment, size,
// colours, outline, spacing, background, shadow and appearance, then its
// place, width and rotation, and the buttons that reset its place and remove
// it. The panel is made for one block; the rows that exist only for some
// blocks (the captions menu, the outline and background colours) show and
// hide as the block changes. Every control writes through its text binding
// (one undo step per change, per drag or per typing pause, no preview
// build) or calls a command.
class TextPanel final : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* fontHelp = "Open the Fonts panel";

    // The panel of the block at `index` of the project's texts.
    TextPanel(editor::AppModel& model, std::size_t index, QWidget* parent = nullptr);

    SceneConnectionControl* connectionControl() const { return connection_; }
    TextBlockEditor* textEditor() const { return editor_; }
    EditableSecondsField* startField() const { return start_; }
    EditableSecondsField* lengthField() const { return length_; }
    QPushButton* applyStyleButton() const { return applyStyle_; }
    QMenu* applyStyleMenu() const;
    QPushButton* captionsButton() const { return captions_; }
    QMenu* captionsMenu() const;
    QPushButton* fontButton() const { return font_; }
    QComboBox* alignmentPicker() const { return alignment_; }
    ValueRow* sizeRow() const { return sizeRow_; }
    DoubleSlider* sizeSlider() const { return size_; }
    ColorWell* textColorWell() const { return textColor_; }
    ValueRow* outlineRow() const { return outlineRow_; }
    DoubleSlider* outlineSlider() const { return outline_; }
    ValueRow* outlineColorRow() const { return outlineColorRow_; }
    ColorWell* outlineColorWell() const { return outlineColor_; }
    ValueRow* letterSpacingRow() const { return letterSpacingRow_; }
    DoubleSlider* letterSpacingSlider() const { return letterSpacing_; }
    ValueRow* lineSpacingRow() const { return lineSpacingRow_; }
    DoubleSlider* lineSpacingSlider() const { return lineSpacing_; }
    QCheckBox* backgroundToggle() const { return background_; }
    ValueRow* backgroundColorRow() const { return backgroundColorRow_; }
    ColorWell* backgroundColorWell() const { return backgroundColor_; }
    QCheckBox* shadowToggle() const { return shadow_; }
    QComboBox* appearancePicker() const { return appearance_; }
    ValueRow* horizontalRow() const { return horizontalRow_; }
    DoubleSlider* horizontalSlider() const { return horizontal_; }
    ValueRow* verticalRow() const { return verticalRow_; }
    DoubleSlider* verticalSlider() const { return vertical_; }
    ValueRow* widthRow() const { return widthRow_; }
    DoubleSlider* widthSlider() const { return width_; }
    RotationEditor* rotationEditor() const { return rotation_; }
    QPushButton* resetPositionButton() const { return resetPosition_; }
    QPushButton* removeButton() const { return remove_; }

    // A font size as the Size row shows it: its fraction dropped.
    static QString sizeText(double fontSize, const QLocale& locale);
    // Outline and spacing: 0 or 1 fraction digits.
    static QString spacingText(double value, const QLocale& locale);
    // Whether the block stands where new blocks go, so that "Reset Position"
    // has nothing to do.
    static bool isAtStartingPosition(const TextOverlay& block);
    // The font button's title for the selected block ("Font" without one).
    static QString fontTitle(const editor::AppModel& model);

protected:
    void changeEvent(QEvent* event) override;

private:
    void build(std::size_t index);
    void refresh();

    editor::AppModel& model_;
    Uuid id_;
    SceneConnectionControl* connection_ = nullptr;
    TextBlockEditor* editor_ = nullptr;
    EditableSecondsField* start_ = nullptr;
    EditableSecondsField* length_ = nullptr;
    QPushButton* applyStyle_ = nullptr;
    QPushButton* captions_ = nullptr;
    QPushButton* font_ = nullptr;
    QComboBox* alignment_ = nullptr;
    ValueRow* sizeRow_ = nullptr;
    DoubleSlider* size_ = nullptr;
    ColorWell* textColor_ = nullptr;
    ValueRow* outlineRow_ = nullptr;
    DoubleSlider* outline_ = nullptr;
    ValueRow* outlineColorRow_ = nullptr;
    ColorWell* outlineColor_ = nullptr;
    ValueRow* letterSpacingRow_ = nullptr;
    DoubleSlider* letterSpacing_ = nullptr;
    ValueRow* lineSpacingRow_ = nullptr;
    DoubleSlider* lineSpacing_ = nullptr;
    QCheckBox* background_ = nullptr;
    ValueRow* backgroundColorRow_ = nullptr;
    ColorWell* backgroundColor_ = nullptr;
    QCheckBox* shadow_ = nullptr;
    QComboBox* appearance_ = nullptr;
    ValueRow* horizontalRow_ = nullptr;
    DoubleSlider* horizontal_ = nullptr;
    ValueRow* verticalRow_ = nullptr;
    DoubleSlider* vertical_ = nullptr;
    ValueRow* widthRow_ = nullptr;
    DoubleSlider* width_ = nullptr;
    RotationEditor* rotation_ = nullptr;
    QPushButton* resetPosition_ = nullptr;
    QPushButton* remove_ = nullptr;
};

} // namespace norvo::ui
