/*
 * Lets the user crop one scene, working on a copy held in `scene_`. It loads a still of the scene
 * in the background, draws it fitted into the canvas shape with the area outside the crop shaded,
 * and places a move area and four corner handles over the crop rectangle. Drags on those surfaces
 * rewrite the copy's crop fields from the crop as it stood when the drag began; presets rewrite
 * them through `applyCropPreset`. Apply hands the copy to `onApply_`, and Cancel or Escape calls
 * `onCancel_`. `edit` starts a session, `leave` fades the view out and `stop` clears it; each
 * change to the layout goes through `refresh` and `placeControls`.
 */
#include "ui/canvas/CropEditorView.h"

#include "editor/AppModel.h"
#include "editor/commands/rules/CropProportion.h"
#include "editor/pictures/SceneStill.h"
#include "editor/ports/AppModelServices.h"
#include "engine/color/VisualRenderer.h"
#include "ui/canvas/CropDragSurface.h"
#include "ui/canvas/FadingSnapshot.h"
#include "ui/widgets/ActivitySpinner.h"
#include "ui/widgets/CanvasRect.h"
#include "ui/widgets/EnumText.h"
#include "ui/widgets/Icons.h"
#include "ui/widgets/SystemColors.h"

#include <QAction>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QShortcut>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace norvo::ui {

namespace {

// This is the opacity of the black laid over the part of the picture outside the crop.
constexpr double blackShade = 0.58;
constexpr double toolbarOpacity = 0.78;

const char* handleName(CropCorner corner) {
    switch (corner) {
    case CropCorner::topLeft:
        return "crop.handle.top-left";
    case CropCorner::topRight:
        return "crop.handle.top-right";
    case CropCorner::bottomLeft:
        return "crop.handle.bottom-left";
    case CropCorner::bottomRight:
        return "crop.handle.bottom-right";
    }
    // Never reached for the four corners; it keeps every path returning a value.
    return "";
}

const char* handleLabel(CropCorner corner) {
    switch (corner) {
    case CropCorner::topLeft:
        return "Top-left crop handle";
    case CropCorner::topRight:
        return "Top-right crop handle";
    case CropCorner::bottomLeft:
        return "Bottom-left crop handle";
    case CropCorner::bottomRight:
        return "Bottom-right crop handle";
    }
    return "";
}

QPointF cornerOf(const QRectF& r, CropCorner corner) {
    switch (corner) {
    case CropCorner::topLeft:
        return r.topLeft();
    case CropCorner::topRight:
        return r.topRight();
    case CropCorner::bottomLeft:
        return r.bottomLeft();
    case CropCorner::bottomRight:
        return r.bottomRight();
    }
    return {};
}

// The floating toolbar's capsule.
class ToolbarCapsule final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(Qt::black, toolbarOpacity));
        // A radius of half the height gives the capsule round ends.
        const double radius = height() / 2.0;
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
    }
};

// The thin upright line between the preset menu and the two buttons.
class ToolbarDivider final : public QWidget {
public:
    explicit ToolbarDivider(QWidget* parent) : QWidget(parent) { setFixedSize(1, 18); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), withOpacity(Qt::white, 0.25)); }
};

QToolButton* iconButton(const QString& icon, const QString& label, const char* name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(Icons::icon(icon, QSize(14, 14), Qt::white));
    button->setIconSize(QSize(14, 14));
    button->setFixedSize(24, 24);
    button->setAutoRaise(true);
    button->setToolTip(label);
    button->setAccessibleName(label);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

CropEditorView::CropEditorView(editor::AppModel& model, StillSource source, QWidget* parent)
    : QWidget(parent), model_(model), source_(source ? std::move(source) : StillSource(editor::sceneStill)),
      jobs_(model.services().mainExecutor, model.services().backgroundExecutor, model.services().scheduler) {
    setObjectName(QStringLiteral("crop-editor"));
    setAttribute(Qt::WA_NoSystemBackground);
    // The spinner is drawn in white because it sits on the black editing area.
    spinner_ = new ActivitySpinner(ActivitySpinner::Size::regular, this);
    QPalette white = spinner_->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    spinner_->setPalette(white);
    moveArea_ = new CropDragSurface(
        CropDragSurface::Look::clear, [this](QSizeF t) { moveCrop(t); }, [this] { endDrag(); }, this);
    moveArea_->setObjectName(QStringLiteral("crop.move-area"));
    // Each handle is stored at its corner's enum value and reports that corner with each move; all
    // parts share `endDrag`.
    for (const CropCorner corner : cropCorners) {
        auto* handle = new CropDragSurface(
            CropDragSurface::Look::handle, [this, corner](QSizeF t) { resizeCrop(corner, t); },
            [this] { endDrag(); }, this);
        handle->setObjectName(QString::fromLatin1(handleName(corner)));
        handle->setAccessibleName(QString::fromLatin1(handleLabel(corner)));
        handles_[static_cast<std::size_t>(corner)] = handle;
    }
    buildToolbar();
    // Escape cancels, as it does every window with a Cancel; the shortcut
    // lives only while the editor shows.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
            [this] { cancel(); });
    // This places the controls once before any scene is edited. With no still yet the image
    // rectangle is empty, so the move area and the handles start hidden.
    refresh();
}

