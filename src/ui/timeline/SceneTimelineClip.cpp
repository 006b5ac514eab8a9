/*
 * Draws one scene on the timeline and turns presses on it into reports through SceneClipActions.
 * Three children route input: a scrub surface across the middle reports seek positions and slips,
 * and two trim handles at the ends report drags. Handle drags are previewed by resizing the widget
 * and reported only when they end. setInputs caches the scene and a trimmed waveform and re-lays
 * the children. placeAt stores the frame the pane assigns, and applyFrame resizes that frame while
 * a trim preview is active.
 */
#include "ui/timeline/SceneTimelineClip.h"

#include "ui/timeline/ClipTrimHandle.h"
#include "ui/timeline/TimelineGeometry.h"
#include "ui/timeline/TimelineScrubSurface.h"
#include "ui/widgets/AccessibleRole.h"
#include "ui/widgets/Icons.h"
#include "ui/widgets/MediaNames.h"
#include "ui/widgets/SystemColors.h"
#include "ui/widgets/SystemFonts.h"

#include <QContextMenuEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace norvo::ui {

namespace sceneRules = SceneClipRules;

namespace {

constexpr double selectedBodyOpacity = 0.48;
constexpr double bodyOpacity = 0.2;
constexpr double selectedFilmstripOpacity = 0.62;
constexpr double filmstripOpacity = 0.48;
constexpr double thumbnailOpacity = 0.45;
constexpr double gripOpacity = 0.9;
constexpr double gripCornerRadius = 2;
// The ring's pen width; half of it is used to inset the ring so the stroke stays inside the
// widget.
constexpr double ringWidth = 3;
constexpr double checkPadding = 6;

const QString selectSceneAction = QStringLiteral("Select scene");

} // namespace

SceneTimelineClip::SceneTimelineClip(QWidget* parent) : QWidget(parent) {
    // One element for assistive technology: a button named after the
    // scene's file, whose action seeks to the start of the visible part.
    presentAccessibleButton(selectSceneAction, &SceneTimelineClip::selectVisibleStart);
    setAttribute(Qt::WA_NoSystemBackground);

    startHandle_ = new ClipTrimHandle(this);
    endHandle_ = new ClipTrimHandle(this);
    // The end handle's tooltip depends on the media kind, so it is set in setInputs.
    startHandle_->setToolTip(QStringLiteral("Trim the start"));
    // Both handles get the same callbacks, told apart by the captured `leading`. They start hidden
    // until layOutChildren decides which to show.
    for (const bool leading : {true, false}) {
        ClipTrimHandle* handle = leading ? startHandle_ : endHandle_;
        handle->setCallbacks({.changed = [this, leading](double dx) { trimChanged(leading, dx); },
                              .ended = [this, leading](double dx) { trimEnded(leading, dx); },
                              .cancelled = [this](double) { trimCancelled(); }});
        handle->hide();
    }
    // Above the handles: where the two meet, the scrub area takes the press.
    scrubSurface_ =
        new TimelineScrubSurface([this](double x) { scrubbed(x); }, [this](double) { scrubbing_ = false; },
                                 [this](double dx, bool ended) { slipped(dx, ended); }, this);
}

void SceneTimelineClip::setInputs(Inputs inputs) {
    // Equal inputs return early and skip layout and repaint. The first call always proceeds,
    // because hasInputs_ starts false.
    if (hasInputs_ && inputs == inputs_) return;
    // Names and help change only with the scene's file; most new inputs
    // are a new result or selection.
    const bool newFile = !hasInputs_ || inputs.scene.id != inputs_.scene.id ||
                         inputs.scene.name != inputs_.scene.name || inputs.scene.kind != inputs_.scene.kind;
    hasInputs_ = true;
    inputs_ = std::move(inputs);
    const SceneClipScene& scene = inputs_.scene;

    if (newFile) {
        // The object name is built from the scene ID in lower case, so it changes only when the ID
        // does.
        setObjectName(QStringLiteral("timeline.scene.") +
                      QString::fromStdString(scene.id.toString()).toLower());
        setAccessibleName(mediaFileName(scene.name));
        setToolTip(sceneRules::helpText(scene.kind));
        endHandle_->setToolTip(scene.kind == MediaKind::image ? QStringLiteral("Change photo duration")
                                                              : QStringLiteral("Trim the end"));
    }
    // Only a video with samples gets a waveform. Anything else clears it, so a previous scene's
    // waveform is not drawn.
    if (scene.kind == MediaKind::video && !inputs_.waveformSamples.empty())
        waveform_ = {inputs_.waveformSamples,
                     sceneRules::trimmedWaveform(scene, inputs_.waveformSamples.size()), 1};
    else
        waveform_ = {};
    // Layout must follow, because the kind decides whether the start handle shows.
    layOutChildren();
    update();
}

