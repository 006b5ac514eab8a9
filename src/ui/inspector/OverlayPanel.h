#pragma once

#include <QString>
#include <QWidget>

#include <array>
#include <cstddef>

// After the Qt headers, which moc needs to have read first.
#include "core/values/Uuid.h"

class QComboBox;
class QMenu;
class QPushButton;

namespace norvo {
struct FramblyProject;
struct VisualOverlay;
} // namespace norvo

namespace norvo::editor {
class AppModel;
}

namespace norvo::ui {

class AdjustmentSlider;
class DoubleSlider;
class EditableSecondsField;
class LineLimitedLabel;
class MissingMediaBanner;
class RotationEditor;
class SceneConnectionControl;
class ValueRow;

// The Overlay tab with an overlay selected: its scene link, file and (while
// the file is gone) the relink banner, its timing and a ready-made layout,
// then its framing, scale, offsets, rotation and opacity, its colour look and
// the nine adjustments, and the buttons that duplicate and remove it.
//
// The picture's numbers (scale, offsets, opacity, adjustments) are written
// live while a slider is dragged, without pausing playback, and committed
// once when it is let go; the framing, the rotation, the colour looks and
// the reset commit at once; start and duration keep the overlay on the
// timeline.
class OverlayPanel final : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* layoutHelp =
        "Place the overlay in a ready-made full, half-size or picture-in-picture layout";

    // The panel of the overlay at `index` of the project's overlays.
    OverlayPanel(editor::AppModel& model, std::size_t index, QWidget* parent = nullptr);

    SceneConnectionControl* connectionControl() const { return connection_; }
    LineLimitedLabel* fileName() const { return fileName_; }
    MissingMediaBanner* missingBanner() const { return missing_; }
    EditableSecondsField* startField() const { return start_; }
    EditableSecondsField* durationField() const { return duration_; }
    QPushButton* layoutButton() const { return layout_; }
    QMenu* layoutMenu() const;
    QComboBox* framingPicker() const { return framing_; }
    ValueRow* scaleRow() const { return scaleRow_; }
    DoubleSlider* scaleSlider() const { return scale_; }
    ValueRow* horizontalRow() const { return horizontalRow_; }
    DoubleSlider* horizontalSlider() const { return horizontal_; }
    ValueRow* verticalRow() const { return verticalRow_; }
    DoubleSlider* verticalSlider() const { return vertical_; }
    RotationEditor* rotationEditor() const { return rotation_; }
    ValueRow* opacityRow() const { return opacityRow_; }
    DoubleSlider* opacitySlider() const { return opacity_; }
    QPushButton* colorPresetButton() const { return colorPreset_; }
    QMenu* colorPresetMenu() const;
    AdjustmentSlider* adjustmentSlider(std::size_t index) const { return adjustments_[index]; }
    QPushButton* resetAdjustmentsButton() const { return resetAdjustments_; }
    QPushButton* duplicateButton() const { return duplicate_; }
    QPushButton* removeButton() const { return remove_; }

    // The longest duration the overlay may take: to the end of the timeline
    // from its start, at least 0.1 s.
    static double longestDuration(const FramblyProject& project, const VisualOverlay& overlay);

protected:
    void changeEvent(QEvent* event) override;

private:
    void build(std::size_t index);
    void refresh();

    editor::AppModel& model_;
    Uuid id_;
    SceneConnectionControl* connection_ = nullptr;
    LineLimitedLabel* fileName_ = nullptr;
    MissingMediaBanner* missing_ = nullptr;
    EditableSecondsField* start_ = nullptr;
    EditableSecondsField* duration_ = nullptr;
    QPushButton* layout_ = nullptr;
    QComboBox* framing_ = nullptr;
    ValueRow* scaleRow_ = nullptr;
    DoubleSlider* scale_ = nullptr;
    ValueRow* horizontalRow_ = nullptr;
    DoubleSlider* horizontal_ = nullptr;
    ValueRow* verticalRow_ = nullptr;
    DoubleSlider* vertical_ = nullptr;
    RotationEditor* rotation_ = nullptr;
    ValueRow* opacityRow_ = nullptr;
    DoubleSlider* opacity_ = nullptr;
    QPushButton* colorPreset_ = nullptr;
    std::array<AdjustmentSlider*, 9> adjustments_{};
    QPushButton* resetAdjustments_ = nullptr;
    QPushButton* duplicate_ = nullptr;
    QPushButton* remove_ = nullptr;
};

} // namespace norvo::ui
