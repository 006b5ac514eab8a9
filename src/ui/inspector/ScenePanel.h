#pragma once

#include <QString>
#include <QWidget>

#include <array>
#include <cstddef>

// After the Qt headers, which moc needs to have read first.
#include "core/values/Uuid.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLocale;
class QPushButton;
class QVBoxLayout;

namespace norvo {
struct Scene;
}

namespace norvo::editor {
class AppModel;
}

namespace norvo::ui {

class AdjustmentSlider;
class AudioPeakMeter;
class ColorWell;
class DisclosureGroup;
class DoubleSlider;
class EditableSecondsField;
class LineLimitedLabel;
class MissingMediaBanner;
class RotationEditor;
class ValueRow;
struct ContentViewState;

// The Scene tab with one scene selected: every property of that scene, top to
// bottom its name and missing file, framing and background, the precise
// framing of its picture, its crop, its colour look, a photo's motion, the
// keyframes that animate it, a photo's duration or a clip's speed, trims and
// sound, the transition into it, and the buttons that duplicate, replace and
// remove it.
//
// The panel is made for one scene and finds it by its identifier whenever it
// refreshes or acts, so it never edits another scene; once the scene is gone
// it does nothing. Rows that exist only for some scenes (the background rows
// of a fitted scene, the free-crop rows) show and hide as the scene changes.
// Controls that move, crop or recolour the picture edit live (the canvas
// follows, the preview waits for playback); every slider commits once when
// let go, every other control at each change. Zoom and position show and edit the
// scene where the playhead stands in it, so with keyframes they edit the
// keyframe there. The two groups that open and close keep their state in the
// window's view state, for the next scene too.
class ScenePanel final : public QWidget {
    Q_OBJECT
public:
    // Offsets closer to the centre than this (both of them) leave nothing to
    // centre.
    static constexpr double centeredOffset = 0.0001;

    static constexpr const char* ducksMusicHelp =
        "Used when automatic music lowering is enabled in the Music "
        "inspector. Turn off for sound effects or ambience.";
    static constexpr const char* detachHelp = "Move the clip's sound to an independent Audio track";
    static constexpr const char* keyframeHint =
        "Add a keyframe, move the playhead, then reposition or resize the image.";

    // The crop sliders, in order.
    enum CropValue { leftEdge, topEdge, cropWidth, cropHeight };
    // The speeds a clip offers, with their labels.
    struct Speed {
        const char* label;
        double rate;
    };
    static const std::array<Speed, 6>& speeds();

    // The panel of the scene at `index` of the project's scenes.
    ScenePanel(editor::AppModel& model, ContentViewState& state, std::size_t index,
               QWidget* parent = nullptr);

    LineLimitedLabel* fileNameLabel() const { return fileName_; }
    MissingMediaBanner* missingBanner() const { return missingBanner_; }
    QComboBox* framingPicker() const { return framing_; }
    QWidget* backgroundRows() const { return backgroundRows_; }
    QComboBox* backgroundPicker() const { return background_; }
    QWidget* solidBackgroundRows() const { return solidRows_; }
    ColorWell* backgroundColorWell() const { return backgroundColor_; }
    QWidget* blurredBackgroundRows() const { return blurRows_; }
    ValueRow* blurRow() const { return blurRow_; }
    DoubleSlider* blurSlider() const { return blur_; }
    ValueRow* dimRow() const { return dimRow_; }
    DoubleSlider* dimSlider() const { return dim_; }
    DisclosureGroup* preciseFraming() const { return precise_; }
    ValueRow* zoomRow() const { return zoomRow_; }
    DoubleSlider* zoomSlider() const { return zoom_; }
    ValueRow* positionXRow() const { return positionXRow_; }
    DoubleSlider* positionXSlider() const { return positionX_; }
    ValueRow* positionYRow() const { return positionYRow_; }
    DoubleSlider* positionYSlider() const { return positionY_; }
    QPushButton* centerButton() const { return center_; }
    RotationEditor* rotationEditor() const { return rotation_; }
    QCheckBox* flipHorizontalToggle() const { return flipHorizontal_; }
    QCheckBox* flipVerticalToggle() const { return flipVertical_; }
    QComboBox* cropPicker() const { return crop_; }
    QPushButton* editCropButton() const { return editCrop_; }
    QWidget* freeCropRows() const { return freeCropRows_; }
    QPushButton* resetCropButton() const { return resetCrop_; }
    DisclosureGroup* cropValues() const { return cropValues_; }
    ValueRow* cropRow(CropValue value) const { return cropRows_[value]; }
    DoubleSlider* cropSlider(CropValue value) const { return cropSliders_[value]; }

