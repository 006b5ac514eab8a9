#pragma once

#include "core/project/Scene.h"
#include "editor/analysis/Picture.h"
#include "ui/timeline/SceneClipRules.h"
#include "ui/timeline/ShadowedLabel.h"
#include "ui/widgets/PictureDrawing.h"
#include "ui/widgets/WaveformView.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace norvo::ui {

class ClipTrimHandle;
class TimelineScrubSurface;

struct SceneClipInputs {
    SceneClipScene scene;
    std::optional<editor::Picture> thumbnailData;
    std::vector<editor::Picture> filmstripData;
    std::vector<float> waveformSamples;
    double width = 0;
    // Seconds of the scene before the clip's leading edge (its overlap with
    // the scene before it), and the seconds the clip shows.
    double visibleSourceOffset = 0;
    double visibleDuration = 0;
    bool selected = false;
    double scale = 0;

    friend bool operator==(const SceneClipInputs&, const SceneClipInputs&) = default;
};

// What a scene clip reports; the clip itself never changes the project.
struct SceneClipActions {
    // A press or a drag in the clip asks to seek: seconds from the scene's
    // start on the timeline, and whether the report comes from the press.
    std::function<void(double time, bool fromPress)> onSelect;
    // An edge drag ended: whether it was the start handle, the delta in
    // seconds, and the scene's trimStart, trimEnd and imageDuration as the
    // clip holds them.
    std::function<void(bool leading, double delta, double trimStart, double trimEnd, double imageDuration)>
        onTrim;
    // A slip with T held: the delta in seconds, the trims the scene had when
    // the slip began, and whether it ended. Absent for scenes that cannot
    // slip (photos).
    std::function<void(double delta, double originStart, double originEnd, bool ended)> onSlip;
    // A right click asks for the scene's menu at a point on the screen.
    std::function<void(QPoint globalPosition)> onContextMenu;
};

// One scene on the scene track, 54 points high, named "timeline.scene." and
// the scene's identifier in lower case. Bottom to top: its body (accent when
// selected), its picture (the filmstrip, else the thumbnail), a video's
// waveform over its trimmed source window, the file's name with the speed
// and mute marks, the trim handles' grips, and when selected a ring and a
// check mark.
//
// Its mouse work turns into reports (see `SceneClipActions`):
// - a press or drag between the handles (the scrub area) seeks to the
//   moment under the pointer, within the clip's visible part;
// - dragging a handle previews the new width (never below 70 points) and
//   reports the trim once, at the release; a drag cut short reports nothing;
// - with T held, a drag slips the source from the trims it had when the slip
//   began.
class SceneTimelineClip final : public QWidget {
public:
    using Inputs = SceneClipInputs;

    explicit SceneTimelineClip(QWidget* parent = nullptr);

    const Inputs& inputs() const { return inputs_; }
    void setInputs(Inputs inputs);
    void setActions(SceneClipActions actions);

    // Where the pane puts the clip; while a trim is previewed the clip keeps
    // its leading edge and draws at its previewed width.
    void placeAt(const QRect& frame);

    double displayWidth() const;
    const std::optional<TrimPreview>& trimPreview() const { return trimPreview_; }
    const std::optional<SlipOrigin>& slipOrigin() const { return slipOrigin_; }

    TimelineScrubSurface* scrubSurface() const { return scrubSurface_; }
    // Null while the clip shows no such handle.
    ClipTrimHandle* startHandle() const;
    ClipTrimHandle* endHandle() const;

    // Seeks to the start of the visible part, as the accessibility action
    // "Select scene" does.
    void selectVisibleStart();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void applyFrame();
    void layOutChildren();
    void scrubbed(double areaX);
    void slipped(double dx, bool ended);
    void trimChanged(bool leading, double dx);
    void trimEnded(bool leading, double dx);
    void trimCancelled();
    bool showsHandles() const;
    double secondsFor(double points) const;

    void paintPicture(QPainter& painter);
    void paintLabelRow(QPainter& painter);
    void paintGrips(QPainter& painter);
    void paintSelection(QPainter& painter);

    Inputs inputs_;
    bool hasInputs_ = false;
    SceneClipActions actions_;
    QRect paneFrame_;

    std::optional<TrimPreview> trimPreview_;
    std::optional<SlipOrigin> slipOrigin_;
    // A scrub of the scrub area runs: its next report is not the press.
    bool scrubbing_ = false;

    Waveform waveform_;
    ShadowedLabel name_;

    TimelineScrubSurface* scrubSurface_ = nullptr;
    ClipTrimHandle* startHandle_ = nullptr;
    ClipTrimHandle* endHandle_ = nullptr;
};

} // namespace norvo::ui
