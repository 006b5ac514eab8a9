/*
 * Draws the editable scene's prepared picture over the canvas and lets the user drag it, resize it
 * from its corner handle or pinch it, writing position and scale through Framing. refresh, called
 * by the model observers set up in follow and by resize and show, drives two background stages.
 * The first decodes the source frame, keyed by path and frame. The second prepares that frame,
 * keyed by everything preparedIdentity lists; a blurred backdrop is then cached from the result. A
 * completion is dropped unless its handle is still the current one, so a superseded result never
 * lands. Gestures share gestureScene_ and an origin taken at their first step: steps pass commit =
 * false until the last, and cutGestureShort commits the last pending step when a gesture is broken
 * off.
 */
#include "ui/canvas/EditableScenePreview.h"

#include "editor/AppModel.h"
#include "editor/commands/edits/Framing.h"
#include "editor/pictures/SceneStill.h"
#include "engine/color/VisualRenderer.h"
#include "media/files/StoredPaths.h"
#include "ui/canvas/CanvasMoveMonitor.h"
#include "ui/canvas/EditableScene.h"
#include "ui/widgets/CanvasRect.h"
#include "ui/widgets/SystemColors.h"

#include <QHelpEvent>
#include <QLocale>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <utility>

namespace norvo::ui {

namespace {

// The handle keeps this blue whatever the accent, so that the inspector's
// "Drag the blue corner" always holds.
QColor handleBlue() {
    return {0, 122, 255};
}

// The backdrop of a fitted picture overhangs the canvas by this factor.
constexpr double backdropOverhang = 1.12;
// Half the side of the square in which the handle takes presses.
constexpr double handleFrameHalf = 22;

// Seventeen significant digits round-trip a double, so any change to a crop or adjustment value
// changes the identity.
QString number(double value) {
    return QString::number(value, 'g', 17);
}

// Everything that changes the prepared picture besides the source frame. The
// file is not named: another file is another source frame, and with it
// another source revision.
QString preparedIdentity(const Scene& scene, const QString& framePart) {
    const VisualAdjustments& a = scene.adjustments;
    const QStringList parts{
        QString::number(scene.rotation),
        scene.flippedHorizontally ? QStringLiteral("true") : QStringLiteral("false"),
        scene.flippedVertically ? QStringLiteral("true") : QStringLiteral("false"),
        number(scene.cropX),
        number(scene.cropY),
        number(scene.cropWidth),
        number(scene.cropHeight),
        number(a.exposure),
        number(a.contrast),
        number(a.highlights),
        number(a.shadows),
        number(a.saturation),
        number(a.temperature),
        number(a.tint),
        number(a.sharpness),
        number(a.vignette),
        framePart,
    };
    // The '|' separators keep neighbouring numbers apart, so two different field lists never join
    // into the same string.
    return parts.join(QLatin1Char('|'));
}

// A photo has one frame, so its part is constant. For other kinds the part is the source time
// rounded to hundredths, so playhead positions that round to the same hundredth share a decode.
QString framePart(const Scene& scene, double progress) {
    return scene.kind == MediaKind::image ? QStringLiteral("image")
                                          : EditableScenePreview::sourceFrameIdentity(scene, progress);
}

bool blursBackdrop(const Scene& scene) {
    return scene.fit == FitMode::fit && scene.backgroundTreatment == BackgroundTreatment::blur;
}

double snappedOffset(double value) {
    // Offsets within snapDistance of the centre snap to 0, and the rest are clamped to ±1; for
    // example, 1.3 becomes 1.
    if (std::abs(value) < EditableScenePreview::snapDistance) return 0;
    return std::clamp(value, -1.0, 1.0);
}

// The picture's size fitted inside or filling `bounds`, aspect kept.
QSizeF placedSize(QSizeF picture, QSizeF bounds, FitMode fit) {
    // A 200×100 picture in 100×100 bounds becomes 100×50 when fitted. Any other mode expands it to
    // 200×100, and the clip in paintEvent trims the overhang.
    return picture.scaled(bounds, fit == FitMode::fit ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
}

// Two arrows pointing out to the top-left and bottom-right corners.
void drawResizeGlyph(QPainter& painter, QPointF centre) {
    QPen pen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    // Each tip lies 5 points out along the diagonal, with two 4-point barbs running back along its
    // axes.
    const double r = 5;
    const QPointF a = centre + QPointF(-r, -r);
    const QPointF b = centre + QPointF(r, r);
    painter.drawLine(a, b);
    painter.drawPolyline(QPolygonF{a + QPointF(0, 4), a, a + QPointF(4, 0)});
    painter.drawPolyline(QPolygonF{b - QPointF(0, 4), b, b - QPointF(4, 0)});
}

} // namespace

// A null source falls back to editor::sceneStill. The widget starts transparent to the mouse;
// placeControls lets events through only once a prepared picture exists. The callback given to
// watch_ breaks off a running gesture through cutGestureShort.
EditableScenePreview::EditableScenePreview(editor::AppModel& model, StillSource source, QWidget* parent)
    : QWidget(parent), model_(model), source_(source ? std::move(source) : StillSource(editor::sceneStill)),
      jobs_(model.services().mainExecutor, model.services().backgroundExecutor, model.services().scheduler),
      watch_(this, [this] { cutGestureShort(); }) {
    setObjectName(QStringLiteral("editableScenePreview"));
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The monitor reports the translation since the press and whether the press ended. The corner
    // is ignored because there is a single handle, at the bottom-right.
    monitor_ =
        new CanvasMoveMonitor([this](QSizeF t, bool ended) { moveScene(t, ended); },
                              [this](ResizeCorner, QSizeF t, bool ended) { resizeScene(t, ended); }, this);
    // The monitor stays hidden until a prepared picture exists; placeControls shows it.
    monitor_->hide();
    handle_ = new QWidget(monitor_);
    handle_->setObjectName(QStringLiteral("resizeHandle"));
    handle_->setAttribute(Qt::WA_NoSystemBackground);
    handle_->setAccessibleName(QStringLiteral("Resize selected media"));
    handle_->setToolTip(QStringLiteral("Drag to resize"));
    follow();
}

EditableScenePreview::~EditableScenePreview() {
    // Both completions test their handle's cancellation before touching any member, so cancelling
    // here makes them return at once.
    decodeJob_.cancel();
    renderJob_.cancel();
}

QRectF EditableScenePreview::stillRect() const {
    // The canvas's area inside the widget. The picture, backdrop, monitor and handle are all
    // placed in this rectangle.
    return canvasRect(size(), model_.document().project().canvas);
}

QString EditableScenePreview::sourceFrameIdentity(const Scene& scene, double progress) {
    return QLocale().toString(editor::stillSourceTime(scene, progress), 'f', 2);
}

std::optional<EditableScenePreview::Editing> EditableScenePreview::editing() const {
    // The scene pointer is fetched afresh on each call and used only within the caller's own step,
    // because it points into the project.
    const Scene* scene = editableScene(model_);
    if (scene == nullptr) return std::nullopt;
    return Editing{scene, editableSceneProgress(model_)};
}

// --- Following the model -----------------------------------------------------------

void EditableScenePreview::follow() {
    // Every input that can change which scene is editable, which frame shows or how it is prepared
    // triggers a refresh.
    const auto refreshNow = [this] { refresh(); };
    model_.document().project.observe(this, refreshNow);
    model_.playback().playhead.observe(this, refreshNow);
    model_.playback().isPlaying.observe(this, refreshNow);
    model_.playback().isTimelineScrubbing.observe(this, refreshNow);
    model_.selection().inspector.observe(this, refreshNow);
    model_.selection().selectedSceneID.observe(this, refreshNow);
    model_.selection().selectedSceneIDs.observe(this, refreshNow);
    model_.preview().scenePreviewRevision.observe(this, refreshNow);
}

void EditableScenePreview::refresh() {
    // A hidden widget counts as having no editable scene, so it withdraws and holds no picture or
    // job.
    const std::optional<Editing> now = isVisible() ? editing() : std::nullopt;
    if (!now) {
        withdraw();
        return;
    }
    const Scene& scene = *now->scene;
    if (!media::isNameablePath(scene.path)) {
        // No file can be behind the path: nothing to decode, and the player
        // shows.
        dropSource();
    } else if (QString frame = framePart(scene, now->progress);
               !sourceKey_ || sourceKey_->path != scene.path || sourceKey_->frame != frame) {
        // Another frame: the player shows until it is ready.
        dropSource();
        // The key is set before the decode starts, so a refresh with the same frame while it runs
        // does not start a second one.
        sourceKey_ = SourceKey{scene.path, std::move(frame)};
        startDecode(*now);
    }
    if (!sourceImage_.isNull()) {
        // The scene's prepared identity is joined with the decode count and the preview revision.
        // A fresh decode of the same frame, or a bumped revision, therefore re-renders even when
        // the scene is unchanged.
        const QString identity = preparedIdentity(scene, framePart(scene, now->progress)) + QLatin1Char('|') +
                                 QString::number(sourceRevision_) + QLatin1Char('|') +
                                 QString::number(model_.preview().scenePreviewRevision());
        if (identity != renderIdentity_) {
            renderIdentity_ = identity;
            startRender(*now);
        }
    }
    // The backdrop and controls are brought up to date on every refresh, because the widget's size
    // or the blur settings can change without a new render.
    prepareBackdrop(*now);
    placeControls();
    update();
}

// Leaves nothing behind: the next showing starts afresh.
void EditableScenePreview::withdraw() {
    // A gesture in flight commits its last step first, before the picture and controls go.
    cutGestureShort();
    dropSource();
    backdrop_ = {};
    backdropKey_.clear();
    placeControls();
    update();
}

// Forgets the source frame and the picture made from it, and any run making
// either.
void EditableScenePreview::dropSource() {
    // Both runs are cancelled because the render consumes the decoded frame, so it is stale once
    // the source is dropped.
    decodeJob_.cancel();
    renderJob_.cancel();
    sourceKey_.reset();
    renderIdentity_.clear();
    sourceImage_ = {};
    image_ = {};
}

// --- The two stages ------------------------------------------------------------------

void EditableScenePreview::startDecode(const Editing& editing) {
    decodeJob_.cancel();
    const editor::JobHandle job;
    // A fresh handle replaces the old one. Completions compare against decodeJob_, so a result
    // from an earlier handle is dropped even if it finishes after cancellation.
    decodeJob_ = job;
    const std::filesystem::path path(editing.scene->path);
    const MediaKind kind = editing.scene->kind;
    const double seconds = editor::stillSourceTime(*editing.scene, editing.progress);
    jobs_.inBackground(
        [source = source_, path, kind, seconds, stop = job.stopToken()] {
            return source(path, kind, seconds, editor::sceneStillBound, stop);
        },
        [this, job](editor::JobOutcome<QImage> outcome) {
            if (job.isCancelled() || !(job == decodeJob_)) return;
            // A failed decode leaves sourceImage_ null, so refresh starts no render. The revision
            // bump makes a new decode of the same frame re-render.
            sourceImage_ = outcome.succeeded() ? outcome.value() : QImage();
            ++sourceRevision_;
            refresh();
        });
}

void EditableScenePreview::startRender(const Editing& editing) {
    renderJob_.cancel();
    const editor::JobHandle job;
    renderJob_ = job;
    jobs_.inBackground(
        [source = sourceImage_, scene = *editing.scene, stop = job.stopToken()] {
            // Cancellation is checked only once, before preparing; a run already preparing
            // finishes, and its completion discards the result.
            if (stop.stop_requested()) return QImage();
            return engine::VisualRenderer::preparedSource(source, scene);
        },
        [this, job](editor::JobOutcome<QImage> outcome) {
            if (job.isCancelled() || !(job == renderJob_)) return;
            // A failed render leaves image_ null, which hides the controls and the drawn picture.
            image_ = outcome.succeeded() ? outcome.value() : QImage();
            refresh();
        });
}

// The blurred backdrop of a fitted picture, made once per picture, size and
// blur rather than at every paint.
void EditableScenePreview::prepareBackdrop(const Editing& editing) {
    const Scene& scene = *editing.scene;
    // Any cached backdrop is dropped when there is no prepared picture, or when the scene is not
    // fitted with a blurred background.
    if (image_.isNull() || !blursBackdrop(scene)) {
        backdrop_ = {};
        backdropKey_.clear();
        return;
    }
    const QRectF r = stillRect();
    const double ratio = devicePixelRatioF();
    // The backdrop overhangs by 12% in device pixels and is at least 1×1. For example, a 400×300
    // canvas at ratio 2 gives 896×672.
    const QSize size(std::max(1, static_cast<int>(std::lround(r.width() * backdropOverhang * ratio))),
                     std::max(1, static_cast<int>(std::lround(r.height() * backdropOverhang * ratio))));
    // The radius is 6 points plus 48 per unit of backgroundBlur, scaled to device pixels; for
    // example, 0.5 at ratio 2 gives (24 + 6) × 2 = 60.
    const double radius = (scene.backgroundBlur * 48 + 6) * ratio;
    // The key covers the picture, the size, the radius and the dim. QImage::cacheKey differs once
    // image_ is replaced, so a new render rebuilds the backdrop.
    const QString key = QString::number(image_.cacheKey()) + QLatin1Char('|') +
                        QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height()) +
                        QLatin1Char('|') + number(radius) + QLatin1Char('|') + number(scene.backgroundDim);
    if (key == backdropKey_) return;
    backdropKey_ = key;
    backdrop_ = engine::VisualRenderer::blurredCover(image_, size, radius, scene.backgroundDim);
    backdrop_.setDevicePixelRatio(ratio);
}

void EditableScenePreview::placeControls() {
    const bool shown = !image_.isNull();
    // Mouse events reach this widget only while a prepared picture shows; otherwise presses fall
    // through to what lies beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents, !shown);
    const QRect r = stillRect().toAlignedRect();
    monitor_->setGeometry(r);
    // The handle's 44-point press square is centred 4 points in from the monitor's bottom-right,
    // where paintEvent draws the handle.
    handle_->setGeometry(QRect(static_cast<int>(r.width() - 4 - handleFrameHalf),
                               static_cast<int>(r.height() - 4 - handleFrameHalf), 2 * handleFrameHalf,
                               2 * handleFrameHalf));
    monitor_->setVisible(shown);
}

// --- Gestures ------------------------------------------------------------------------

void EditableScenePreview::moveScene(QSizeF translation, bool commit) {
    const std::optional<Editing> now = editing();
    if (!now) return;
    const QRectF r = stillRect();
    // The first step records the scene's position at the playhead and begins the gesture. Later
    // steps add the whole translation since the press to that origin.
    if (!dragOrigin_) {
        const VisualTransform v = now->scene->visualTransform(now->progress);
        dragOrigin_ = QPointF(v.x, v.y);
        beginGesture(now->scene->id);
    }
    // Offsets run from −1 to 1 across the canvas, so a drag of half the width moves by 1. For
    // example, 100 points on a 400-point canvas from origin 0 gives 2·100/400 = 0.5.
    const double x = snappedOffset(dragOrigin_->x() + 2 * translation.width() / r.width());
    const double y = snappedOffset(dragOrigin_->y() + 2 * translation.height() / r.height());
    move(x, y, commit);
}

void EditableScenePreview::resizeScene(QSizeF translation, bool commit) {
    const std::optional<Editing> now = editing();
    if (!now) return;
    const QRectF r = stillRect();
    if (!scaleOrigin_) {
        scaleOrigin_ = now->scene->visualTransform(now->progress).scale;
        beginGesture(now->scene->id);
    }
    // The drag's width and height are added, divided by the canvas's shorter side (at least
    // minimumResizeSpan), and applied exponentially. For example, a (100, 100) drag on a 400×300
    // canvas gives d ≈ 0.67, multiplying the scale by about 1.95 when minimumResizeSpan is below
    // 300.
    const double d = (translation.width() + translation.height()) /
                     std::max(std::min(r.width(), r.height()), minimumResizeSpan);
    scale(*scaleOrigin_ * std::exp(d), commit);
}

void EditableScenePreview::pinchChanged(double magnification) {
    const std::optional<Editing> now = editing();
    if (!now) return;
    if (!scaleOrigin_) {
        scaleOrigin_ = now->scene->visualTransform(now->progress).scale;
        beginGesture(now->scene->id);
    }
    // Magnification accumulates from the gesture's start, so each change step scales the origin
    // without committing.
    scale(magnification * *scaleOrigin_, false);
}

void EditableScenePreview::pinchEnded(double magnification) {
    const std::optional<Editing> now = editing();
    if (!now) {
        cutGestureShort();
        return;
    }
    // A pinch that ends with no change step still commits. It starts from the current scale and
    // begins a gesture if none is running.
    const double origin = scaleOrigin_ ? *scaleOrigin_ : now->scene->visualTransform(now->progress).scale;
    if (!gestureScene_) beginGesture(now->scene->id);
    scale(magnification * origin, true);
}

void EditableScenePreview::beginGesture(const Uuid& scene) {
    gestureScene_ = scene;
    watch_.start();
}

void EditableScenePreview::endGesture() {
    watch_.stop();
    gestureScene_.reset();
    dragOrigin_.reset();
    scaleOrigin_.reset();
    commitLastStep_ = nullptr;
}

void EditableScenePreview::cutGestureShort() {
    // The pending step is taken out before endGesture clears it, so it runs once, after the
    // gesture state is reset. A gesture with no step yet commits nothing.
    std::function<void()> commitLast = std::move(commitLastStep_);
    endGesture();
    if (commitLast) commitLast();
}

void EditableScenePreview::move(double x, double y, bool commit) {
    if (!gestureScene_) return;
    const Uuid id = *gestureScene_;
    // On commit the gesture ends before the final write. Otherwise the step's values are kept, so
    // that a broken-off gesture can commit them later.
    if (commit)
        endGesture();
    else
        commitLastStep_ = [this, id, x, y] { editor::Framing(model_).setScenePosition(id, x, y, true); };
    editor::Framing(model_).setScenePosition(id, x, y, commit);
}

void EditableScenePreview::scale(double value, bool commit) {
    if (!gestureScene_) return;
    const Uuid id = *gestureScene_;
    if (commit)
        endGesture();
    else
        commitLastStep_ = [this, id, value] { editor::Framing(model_).setSceneScale(id, value, true); };
    editor::Framing(model_).setSceneScale(id, value, commit);
}

// --- Events --------------------------------------------------------------------------

bool EditableScenePreview::event(QEvent* event) {
    // Pinches are taken only while a prepared picture shows.
    if (event->type() == QEvent::NativeGesture && !image_.isNull()) {
        const auto* gesture = static_cast<QNativeGestureEvent*>(event);
        switch (gesture->gestureType()) {
        case Qt::BeginNativeGesture:
            pinchMagnification_ = 1;
            return true;
        case Qt::ZoomNativeGesture:
            // Each zoom event carries an increment, so the magnifications compound: two events of
            // 0.1 give 1.1 × 1.1 = 1.21.
            pinchMagnification_ *= 1 + gesture->value();
            pinchChanged(pinchMagnification_);
            return true;
        case Qt::EndNativeGesture:
            pinchEnded(pinchMagnification_);
            pinchMagnification_ = 1;
            return true;
        default:
            break;
        }
    }
    if (event->type() == QEvent::ToolTip) {
        // The handle lies under the monitor, which takes no events of its own.
        const auto* help = static_cast<QHelpEvent*>(event);
        // The handle's rectangle is mapped into this widget's coordinates, so it can be compared
        // with the help event's position.
        const QRect handle(handle_->mapTo(this, QPoint(0, 0)), handle_->size());
        if (!image_.isNull() && handle.contains(help->pos())) {
            QToolTip::showText(help->globalPos(), handle_->toolTip(), this, handle);
        } else {
            // Away from the handle, any tooltip is hidden and the event is marked ignored, yet it
            // is still reported as handled.
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return QWidget::event(event);
}

void EditableScenePreview::resizeEvent(QResizeEvent*) {
    refresh();
}

void EditableScenePreview::showEvent(QShowEvent*) {
    refresh();
}

void EditableScenePreview::hideEvent(QHideEvent*) {
    // Hiding withdraws the widget, so nothing stale shows when it reappears.
    withdraw();
}

void EditableScenePreview::paintEvent(QPaintEvent*) {
    const std::optional<Editing> now = editing();
    // Nothing is painted without a prepared picture and an editable scene.
    if (image_.isNull() || !now) return;
    const Scene& scene = *now->scene;
    const VisualTransform v = scene.visualTransform(now->progress);
    const QRectF r = stillRect();
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);

    painter.save();
    // The clip keeps the backdrop's overhang and a scaled-up picture inside the canvas.
    painter.setClipRect(r);
    if (!backdrop_.isNull()) {
        QRectF cover(QPointF(0, 0), r.size() * backdropOverhang);
        cover.moveCenter(r.center());
        painter.drawImage(cover, backdrop_);
    } else {
        // Without a backdrop, the canvas fills with the project's background colour, whose
        // components are fractions.
        const RGBAColor& c = model_.document().project().background;
        painter.fillRect(r, QColor::fromRgbF(static_cast<float>(c.red), static_cast<float>(c.green),
                                             static_cast<float>(c.blue), static_cast<float>(c.alpha)));
    }
    const QSizeF placed = placedSize(QSizeF(image_.size()), r.size(), scene.fit);
    // The picture's centre moves by the offset times half the canvas, matching moveScene. For
    // example, x 0.5 on a 400-point canvas shifts it 100 points right.
    painter.translate(r.center() + QPointF(v.x * r.width() / 2, v.y * r.height() / 2));
    painter.scale(v.scale, v.scale);
    // Rotation is applied only when the scene has transform keyframes.
    if (!scene.transformKeyframes.empty()) painter.rotate(v.rotation);
    painter.setOpacity(std::clamp(v.opacity, 0.0, 1.0));
    // The picture is drawn centred on the translated origin, so scale and rotation act about its
    // centre.
    painter.drawImage(QRectF(QPointF(-placed.width() / 2, -placed.height() / 2), placed), image_);
    painter.restore();

    // The selection frame, inside the picture's edge.
    const QColor accent = accentColor(palette());
    painter.setPen(QPen(accent, 2));
    painter.setBrush(Qt::NoBrush);
    // The frame is inset by 1 so that the 2-point pen stays inside the canvas edge.
    painter.drawRoundedRect(r.adjusted(1, 1, -1, -1), 4, 4);

    // The resize handle, centred 4 points in from the bottom-right corner.
    const QPointF corner = r.bottomRight() - QPointF(4, 4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(handleBlue());
    painter.drawEllipse(corner, handleDiameter / 2, handleDiameter / 2);
    drawResizeGlyph(painter, corner);

    // Centre guides, on whole points so that they stay crisp.
    const QColor guide = withOpacity(accent, 0.8);
    // Each guide appears only while its offset lies within guideDistance of the centre.
    if (std::abs(v.x) < guideDistance)
        painter.fillRect(QRectF(std::floor(r.center().x()), r.top(), 1, r.height()), guide);
    if (std::abs(v.y) < guideDistance)
        painter.fillRect(QRectF(r.left(), std::floor(r.center().y()), r.width(), 1), guide);
}

} // namespace norvo::ui
