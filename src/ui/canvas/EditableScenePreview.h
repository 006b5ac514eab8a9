#pragma once

#include "core/project/Presets.h"
#include "core/project/Scene.h"
#include "core/values/Uuid.h"
#include "editor/jobs/JobHandle.h"
#include "editor/jobs/JobRunner.h"
#include "ui/widgets/GestureInterruption.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>

namespace norvo::editor {
class AppModel;
}

namespace norvo::ui {

class CanvasMoveMonitor;

// The still of the scene being edited on the canvas (see `editableScene`),
// laid over the paused player: the scene's picture at the playhead with its
// crop, turn, flips, colour look, fit or fill, backdrop, scale, position and
// keyframed rotation and opacity, framed, with a resize handle in the
// bottom-right corner and centre guides when the scene sits on a centre line.
// Dragging the picture moves the scene, dragging the corner or pinching
// scales it; every step is written live and the last one commits.
//
// The picture is made in two stages, each run again only when what it
// depends on changes: the source frame (file and source time) is decoded, then
// prepared (turn, flips, crop, colour look). Moving or scaling only places the
// prepared picture anew. Both stages run in the background; a newer run
// cancels the older, whose result is dropped. Until a picture is ready nothing
// is drawn and presses reach what lies beneath.
class EditableScenePreview final : public QWidget {
public:
    // Decodes one still of a file (see `editor::sceneStill`): path, kind,
    // source time, longest side, stop.
    using StillSource =
        std::function<QImage(const std::filesystem::path&, MediaKind, double, int, std::stop_token)>;

    // The guides show within this distance of a centre line.
    static constexpr double guideDistance = 0.015;
    // A move closer than this to a centre line lands on it.
    static constexpr double snapDistance = 0.035;
    // The resize divisor is never below this many points.
    static constexpr double minimumResizeSpan = 120;
    // The resize handle's disc, in points.
    static constexpr double handleDiameter = 28;

    explicit EditableScenePreview(editor::AppModel& model, StillSource source = {},
                                  QWidget* parent = nullptr);
    ~EditableScenePreview() override;

    // Where the picture lies in this view (the canvas rectangle).
    QRectF stillRect() const;
    // The decoded source frame and the prepared picture on show; null while
    // none is ready.
    const QImage& sourceImage() const { return sourceImage_; }
    const QImage& image() const { return image_; }
    CanvasMoveMonitor* monitor() const { return monitor_; }
    QWidget* resizeHandle() const { return handle_; }

    // The source time of the frame written as its decode is identified: two
    // fraction digits in the user's locale.
    static QString sourceFrameIdentity(const Scene& scene, double progress);

    // The gesture steps, as the monitor and a pinch drive them: the pointer's
    // translation in points since the press, or the pinch's magnification.
    void moveScene(QSizeF translation, bool commit);
    void resizeScene(QSizeF translation, bool commit);
    void pinchChanged(double magnification);
    void pinchEnded(double magnification);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The scene being edited, as the project holds it (valid until the
    // project changes), and how far the playhead lies into it.
    struct Editing {
        const Scene* scene = nullptr;
        double progress = 0;
    };
    // What the decoded frame shows: the file, as the decode was asked for,
    // and the frame (`sourceFrameIdentity`, or "image" for a photo). The path
    // is compared in place and copied only when another frame is decoded.
    struct SourceKey {
        std::string path;
        QString frame;
    };
    std::optional<Editing> editing() const;

    void follow();
    void refresh();
    void withdraw();
    void dropSource();
    void startDecode(const Editing& editing);
    void startRender(const Editing& editing);
    void prepareBackdrop(const Editing& editing);
    void placeControls();

    // A gesture's first step remembers the scene it moves; every step keeps
    // how to commit it, so that a gesture cut short still ends as one undo
    // step.
    void beginGesture(const Uuid& scene);
    void endGesture();
    void cutGestureShort();
    void move(double x, double y, bool commit);
    void scale(double scale, bool commit);

    editor::AppModel& model_;
    StillSource source_;
    editor::JobRunner jobs_;
    editor::JobHandle decodeJob_;
    editor::JobHandle renderJob_;
    std::optional<SourceKey> sourceKey_;
    QString renderIdentity_;
    QImage sourceImage_;
    QImage image_;
    int sourceRevision_ = 0;

    QImage backdrop_;
    QString backdropKey_;

    CanvasMoveMonitor* monitor_ = nullptr;
    QWidget* handle_ = nullptr;

    std::optional<Uuid> gestureScene_;
    std::optional<QPointF> dragOrigin_;
    std::optional<double> scaleOrigin_;
    std::function<void()> commitLastStep_;
    GestureWatch watch_;
    double pinchMagnification_ = 1;
};

} // namespace norvo::ui