CropEditorView::~CropEditorView() {
    // The load is cancelled so that a completion still queued returns at its cancellation check.
    loadJob_.cancel();
}

void CropEditorView::buildToolbar() {
    toolbar_ = new ToolbarCapsule(this);
    toolbar_->setObjectName(QStringLiteral("crop.toolbar"));
    auto* row = new QHBoxLayout(toolbar_);
    row->setSpacing(6);
    row->setContentsMargins(10, 5, 5, 5);
    QPalette white = toolbar_->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    white.setColor(QPalette::ButtonText, Qt::white);
    white.setColor(QPalette::Text, Qt::white);
    toolbar_->setPalette(white);

    auto* symbol = new QLabel(toolbar_);
    symbol->setPixmap(Icons::pixmap(QStringLiteral("crop"), QSize(12, 12), Qt::white, devicePixelRatioF()));
    auto* title = new QLabel(QStringLiteral("Crop"), toolbar_);
    QFont caption = title->font();
    // The caption is 85% of the base size: for example, a 13-point font gives 11.05 points.
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    caption.setWeight(QFont::DemiBold);
    title->setFont(caption);
    row->addWidget(symbol);
    row->addWidget(title);

    presetButton_ = new QToolButton(toolbar_);
    presetButton_->setObjectName(QStringLiteral("crop.preset"));
    presetButton_->setAutoRaise(true);
    presetButton_->setPopupMode(QToolButton::InstantPopup);
    presetButton_->setFocusPolicy(Qt::NoFocus);
    presetButton_->setAccessibleName(QStringLiteral("Crop preset"));
    // The style would light the button up white under the pointer and while
    // its menu is open, under its white title: it lights up a little instead.
    presetButton_->setStyleSheet(QStringLiteral(
        "QToolButton { color: white; background: transparent; border: none; border-radius: 6px;"
        " padding: 2px 6px; }"
        "QToolButton:hover, QToolButton:pressed, QToolButton:open"
        " { background: rgba(255, 255, 255, 46); }"));
    auto* menu = new QMenu(presetButton_);
    for (const auto& each : EnumTable<CropPreset>::cases) {
        const CropPreset preset = each.value;
        // Each entry captures its preset by value; the menu lists the cases in the order of
        // `EnumTable<CropPreset>::cases`.
        menu->addAction(displayText(preset), this, [this, preset] { applyPreset(preset); });
    }
    presetButton_->setMenu(menu);
    row->addWidget(presetButton_);
    row->addWidget(new ToolbarDivider(toolbar_));

    QToolButton* cancelButton =
        iconButton(QStringLiteral("xmark"), QStringLiteral("Cancel crop"), "crop.cancel", toolbar_);
    connect(cancelButton, &QToolButton::clicked, this, [this] { cancel(); });
    row->addWidget(cancelButton);

    QToolButton* applyButton =
        iconButton(QStringLiteral("checkmark"), QStringLiteral("Apply crop"), "crop.apply", toolbar_);
    // Apply takes the palette's accent colour as it is when the toolbar is built, drawn as a round
    // 24-point disc (radius 12).
    const QColor accent = accentColor(palette());
    applyButton->setStyleSheet(
        QStringLiteral("QToolButton { background: %1; border: none; border-radius: 12px; }")
            .arg(accent.name()));
    connect(applyButton, &QToolButton::clicked, this, [this] { apply(); });
    row->addWidget(applyButton);
}

// --- Editing -----------------------------------------------------------------------

void CropEditorView::edit(const Scene& scene, std::optional<CanvasPreset> canvas) {
    // Stopping first cancels any running load and clears the last still, so a late result for the
    // previous scene is dropped.
    stop();
    // The last editor's picture would lie over this one.
    delete fadingOut_;
    scene_ = scene;
    canvas_ = canvas;
    // `editing_` lets `paintEvent` tell a failed load, which shows a notice, from no session at
    // all, which draws only black.
    editing_ = true;
    loadStill();
    refresh();
    fadeIn();
}