void SceneTimelineClip::contextMenuEvent(QContextMenuEvent* event) {
    const auto call = actions_.onContextMenu;
    if (!call) {
        // An ignored context-menu event is passed on to the parent widget.
        event->ignore();
        return;
    }
    event->accept();
    call(event->globalPos());
}

void SceneTimelineClip::setActions(SceneClipActions actions) {
    actions_ = std::move(actions);
}

void SceneTimelineClip::placeAt(const QRect& frame) {
    // The pane's frame is kept apart from the widget geometry, so ending a preview can restore it.
    paneFrame_ = frame;
    applyFrame();
}

void SceneTimelineClip::applyFrame() {
    if (!trimPreview_) {
        setGeometry(paneFrame_);
        return;
    }
    // While previewing, the left edge stays put and only the width changes, even for a leading
    // trim.
    setGeometry(
        TimelineGeometry::widgetRect(paneFrame_.x(), paneFrame_.y(), displayWidth(), paneFrame_.height()));
}

double SceneTimelineClip::displayWidth() const {
    return sceneRules::displayWidth(inputs_.width, trimPreview_);
}

bool SceneTimelineClip::showsHandles() const {
    // This reads the current widget width, which during a preview is the previewed width.
    return width() >= sceneRules::handlesMinimumWidth;
}

ClipTrimHandle* SceneTimelineClip::startHandle() const {
    // isVisibleTo(this) looks at the handle's visibility relative to the clip, so the answer does
    // not depend on whether the clip itself is shown.
    return startHandle_->isVisibleTo(this) ? startHandle_ : nullptr;
}

ClipTrimHandle* SceneTimelineClip::endHandle() const {
    return endHandle_->isVisibleTo(this) ? endHandle_ : nullptr;
}

void SceneTimelineClip::resizeEvent(QResizeEvent*) {
    layOutChildren();
}

void SceneTimelineClip::layOutChildren() {
    const double w = width();
    const double inset = sceneRules::scrubInset(w);
    // The scrub area spans the width minus one inset at each end, so it narrows to nothing on
    // clips under 28 points.
    scrubSurface_->setGeometry(TimelineGeometry::widgetRect(inset, 0, w - 2 * inset, height()));

    // Handles are centred vertically; at a height of 54 and a handle height of 52, the top is 1.
    const double top = (height() - sceneRules::handleHeight) / 2;
    startHandle_->setGeometry(TimelineGeometry::widgetRect(sceneRules::handlePadding, top,
                                                           sceneRules::edgeWidth, sceneRules::handleHeight));
    endHandle_->setGeometry(
        TimelineGeometry::widgetRect(w - sceneRules::handlePadding - sceneRules::edgeWidth, top,
                                     sceneRules::edgeWidth, sceneRules::handleHeight));
    // A handle being dragged stays while its drag runs.
    const bool handles = showsHandles() || trimPreview_.has_value();
    // Only video shows a start handle; other kinds get the end handle alone.
    startHandle_->setVisible(handles && inputs_.scene.kind == MediaKind::video);
    endHandle_->setVisible(handles);
}

double SceneTimelineClip::secondsFor(double points) const {
    // A zero or negative scale, or NaN, yields 0 instead of a division.
    return inputs_.scale > 0 ? points / inputs_.scale : 0;
}

// --- Reports -------------------------------------------------------------------------

void SceneTimelineClip::scrubbed(double areaX) {
    // scrubbing_ is false only before a scrub's first position, so only the first report is
    // flagged as coming from a press.
    const bool fromPress = !scrubbing_;
    scrubbing_ = true;
    const double local = sceneRules::clickTime(areaX, displayWidth(), inputs_.scale, inputs_.visibleDuration);
    // The clamped local time is offset by visibleSourceOffset. Example: an offset of 2 with a
    // local time of 3.5 reports 5.5.
    if (const auto call = actions_.onSelect) call(inputs_.visibleSourceOffset + local, fromPress);
}

void SceneTimelineClip::selectVisibleStart() {
    // The accessible action reports the visible start as if pressed.
    if (const auto call = actions_.onSelect) call(inputs_.visibleSourceOffset, true);
}

