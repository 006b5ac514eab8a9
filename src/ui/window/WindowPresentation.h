#pragma once

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <optional>

class QWidget;

namespace norvo::ui {

// How the editor's windows open, decided here for all of them rather than by
// each: every window and alert but the main window (the caption editor, the
// settings, the shortcut help, the font and colour panels, the file dialogs,
// every question and alert, Qt's own among them), each time it shows,
//   - fits the free area of its screen (the screen less its panels) with its
//     frame, so that every button of it can be reached, and is as wide as
//     its whole title needs;
//   - opens centred on the window it belongs to (its parent's window, else
//     the main window), moved inside the free area;
//   - takes the keyboard focus;
//   - closes on Escape when it is no dialog (dialogs close on Escape by
//     themselves, a message box through its cancel button).
// The main window is centred on its screen the first time it shows, so that
// what opens over it at once (the recovery question) knows where it stands.
//
// One filter on the application, made with the main window and removed with
// it. A window is fitted and placed after its own preparations for showing
// (a message box sizes itself then) and before the desktop maps it, so it
// never jumps.
class WindowPresentation final : public QObject {
    Q_OBJECT
public:
    // The frame expected around a window before the desktop has framed it or
    // the main window: a title bar above it, thin borders on the other sides.
    // A frame this large or smaller stays inside the placed rectangle.
    static constexpr QMargins expectedFrame{6, 40, 6, 8};

    explicit WindowPresentation(QWidget& mainWindow);
    ~WindowPresentation() override;

    // Whether the presentation takes care of `widget`: a top-level window or
    // dialog with a frame, not a menu, tooltip or other pop-up.
    static bool presents(const QWidget& widget);

    // The size a window takes in `room` (its screen's free area less its
    // frame): `size`, no larger than the room, and never below `minimum` (the
    // window's own least size, which every window of the editor keeps within
    // a 1366 × 768 screen with a panel).
    static QSize fittedSize(QSize size, QSize minimum, QSize room);
    // Where a window of outer size `frame` opens: centred on `owner` (the
    // owner's outer rectangle), else on `available`, then moved inside
    // `available`; when it is larger, its top-left corner, with the title
    // bar, stays inside.
    static QRect placedFrame(QSize frame, const std::optional<QRect>& owner, const QRect& available);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void prepare(QWidget& window);
    void place(QWidget& window);
    QWidget* ownerOf(const QWidget& window) const;
    QMargins frameOf(const QWidget& window) const;
    QRect outerRect(const QWidget& window) const;

    QPointer<QWidget> mainWindow_;
    bool mainWindowPlaced_ = false;
};

} // namespace norvo::ui
