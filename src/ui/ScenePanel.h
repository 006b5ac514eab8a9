#pragma once

#include <QString>
#include <QWidget>

#include <array>
#include <cstddef>

// After the Qt headers, which moc needs to have read first.
#include "core/Uuid.h"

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

class ColorWell;
class DisclosureGroup;
class DoubleSlider;
class RotationEditor;
class ValueRow;
struct ContentViewState;

// The Scene tab with one scene selected: every property of that scene, top to
// bottom its name and missing file, framing and background, the precise
// framing of its picture, and its crop.
//
// The panel is made for one scene and finds it by its identifier whenever it
// refreshes or acts, so it never edits another scene; once the scene is gone
// it does nothing. Rows that exist only for some scenes (the background rows
// of a fitted scene, the free-crop rows) show and hide as the scene changes.
// Controls that move or crop the picture edit live and commit once when let
// go; the others commit each change. Zoom and position show and edit the
// scene where the playhead stands in it, so with keyframes they edit the
// keyframe there. The two groups that open and close keep their state in the
// window's view state, for the next scene too.
class ScenePanel final : public QWidget {
    Q_OBJECT
public:
    static constexpr double zoomLower = 0.25, zoomUpper = 4;
    static constexpr double blurUpper = 1, dimUpper = 0.8;
    static constexpr double cropSizeLower = 0.05;
    // Offsets closer to the centre than this (both of them) leave nothing to
    // centre.
    static constexpr double centeredOffset = 0.0001;

    // The crop sliders, in order.
    enum CropValue { leftEdge, topEdge, cropWidth, cropHeight };

    // The panel of the scene at `index` of the project's scenes.
    ScenePanel(editor::AppModel& model, ContentViewState& state, std::size_t index,
               QWidget* parent = nullptr);

    QLabel* fileNameLabel() const { return fileName_; }
    QWidget* missingBanner() const { return missingBanner_; }
    QPushButton* relinkButton() const { return relink_; }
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

    // An offset as the position rows say it: "Centered" within half a percent
    // of the centre (or when it is not a number), else the distance as a whole
    // percentage and `negative` or `positive` ("25% left").
    static QString positionDescription(double value, const QString& negative, const QString& positive,
                                       const QLocale& locale);
    // The file name of a media path.
    static QString fileName(const Scene& scene);

protected:
    void changeEvent(QEvent* event) override;

private:
    void buildHeaderRows(QVBoxLayout* stack, std::size_t index);
    void buildFramingRows(QVBoxLayout* stack, std::size_t index);
    void buildPreciseFraming(QVBoxLayout* stack, std::size_t index);
    void buildCropRows(QVBoxLayout* stack, std::size_t index);
    void refresh();
    void refreshCrop(const Scene& scene);
    // The scene as it is now; none once it is gone.
    const Scene* scene() const;

    editor::AppModel& model_;
    ContentViewState& state_;
    Uuid id_;

    QLabel* fileName_ = nullptr;
    QWidget* missingBanner_ = nullptr;
    QPushButton* relink_ = nullptr;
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
};

} // namespace norvo::ui