// Every report of one slip carries the trims captured at its first report,
// however the model moves the scene meanwhile.
void SceneTimelineClip::slipped(double dx, bool ended) {
    const auto call = actions_.onSlip;
    if (!call) return;
    // With no handler this returns before capturing anything. Otherwise the origin is captured on
    // the first report and cleared once the final report has read it, so the next slip captures
    // afresh.
    if (!slipOrigin_) slipOrigin_ = SlipOrigin{inputs_.scene.trimStart, inputs_.scene.trimEnd};
    const SlipOrigin origin = *slipOrigin_;
    if (ended) slipOrigin_.reset();
    call(secondsFor(dx), origin.start, origin.end, ended);
}

void SceneTimelineClip::trimChanged(bool leading, double dx) {
    // A change is only a preview: frame and paint are updated, and nothing is reported.
    trimPreview_ = TrimPreview{leading, dx};
    applyFrame();
    update();
}

void SceneTimelineClip::trimEnded(bool leading, double dx) {
    // The preview is cleared before reporting, so the clip returns to its pane frame. The report
    // carries the trims and image duration from the current inputs.
    trimPreview_.reset();
    applyFrame();
    update();
    const SceneClipScene& scene = inputs_.scene;
    if (const auto call = actions_.onTrim)
        call(leading, secondsFor(dx), scene.trimStart, scene.trimEnd, scene.imageDuration);
}

void SceneTimelineClip::trimCancelled() {
    // A cancelled trim restores the frame and reports nothing.
    trimPreview_.reset();
    applyFrame();
    update();
}

// --- Drawing -------------------------------------------------------------------------

void SceneTimelineClip::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF clip = rect();
    const QPalette& colors = palette();

    QPainterPath body;
    body.addRoundedRect(clip, sceneRules::cornerRadius, sceneRules::cornerRadius);
    // The body's fill depends on selection: accent at 0.48 when selected, otherwise the secondary
    // colour at 0.2.
    painter.fillPath(body, inputs_.selected ? withOpacity(accentColor(colors), selectedBodyOpacity)
                                            : withOpacity(secondaryColor(colors), bodyOpacity));
    paintPicture(painter);
    const double waveformWidth = clip.width() - sceneRules::waveformInset;
    // The waveform is 14 points narrower than the clip and centred, with its middle 13 points
    // below the clip's centre. At height 54 it covers a band from 28 to 52.
    const double waveformMiddle = clip.height() / 2 + sceneRules::waveformDrop;
    WaveformDrawing::paint(painter,
                           QRectF((clip.width() - waveformWidth) / 2,
                                  waveformMiddle - sceneRules::waveformHeight / 2, waveformWidth,
                                  sceneRules::waveformHeight),
                           waveform_, Qt::white, event->rect());
    paintLabelRow(painter);
    paintGrips(painter);
    // The selection is painted last, so the ring and check lie above everything else.
    if (inputs_.selected) paintSelection(painter);
}

void SceneTimelineClip::paintPicture(QPainter& painter) {
    const double w = width();
    painter.save();
    // The clip rectangle keeps the tiles and thumbnail inside the widget's bounds.
    painter.setClipRect(rect());
    if (inputs_.scene.kind == MediaKind::video && !inputs_.filmstripData.empty()) {
        std::vector<const QImage*> readable;
        for (const editor::Picture& frame : inputs_.filmstripData)
            if (!frame.image().isNull()) readable.push_back(&frame.image());
        const std::vector<QRectF> tiles =
            sceneRules::filmstripTiles(w, inputs_.filmstripData.size(), readable.size());
        painter.setOpacity(inputs_.selected ? selectedFilmstripOpacity : filmstripOpacity);
        for (std::size_t i = 0; i < tiles.size(); ++i)
            drawCovering(painter, tiles[i], *readable[i]);
    } else if (inputs_.thumbnailData && !inputs_.thumbnailData->image().isNull()) {
        painter.setOpacity(thumbnailOpacity);
        drawCovering(painter, rect(), inputs_.thumbnailData->image());
    }
    painter.restore();
}