void CropEditorView::stop() {
    loadJob_.cancel();
    editing_ = false;
    loading_ = false;
    image_ = {};
    dragOrigin_.reset();
    refresh();
}

void CropEditorView::leave() {
    // The snapshot is taken before `stop` clears the still, so the fade shows the editor as it
    // last looked; a hidden or parentless view fades nothing.
    if (isVisible() && parentWidget() != nullptr) fadingOut_ = FadingSnapshot::fadeOut(this, fadeDuration);
    stop();
}

std::optional<Uuid> CropEditorView::editedScene() const {
    if (!editing_) return std::nullopt;
    return scene_.id;
}

void CropEditorView::loadStill() {
    // A fresh handle replaces the last one, so only the newest load passes the identity check in
    // its completion.
    const editor::JobHandle job;
    loadJob_ = job;
    loading_ = true;
    pictureProportion_.reset();
    // The still to draw, and the picture's proportion that presets crop by.
    jobs_.inBackground(
        [source = source_, scene = scene_, engine = model_.services().engine, stop = job.stopToken()] {
            QImage still = loadPreview(scene, source, stop);
            return std::pair(std::move(still), editor::probedCropPictureProportion(*engine, scene, stop));
        },
        [this, job](editor::JobOutcome<std::pair<QImage, std::optional<double>>> outcome) {
            // A still for an editor that has moved on, or gone, is dropped.
            if (job.isCancelled() || !(job == loadJob_)) return;
            loading_ = false;
            // On failure the still is cleared, and the proportion, already reset in this call,
            // stays empty.
            image_ = outcome.succeeded() ? outcome.value().first : QImage();
            if (outcome.succeeded()) pictureProportion_ = outcome.value().second;
            refresh();
        });
}

QImage CropEditorView::loadPreview(const Scene& scene, const StillSource& source, std::stop_token stop) {
    const bool photo = scene.kind == MediaKind::image;
    // A negative trim start is taken as 0.
    QImage still = source(std::filesystem::path(scene.path), scene.kind, std::max(scene.trimStart, 0.0),
                          photo ? photoStillBound : videoStillWidth, stop);
    // A null or cancelled still returns an empty image before any scaling or rendering work.
    if (still.isNull() || stop.stop_requested()) return {};
    const QSize box =
        photo ? QSize(photoStillBound, photoStillBound) : QSize(videoStillWidth, videoStillHeight);
    // Only a still that exceeds the box on either side is shrunk, keeping its proportion; a
    // smaller one keeps its size.
    if (still.width() > box.width() || still.height() > box.height())
        still = still.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Turned and flipped only: the crop is what the user edits, and the look
    // does not change which part of the picture it takes.
    Scene turned = scene;
    turned.resetCrop();
    turned.adjustments = {};
    return engine::VisualRenderer::preparedSource(still, turned);
}

void CropEditorView::applyPreset(CropPreset preset) {
    // The still's own shape only when the file tells no size.
    std::optional<double> picture = pictureProportion_;
    // The shape falls back to the still's own: for example, a 640×360 still gives about 1.78.
    // `max` with 1 keeps a zero height from dividing by zero.
    if (!picture && !image_.isNull()) picture = double(image_.width()) / std::max(image_.height(), 1);
    ui::applyCropPreset(scene_, preset, picture);
    refresh();
}

void CropEditorView::apply() {
    if (editing_ && onApply_) onApply_(scene_);
}

void CropEditorView::cancel() {
    if (onCancel_) onCancel_();
}

void CropEditorView::moveCrop(QSizeF translation) {
    const QRectF r = imageRect();
    if (r.isEmpty()) return;
    // The crop as it stood at the drag's first report is the origin for every later report,
    // because translations are totals since the press; `endDrag` clears it.
    if (!dragOrigin_) dragOrigin_ = CropRect::of(scene_);
    // Any change made by hand sets the preset to free.
    scene_.cropPreset = CropPreset::free;
    // Translation in points becomes a fraction of the drawn picture: for example, 50 points right
    // on a picture 500 points wide moves the crop by 0.1.
    movedCrop(*dragOrigin_, translation.width() / r.width(), translation.height() / r.height())
        .writeTo(scene_);
    refresh();
}

