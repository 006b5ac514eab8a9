/*
 * An application-wide event filter sees every non-spontaneous Show event. A widget's show event
 * prepares each presented window other than the main window by widening it for its title and
 * giving it Escape-to-close. The later show event of the native window finds the matching
 * top-level widget, then fits and places it. Placement works on outer rectangles: the frame comes
 * from the window itself, else from the main window, else from expectedFrame. The main window is
 * placed only once, which mainWindowPlaced_ records.
 */
#include "ui/window/WindowPresentation.h"

#include "ui/window/WindowTitles.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QShortcut>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace norvo::ui {

namespace {

// Set on a window once Escape closes it.
constexpr const char* closesOnEscapeProperty = "norvoClosesOnEscape";

// The desktop's frame around `window`, when it is known.
QMargins knownFrame(const QWidget& window) {
    // geometry() is the inside and frameGeometry() includes the decorations; before the desktop
    // frames a window the two coincide, so every margin is zero and the result is null.
    const QRect inner = window.geometry();
    const QRect outer = window.frameGeometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

QWidget* widgetOf(const QWindow& window) {
    // A linear search for the top-level widget that owns this native window; windows without a
    // widget give null.
    for (QWidget* each : QApplication::topLevelWidgets())
        if (each->windowHandle() == &window) return each;
    return nullptr;
}

} // namespace

WindowPresentation::WindowPresentation(QWidget& mainWindow) : QObject(&mainWindow), mainWindow_(&mainWindow) {
    // Filtering qApp catches events for every object, including dialogs that Qt creates itself.
    qApp->installEventFilter(this);
}

WindowPresentation::~WindowPresentation() {
    // The guard covers destruction after the application object has already gone.
    if (qApp != nullptr) qApp->removeEventFilter(this);
}

bool WindowPresentation::presents(const QWidget& widget) {
    // Menus, tooltips and other pop-ups fail the window-type test below, and frameless windows are
    // turned away here.
    if (!widget.isWindow() || widget.windowFlags().testFlag(Qt::FramelessWindowHint)) return false;
    const Qt::WindowType type = widget.windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet;
}

QSize WindowPresentation::fittedSize(QSize size, QSize minimum, QSize room) {
    // Example: size 1600×900 in room 1354×700 with minimum 800×600 gives 1354×700; the minimum is
    // applied last, so a minimum width of 1400 would still give a width of 1400.
    return size.boundedTo(room).expandedTo(minimum);
}

QRect WindowPresentation::placedFrame(QSize frame, const std::optional<QRect>& owner,
                                      const QRect& available) {
    QRect placed(QPoint(0, 0), frame);
    placed.moveCenter(owner ? owner->center() : available.center());
    // The right and bottom are clamped before the left and top, so a frame larger than the
    // available area ends with its top-left on available's top-left, title bar included. Example:
    // an 800-wide frame centred at x 1200 in an area ending at 1365 spans about 801–1600, and is
    // moved to span 566–1365.
    if (placed.right() > available.right()) placed.moveRight(available.right());
    if (placed.bottom() > available.bottom()) placed.moveBottom(available.bottom());
    if (placed.left() < available.left()) placed.moveLeft(available.left());
    if (placed.top() < available.top()) placed.moveTop(available.top());
    return placed;
}

bool WindowPresentation::eventFilter(QObject* watched, QEvent* event) {
    // Spontaneous shows come from the system, such as restoring a minimised window, and are
    // ignored; returning false always lets the event go on.
    if (event->type() != QEvent::Show || event->spontaneous()) return false;
    // The widget hears of its showing first, before its own preparations;
    // its window hears of it last, before the desktop maps it.
    if (watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (presents(*widget)) prepare(*widget);
    } else if (auto* window = qobject_cast<QWindow*>(watched)) {
        if (QWidget* widget = widgetOf(*window); widget != nullptr && presents(*widget)) place(*widget);
    }
    return false;
}

void WindowPresentation::prepare(QWidget& window) {
    // The main window gets neither title widening nor an Escape shortcut.
    if (&window == mainWindow_) return;
    const QScreen* screen = window.screen();
    // Without a screen the limit is QWIDGETSIZE_MAX, so the title's width alone decides.
    keepTitleWhole(window, screen != nullptr ? screen->availableGeometry().width() : QWIDGETSIZE_MAX);
    // QDialog subclasses are skipped, and the property stops a second shortcut from being added
    // each time the same window shows again.
    if (qobject_cast<QDialog*>(&window) == nullptr && !window.property(closesOnEscapeProperty).toBool()) {
        // The shortcut is a child of the window, so it goes away with it.
        new QShortcut(QKeySequence(Qt::Key_Escape), &window, &window, &QWidget::close);
        window.setProperty(closesOnEscapeProperty, true);
    }
}

// A window not framed yet will most likely be framed as the main window is.
QMargins WindowPresentation::frameOf(const QWidget& window) const {
    // A null known frame means the window is not framed yet.
    if (const QMargins known = knownFrame(window); !known.isNull()) return known;
    if (mainWindow_ != nullptr)
        if (const QMargins main = knownFrame(*mainWindow_); !main.isNull()) return main;
    return expectedFrame;
}

QRect WindowPresentation::outerRect(const QWidget& window) const {
    return window.geometry().marginsAdded(frameOf(window));
}

// Its parent's window, else the main window, while shown.
QWidget* WindowPresentation::ownerOf(const QWidget& window) const {
    // The parent's top-level window is tried first, then the main window; the window itself and
    // hidden candidates are skipped, and the main window pointer is null once that window is gone.
    QWidget* parent = window.parentWidget() != nullptr ? window.parentWidget()->window() : nullptr;
    for (QWidget* owner : {parent, mainWindow_.data()})
        if (owner != nullptr && owner != &window && owner->isVisible()) return owner;
    return nullptr;
}

void WindowPresentation::place(QWidget& window) {
    const bool isMain = &window == mainWindow_;
    // std::exchange sets the flag and returns its old value, so the main window is placed on its
    // first show only.
    if (isMain && std::exchange(mainWindowPlaced_, true)) return;
    const QWidget* owner = isMain ? nullptr : ownerOf(window);
    // The owner's screen is used so that the window opens on the same screen as its owner.
    const QScreen* screen = owner != nullptr ? owner->screen() : window.screen();
    if (screen == nullptr) return;
    const QRect available = screen->availableGeometry();
    const QMargins frame = frameOf(window);
    // Subtracting the frame from the available area lets the inside be sized so that the framed
    // window fits.
    const QSize room = available.size().shrunkBy(frame);

    const QSize size = fittedSize(window.size(), window.minimumSize(), room);
    if (size != window.size()) window.resize(size);

    // The owner's outer rectangle, frame included, is what the window is centred on.
    const std::optional<QRect> over = owner != nullptr ? std::optional(outerRect(*owner)) : std::nullopt;
    const QRect placed = placedFrame(size.grownBy(frame), over, available);
    // Until the desktop has framed a window, Qt places its inside.
    const bool framed = !knownFrame(window).isNull();
    // placed is an outer rectangle, and an unframed window is moved by its inside, so the frame's
    // left and top are added. Example: placed at (100, 50) with expectedFrame gives a move to
    // (106, 90).
    window.move(framed ? placed.topLeft() : placed.topLeft() + QPoint(frame.left(), frame.top()));
    // Only windows other than the main one are activated, which gives them the keyboard focus.
    if (!isMain) window.activateWindow();
}

} // namespace norvo::ui
