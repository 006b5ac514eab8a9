#pragma once

#include <QObject>
#include <QPointer>

class QAbstractScrollArea;
class QKeyEvent;
class QWidget;

namespace norvo::ui {

// How the inspector's controls take the keyboard and the mouse wheel, as on
// the Linux desktops and the platform the editor comes from:
//   - a control that is no text entry (a pop-up menu, a slider, a segmented
//     control, a check box, a button) takes the keyboard focus from Tab only,
//     never from a click, so that after a choice made with the mouse the
//     editor's keys (the arrows, Home, End, Space) go on working;
//   - a text or number entry takes it from a click too and keeps it while
//     the user types; Escape, and Return in an entry of one line, give it
//     back to the window once the entry has had the key;
//   - over the scrolling panel the wheel scrolls the panel: a value control
//     (slider, spin box, pop-up menu, tab row) takes the wheel only while it
//     has the focus, which the wheel never gives.
//
// Decided here for every control of the column, in place of a policy on each,
// so that panels rebuilt at every change are covered as they appear: one
// filter on the application, living as long as the column.
class InspectorControlInput final : public QObject {
    Q_OBJECT
public:
    InspectorControlInput(QWidget* column, QAbstractScrollArea* panelArea);
    ~InspectorControlInput() override;

    // Whether `widget` is a control whose value the wheel changes.
    static bool takesWheel(const QWidget* widget);
    // Whether a key press in the text entry `entry` ends the typing there.
    static bool endsTyping(const QWidget& entry, const QKeyEvent& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static void settleFocusPolicy(QWidget& control);
    bool inColumn(const QWidget* widget) const;
    bool inPanel(const QWidget* widget) const;
    bool routeWheel(QWidget& control, QEvent& wheel);

    QPointer<QWidget> column_;
    QPointer<QAbstractScrollArea> area_;
};

} // namespace norvo::ui
