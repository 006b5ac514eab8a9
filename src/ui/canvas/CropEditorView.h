#pragma once

#include "core/project/Presets.h"
#include "core/project/Scene.h"
#include "editor/jobs/JobHandle.h"
#include "editor/jobs/JobRunner.h"
#include "ui/canvas/CropGeometry.h"
#include "ui/canvas/EditableScenePreview.h"

#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <stop_token>

class QLabel;
class QToolButton;

namespace norvo::editor {
class AppModel;
}

namespace norvo::ui {

class ActivitySpinner;
class CropDragSurface;
class FadingSnapshot;

// The crop editor laid over the canvas while a scene is cropped: a copy of the
// scene whose crop the user sets on a still of its picture, by dragging inside
// the rectangle, dragging a corner handle or choosing a ratio preset. Nothing
// reaches the project while it is open; "Apply crop" hands the copy to its
// owner, "Cancel crop" drops it.
//
// The still is the picture the crop applies to: the source turned and flipped
// as the scene says, uncropped and without its colour look, so that the
// rectangle selects what the canvas and the export show. It loads in the
// background; when none can be made the editor says so, and presets, Apply and
// Cancel go on working.
class CropEditorView final : public QWidget {
public:
    using StillSource = EditableScenePreview::StillSource;

    // Longest side of a photo's still; the box a movie frame fits in.
    static constexpr int photoStillBound = 1400;
    static constexpr int videoStillWidth = 1400;
    static constexpr int videoStillHeight = 900;
    // The floating toolbar's distance from the top, in points.
    static constexpr int toolbarTop = 34;
    // The square in which each handle takes presses.
    static constexpr int handleFrame = 44;
    // Milliseconds of the fades in and out.
    static constexpr int fadeDuration = 160;

    explicit CropEditorView(editor::AppModel& model, StillSource source = {}, QWidget* parent = nullptr);
    ~CropEditorView() override;

    // Starts afresh on a copy of `scene` for a canvas of `canvas`: the edits of
    // an earlier scene and its pending still are dropped, and the still of this
    // one loads.
    void edit(const Scene& scene, std::optional<CanvasPreset> canvas);
    // Drops the copy and any pending still.
    void stop();
    // Stops, leaving a picture of the editor as it was fading out where it
    // stood.
    void leave();
    // The scene being edited, if any.
    std::optional<Uuid> editedScene() const;

    void setOnApply(std::function<void(const Scene&)> onApply) { onApply_ = std::move(onApply); }
    void setOnCancel(std::function<void()> onCancel) { onCancel_ = std::move(onCancel); }

    // The working copy.
    const Scene& scene() const { return scene_; }
    // The still under the rectangle; null while it loads or when none could be
    // made.
    const QImage& image() const { return image_; }
    bool isLoading() const { return loading_; }
    bool isUnavailable() const { return !loading_ && image_.isNull() && editing_; }

    // The black area of the canvas's proportions, and the still's rectangle in
    // it (empty without a still).
    QRectF editingArea() const;
    QRectF imageRect() const;

    // The user's actions.
    void applyPreset(CropPreset preset);
    void apply();
    void cancel();

    CropDragSurface* handle(CropCorner corner) const { return handles_[static_cast<std::size_t>(corner)]; }
    CropDragSurface* moveArea() const { return moveArea_; }
    QWidget* toolbar() const { return toolbar_; }
    QToolButton* presetButton() const { return presetButton_; }

    // The still the editor shows for `scene`, made by `source` (see
    // `editor::sceneStill`) at the scene's trim start: bounded, then turned
    // and flipped as the scene says. Null when `source` gives nothing.
    static QImage loadPreview(const Scene& scene, const StillSource& source, std::stop_token stop);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildToolbar();
    void loadStill();
    void refresh();
    void placeControls();
    void moveCrop(QSizeF translation);
    void resizeCrop(CropCorner corner, QSizeF translation);
    void endDrag();
    void fadeIn();

    editor::AppModel& model_;
    StillSource source_;
    editor::JobRunner jobs_;
    editor::JobHandle loadJob_;

    Scene scene_;
    bool editing_ = false;
    std::optional<CanvasPreset> canvas_;
    QImage image_;
    // Width ÷ height of the picture as probed and turned; none when unknown.
    std::optional<double> pictureProportion_;
    bool loading_ = false;
    std::optional<CropRect> dragOrigin_;

    std::function<void(const Scene&)> onApply_;
    std::function<void()> onCancel_;

    QWidget* toolbar_ = nullptr;
    QToolButton* presetButton_ = nullptr;
    ActivitySpinner* spinner_ = nullptr;
    CropDragSurface* moveArea_ = nullptr;
    std::array<CropDragSurface*, 4> handles_{};
    QPointer<FadingSnapshot> fadingOut_;
};

} // namespace norvo::ui