// The file's name at the top left, then a flexible space, then a video's
// speed and mute marks at the right, 7 points apart, inset 12 at each end.
void SceneTimelineClip::paintLabelRow(QPainter& painter) {
    const QFont nameFont = font();
    const QFontMetricsF nameMetrics(nameFont);
    const double rowHeight = nameMetrics.height();
    const double left = sceneRules::labelPadding;
    double right = width() - sceneRules::labelPadding;
    // Nothing is drawn on clips 24 points wide or less.
    if (right <= left) return;

    const SceneClipScene& scene = inputs_.scene;
    const QFont markFont = caption2Font(nameFont);
    const QFontMetricsF markMetrics(markFont);
    bool hasMarks = false;
    if (scene.kind == MediaKind::video && scene.muted) {
        // The mute icon is square, as tall as a mark line rounded to whole points, and centred
        // vertically in the name's row.
        const double side = std::round(markMetrics.height());
        right -= side;
        const QPixmap icon = Icons::pixmap(QStringLiteral("speaker.slash.fill"),
                                           QSize(static_cast<int>(side), static_cast<int>(side)), Qt::white,
                                           devicePixelRatioF());
        painter.drawPixmap(QPointF(right, (rowHeight - side) / 2), icon);
        right -= sceneRules::labelSpacing;
        hasMarks = true;
    }
    // Marks are placed from the right edge inward, each subtracting its width and then the
    // spacing, so the speed mark sits left of the mute icon.
    if (const auto speed = scene.kind == MediaKind::video
                               ? sceneRules::speedMark(scene.playbackRate, locale())
                               : std::nullopt) {
        const double advance = markMetrics.horizontalAdvance(*speed);
        right -= advance;
        painter.setFont(markFont);
        painter.setPen(Qt::white);
        painter.drawText(QRectF(right, 0, advance, rowHeight), Qt::AlignLeft | Qt::AlignVCenter, *speed);
        right -= sceneRules::labelSpacing;
        hasMarks = true;
    }
    // The flexible space keeps its own spacing from the name.
    const double available = right - left - (hasMarks ? 0 : sceneRules::labelSpacing);
    // Example: at width 200 with no marks, right is 188 and the space left for the name is 188 −
    // 12 − 7 = 169 points.
    if (available <= 0) return;
    // Elision uses integer metrics with the width floored, so the name never exceeds the space.
    const QString name = QFontMetrics(nameFont).elidedText(mediaBaseName(scene.name), Qt::ElideRight,
                                                           static_cast<int>(std::floor(available)));
    name_.paint(painter, left, 0, name, nameFont, devicePixelRatioF());
}

void SceneTimelineClip::paintGrips(QPainter& painter) {
    // Grips are drawn only on a selected clip, and only for visible handles, because startHandle
    // and endHandle return null for hidden ones.
    if (!inputs_.selected) return;
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(Qt::white, gripOpacity));
    for (const ClipTrimHandle* handle : {startHandle(), endHandle()}) {
        if (handle == nullptr) continue;
        const QRectF area = handle->geometry();
        // Each grip is a 6 by 42 bar centred in its handle's geometry.
        const QRectF grip(area.center().x() - sceneRules::gripWidth / 2,
                          area.center().y() - sceneRules::gripHeight / 2, sceneRules::gripWidth,
                          sceneRules::gripHeight);
        painter.drawRoundedRect(grip, gripCornerRadius, gripCornerRadius);
    }
}

// The accent ring around the clip, and a white check on an accent disc in its
// top trailing corner.
void SceneTimelineClip::paintSelection(QPainter& painter) {
    const QColor accent = accentColor(palette());
    const double half = ringWidth / 2;
    const QRectF clip = rect();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(accent, ringWidth));
    // The rectangle and radius are both inset by half the pen, so the stroke lies inside the
    // widget and follows the body's corners.
    painter.drawRoundedRect(clip.adjusted(half, half, -half, -half), sceneRules::cornerRadius - half,
                            sceneRules::cornerRadius - half);

    QFont checkFont = captionFont(font());
    checkFont.setBold(true);
    const double side = std::round(QFontMetricsF(checkFont).height());
    // The disc's diameter is the bold caption line height, rounded, and the disc sits 6 points
    // from the top and right edges.
    const QRectF disc(clip.width() - checkPadding - side, checkPadding, side, side);
    painter.setPen(Qt::NoPen);
    painter.setBrush(accent);
    painter.drawEllipse(disc);
    QPainterPath check;
    // The check's points are fractions of the disc size, so the mark scales with the font.
    check.moveTo(disc.left() + side * 0.28, disc.top() + side * 0.52);
    check.lineTo(disc.left() + side * 0.44, disc.top() + side * 0.68);
    check.lineTo(disc.left() + side * 0.72, disc.top() + side * 0.34);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, side * 0.13, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(check);
}

} // namespace norvo::ui