void CropEditorView::resizeCrop(CropCorner corner, QSizeF translation) {
    const QRectF r = imageRect();
    if (r.isEmpty()) return;
    if (!dragOrigin_) dragOrigin_ = CropRect::of(scene_);
    scene_.cropPreset = CropPreset::free;
    resizedCrop(*dragOrigin_, corner, translation.width() / r.width(), translation.height() / r.height())
        .writeTo(scene_);
    refresh();
}

void CropEditorView::endDrag() {
    dragOrigin_.reset();
}

// --- Layout and drawing ------------------------------------------------------------

QRectF CropEditorView::editingArea() const {
    const QRectF inset =
        QRectF(rect()).adjusted(canvasPadding, canvasPadding, -canvasPadding, -canvasPadding);
    // Each side is kept at least 1, so a view smaller than its padding still yields an area.
    const QRectF space(inset.topLeft(), QSizeF(std::max(inset.width(), 1.0), std::max(inset.height(), 1.0)));
    if (!canvas_) return space;
    // With a canvas preset the area takes the canvas's shape inside the padded space; without one
    // it is the whole space.
    return aspectFitted(canvasPixelSize(*canvas_), space);
}

QRectF CropEditorView::imageRect() const {
    if (image_.isNull()) return {};
    return aspectFitted(QSizeF(image_.size()), editingArea());
}

void CropEditorView::refresh() {
    presetButton_->setText(displayText(scene_.cropPreset));
    placeControls();
    update();
}

void CropEditorView::placeControls() {
    const QRectF area = editingArea();
    spinner_->adjustSize();
    spinner_->move((area.center() - QPointF(spinner_->width(), spinner_->height()) / 2).toPoint());
    spinner_->setVisible(loading_);

    toolbar_->adjustSize();
    toolbar_->move((width() - toolbar_->width()) / 2, toolbarTop);
    toolbar_->raise();

    const QRectF r = imageRect();
    const bool shown = !r.isEmpty();
    // Crop fields are fractions of the picture: for example, cropX 0.25 and cropWidth 0.5 over a
    // picture at x 100 and 400 wide give x 200 and width 200.
    const QRectF c(r.x() + r.width() * scene_.cropX, r.y() + r.height() * scene_.cropY,
                   r.width() * scene_.cropWidth, r.height() * scene_.cropHeight);
    moveArea_->setGeometry(c.toAlignedRect());
    moveArea_->setVisible(shown);
    for (const CropCorner corner : cropCorners) {
        CropDragSurface* handle = handles_[static_cast<std::size_t>(corner)];
        const QPointF at = cornerOf(c, corner);
        // Each handle's frame is centred on its corner, rounded to whole points.
        handle->setGeometry(static_cast<int>(std::lround(at.x() - handleFrame / 2.0)),
                            static_cast<int>(std::lround(at.y() - handleFrame / 2.0)), handleFrame,
                            handleFrame);
        handle->setVisible(shown);
        // Handles are raised after the move area and the toolbar, so a press at a corner reaches
        // the handle.
        handle->raise();
    }
}

void CropEditorView::resizeEvent(QResizeEvent*) {
    placeControls();
}

void CropEditorView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF area = editingArea();
    painter.fillRect(area, Qt::black);
    if (image_.isNull()) {
        // While loading, the spinner covers the blank area; with no session only black is drawn; a
        // finished load without a still says so.
        if (loading_ || !editing_) return;
        painter.setPen(withOpacity(Qt::white, 0.7));
        painter.drawText(area, Qt::AlignCenter, QStringLiteral("Preview unavailable"));
        return;
    }
    const QRectF r = imageRect();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(r, image_);
    const QRectF c(r.x() + r.width() * scene_.cropX, r.y() + r.height() * scene_.cropY,
                   r.width() * scene_.cropWidth, r.height() * scene_.cropHeight);
    QPainterPath shade;
    // Odd-even filling of the picture and the crop rectangle shades only the ring between them.
    shade.setFillRule(Qt::OddEvenFill);
    shade.addRect(r);
    shade.addRect(c);
    painter.fillPath(shade, withOpacity(Qt::black, blackShade));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(c);
}

void CropEditorView::fadeIn() {
    auto* effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(0);
    setGraphicsEffect(effect);
    // The effect owns the animation, so both go when the effect is replaced.
    auto* fade = new QPropertyAnimation(effect, "opacity", effect);
    fade->setDuration(fadeDuration);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setEasingCurve(QEasingCurve::InOutQuad);
    // The effect draws the whole view through a pixmap; once in, it goes.
    connect(fade, &QPropertyAnimation::finished, this, [this] { setGraphicsEffect(nullptr); });
    fade->start();
}

} // namespace norvo::ui