    QPushButton* colorPresetButton() const { return colorPreset_; }
    // The nine colour adjustments, in the order of `AdjustmentSlider::adjustments`.
    AdjustmentSlider* adjustmentSlider(std::size_t index) const { return adjustments_[index]; }
    QPushButton* resetAdjustmentsButton() const { return resetAdjustments_; }
    QWidget* photoMotionRows() const { return photoMotionRows_; }
    QComboBox* motionPicker() const { return motion_; }
    QWidget* motionAmountRows() const { return motionAmountRows_; }
    ValueRow* motionAmountRow() const { return motionAmountRow_; }
    DoubleSlider* motionAmountSlider() const { return motionAmount_; }
    QPushButton* addKeyframeButton() const { return addKeyframe_; }
    QPushButton* removeNearestButton() const { return removeNearest_; }
    QLabel* keyframeStatusLabel() const { return keyframeStatus_; }
    QWidget* keyframeRows() const { return keyframeRows_; }
    ValueRow* keyframeRotationRow() const { return keyframeRotationRow_; }
    DoubleSlider* keyframeRotationSlider() const { return keyframeRotation_; }
    ValueRow* keyframeOpacityRow() const { return keyframeOpacityRow_; }
    DoubleSlider* keyframeOpacitySlider() const { return keyframeOpacity_; }
    QPushButton* resetFramingButton() const { return resetFraming_; }

    QWidget* photoTimingRows() const { return photoRows_; }
    EditableSecondsField* imageDurationField() const { return imageDuration_; }
    QWidget* videoTimingRows() const { return videoRows_; }
    QComboBox* speedPicker() const { return speed_; }
    EditableSecondsField* trimStartField() const { return trimStart_; }
    EditableSecondsField* trimEndField() const { return trimEnd_; }
    QCheckBox* muteToggle() const { return mute_; }
    QCheckBox* ducksMusicToggle() const { return ducksMusic_; }
    ValueRow* volumeRow() const { return volumeRow_; }
    DoubleSlider* volumeSlider() const { return volume_; }
    AudioPeakMeter* peakMeter() const { return meter_; }
    EditableSecondsField* fadeInField() const { return fadeIn_; }
    EditableSecondsField* fadeOutField() const { return fadeOut_; }
    QPushButton* detachAudioButton() const { return detach_; }
    QComboBox* transitionPicker() const { return transition_; }
    QWidget* transitionDurationRows() const { return transitionRows_; }
    EditableSecondsField* transitionDurationField() const { return transitionDuration_; }
    QPushButton* applyTransitionButton() const { return applyTransition_; }
    QPushButton* duplicateButton() const { return duplicate_; }
    QPushButton* replaceMediaButton() const { return replace_; }
    QPushButton* removeButton() const { return remove_; }

    // An offset as the position rows say it: "Centered" within half a percent
    // of the centre (or when it is not a number), else the distance as a whole
    // percentage and `negative` or `positive` ("25% left").
    static QString positionDescription(double value, const QString& negative, const QString& positive,
                                       const QLocale& locale);
    // "N keyframe(s) · editing at P%" while the scene has keyframes, else the
    // hint.
    static QString keyframeStatus(std::size_t keyframes, double progress, const QLocale& locale);
    // Whether "Reset Framing" has something to reset: the scene's own scale,
    // offsets, rotation, flips and photo motion; keyframes play no part.
    static bool hasDefaultFraming(const Scene& scene);

protected:
    void changeEvent(QEvent* event) override;

private:
    void buildHeaderRows(QVBoxLayout* stack);
    void buildFramingRows(QVBoxLayout* stack, std::size_t index);
    void buildPreciseFraming(QVBoxLayout* stack, std::size_t index);
    void buildCropRows(QVBoxLayout* stack, std::size_t index);
    void buildLookRows(QVBoxLayout* stack, std::size_t index);
    void buildAnimationRows(QVBoxLayout* stack, std::size_t index);
    void buildTimingRows(QVBoxLayout* stack, std::size_t index);
    void buildVideoRows(QVBoxLayout* stack, std::size_t index);
    void buildTransitionRows(QVBoxLayout* stack, std::size_t index);
    void refresh();
    void refreshCrop(const Scene& scene);
    void refreshLook(const Scene& scene);
    void refreshTiming(const Scene& scene);
    // The keyframe at the playhead, from what the canvas shows there.
    void addKeyframe();
    // The scene as it is now; none once it is gone.
    const Scene* scene() const;

