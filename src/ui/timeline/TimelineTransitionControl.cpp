/*
 * Draws and drives the round transition button of one scene. setInputs stores the scene's view,
 * and only when it differs does it refresh the object name, tooltip and accessible description and
 * ask for a repaint. paintEvent draws the disc, ring and icon from those same inputs. The menu is
 * rebuilt from inputs_ at every aboutToShow. Each entry reads select_ when triggered, so a later
 * setOnSelect still applies to an open menu.
 */
#include "ui/timeline/TimelineTransitionControl.h"

#include "media/files/StoredPaths.h"
#include "ui/widgets/EnumText.h"
#include "ui/widgets/Icons.h"
#include "ui/widgets/MediaNames.h"
#include "ui/widgets/SystemColors.h"
#include "ui/widgets/SystemFonts.h"

#include <QEvent>
#include <QMenu>
#include <QPainter>

#include <cmath>

namespace norvo::ui {

namespace {

constexpr double materialOpacity = 0.86;

// A cut gets one icon; every other kind shares the other.
QString iconOf(TransitionKind kind) {
    return kind == TransitionKind::cut ? QStringLiteral("rectangle.split.2x1")
                                       : QStringLiteral("square.2.layers.3d");
}

} // namespace

TimelineTransitionControl::TimelineTransitionControl(QWidget* parent)
    : QToolButton(parent), menu_(new QMenu(this)) {
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::ArrowCursor);
    setFixedSize(diameter, diameter);
    setAccessibleName(QStringLiteral("Transition into scene"));
    setMenu(menu_);
    // With InstantPopup a press opens the menu at once; the button has no separate click action.
    setPopupMode(QToolButton::InstantPopup);
    // Built each time it opens, from the scene as it is then: a project has
    // a control per scene, and few menus ever open.
    QObject::connect(menu_, &QMenu::aboutToShow, this, [this] { fillMenu(); });
    describe();
}

void TimelineTransitionControl::setInputs(Inputs inputs) {
    // The first call always passes, because hasInputs_ is still false, even when the inputs equal
    // the defaults.
    if (hasInputs_ && inputs == inputs_) return;
    // The object name is rebuilt only for a different scene id: "timeline.transition." followed by
    // the id's text in lower case.
    const bool newScene = !hasInputs_ || inputs.scene.id != inputs_.scene.id;
    hasInputs_ = true;
    inputs_ = std::move(inputs);
    if (newScene)
        setObjectName(QStringLiteral("timeline.transition.") +
                      QString::fromStdString(inputs_.scene.id.toString()).toLower());
    describe();
    update();
}

TransitionControlScene::TransitionControlScene(const Scene& scene)
    : id(scene.id), name(media::shownFileName(scene.path)), transition(scene.transition) {}

QString TimelineTransitionControl::helpText(const TransitionControlScene& scene) {
    // Joins "Transition into ", the base name from mediaBaseName, ": " and the kind's display
    // text.
    return QStringLiteral("Transition into ") + mediaBaseName(scene.name) + QStringLiteral(": ") +
           displayText(scene.transition);
}

double TimelineTransitionControl::ringWidth(TransitionKind kind) {
    // A ring 1 point wide for a cut and 2 points for every other kind.
    return kind == TransitionKind::cut ? 1 : 2;
}

void TimelineTransitionControl::describe() {
    setToolTip(helpText(inputs_.scene));
    // The kind is the control's value.
    setAccessibleDescription(displayText(inputs_.scene.transition));
}

void TimelineTransitionControl::fillMenu() {
    menu_->clear();
    const QIcon check =
        Icons::icon(QStringLiteral("checkmark"), QSize(12, 12), menu_->palette().color(QPalette::Text));
    for (const TransitionKind kind : allCases<TransitionKind>()) {
        QAction* entry = menu_->addAction(displayText(kind));
        if (kind == inputs_.scene.transition) entry->setIcon(check);
        // kind is captured by value, so each entry reports its own kind, the current one included.
        QObject::connect(entry, &QAction::triggered, this, [this, kind] {
            if (const auto call = select_) call(kind);
        });
    }
}

void TimelineTransitionControl::resizeEvent(QResizeEvent* event) {
    // Only the disc takes clicks; its corners belong to the clips beneath.
    setMask(QRegion(rect(), QRegion::Ellipse));
    QToolButton::resizeEvent(event);
}

void TimelineTransitionControl::changeEvent(QEvent* event) {
    // Every colour comes from the palette, so a palette change needs a repaint.
    if (event->type() == QEvent::PaletteChange) update();
    QToolButton::changeEvent(event);
}

// A disc of the window's material under an accent ring, and the kind's icon
// in the middle; no menu arrow.
void TimelineTransitionControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& colors = palette();
    const QRectF face = rect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(colors.color(QPalette::Window), materialOpacity));
    painter.drawEllipse(face);

    // The stroke is centred on a rectangle inset by half its width so that it stays inside the
    // widget: a 2-point ring is drawn on an ellipse inset 1 on each side.
    const double ring = ringWidth(inputs_.scene.transition);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(accentColor(colors), ring));
    painter.drawEllipse(face.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2));

    QFont iconFont = captionFont(font());
    iconFont.setWeight(QFont::DemiBold);
    // The icon's side is the caption font's height, rounded. It is centred at (32 − side) / 2 on
    // each axis and drawn at the device pixel ratio.
    const int side = static_cast<int>(std::round(QFontMetricsF(iconFont).height()));
    const QPixmap icon = Icons::pixmap(iconOf(inputs_.scene.transition), QSize(side, side),
                                       colors.color(QPalette::WindowText), devicePixelRatioF());
    painter.drawPixmap(QPointF((face.width() - side) / 2, (face.height() - side) / 2), icon);
}

} // namespace norvo::ui