    editor::AppModel& model_;
    ContentViewState& state_;
    Uuid id_;

    LineLimitedLabel* fileName_ = nullptr;
    MissingMediaBanner* missingBanner_ = nullptr;
    QComboBox* framing_ = nullptr;
    QWidget* backgroundRows_ = nullptr;
    QComboBox* background_ = nullptr;
    QWidget* solidRows_ = nullptr;
    ColorWell* backgroundColor_ = nullptr;
    QWidget* blurRows_ = nullptr;
    ValueRow* blurRow_ = nullptr;
    DoubleSlider* blur_ = nullptr;
    ValueRow* dimRow_ = nullptr;
    DoubleSlider* dim_ = nullptr;
    DisclosureGroup* precise_ = nullptr;
    ValueRow* zoomRow_ = nullptr;
    DoubleSlider* zoom_ = nullptr;
    ValueRow* positionXRow_ = nullptr;
    DoubleSlider* positionX_ = nullptr;
    ValueRow* positionYRow_ = nullptr;
    DoubleSlider* positionY_ = nullptr;
    QPushButton* center_ = nullptr;
    RotationEditor* rotation_ = nullptr;
    QCheckBox* flipHorizontal_ = nullptr;
    QCheckBox* flipVertical_ = nullptr;
    QComboBox* crop_ = nullptr;
    QPushButton* editCrop_ = nullptr;
    QWidget* freeCropRows_ = nullptr;
    QPushButton* resetCrop_ = nullptr;
    DisclosureGroup* cropValues_ = nullptr;
    std::array<ValueRow*, 4> cropRows_{};
    std::array<DoubleSlider*, 4> cropSliders_{};

    QPushButton* colorPreset_ = nullptr;
    std::array<AdjustmentSlider*, 9> adjustments_{};
    QPushButton* resetAdjustments_ = nullptr;
    QWidget* photoMotionRows_ = nullptr;
    QComboBox* motion_ = nullptr;
    QWidget* motionAmountRows_ = nullptr;
    ValueRow* motionAmountRow_ = nullptr;
    DoubleSlider* motionAmount_ = nullptr;
    QPushButton* addKeyframe_ = nullptr;
    QPushButton* removeNearest_ = nullptr;
    QLabel* keyframeStatus_ = nullptr;
    QWidget* keyframeRows_ = nullptr;
    ValueRow* keyframeRotationRow_ = nullptr;
    DoubleSlider* keyframeRotation_ = nullptr;
    ValueRow* keyframeOpacityRow_ = nullptr;
    DoubleSlider* keyframeOpacity_ = nullptr;
    QPushButton* resetFraming_ = nullptr;

    QWidget* photoRows_ = nullptr;
    EditableSecondsField* imageDuration_ = nullptr;
    QWidget* videoRows_ = nullptr;
    QComboBox* speed_ = nullptr;
    EditableSecondsField* trimStart_ = nullptr;
    EditableSecondsField* trimEnd_ = nullptr;
    QCheckBox* mute_ = nullptr;
    QCheckBox* ducksMusic_ = nullptr;
    ValueRow* volumeRow_ = nullptr;
    DoubleSlider* volume_ = nullptr;
    AudioPeakMeter* meter_ = nullptr;
    EditableSecondsField* fadeIn_ = nullptr;
    EditableSecondsField* fadeOut_ = nullptr;
    QPushButton* detach_ = nullptr;
    QComboBox* transition_ = nullptr;
    QWidget* transitionRows_ = nullptr;
    EditableSecondsField* transitionDuration_ = nullptr;
    QPushButton* applyTransition_ = nullptr;
    QPushButton* duplicate_ = nullptr;
    QPushButton* replace_ = nullptr;
    QPushButton* remove_ = nullptr;
};

} // namespace norvo::ui
