#pragma once

#include "ui/timeline/ClipDrag.h"
#include "ui/timeline/ItemClipRules.h"
#include "ui/timeline/ShadowedLabel.h"
#include "ui/widgets/WaveformView.h"

#include <QColor>
#include <QContextMenuEvent>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QFont;
class QPainter;
class QRectF;

namespace norvo::ui {

class ClipTrimHandle;

// The origin of a running gesture: taken from the item at the gesture's
// first change, kept however the item changes under the gesture, so every
// report is relative to it, and given up at the gesture's end.
template <class T> class GestureOrigin {
public:
    // Takes `current` unless an origin is held; whether it did.
    bool take(const T& current) {
        if (origin_) return false;
        origin_ = current;
        return true;
    }
    const T& operator*() const { return *origin_; }
    const std::optional<T>& held() const { return origin_; }
    // Ends the gesture: the origin held, else `current`.
    T finish(const T& current) {
        T origin = origin_.value_or(current);
        origin_.reset();
        return origin;
    }

private:
    std::optional<T> origin_;
};

// The common ground of the overlay, text, audio and music clips: their
// inputs, the actions they report through (each has `onSelect` and
// `onMove`), seconds from points at the clip's scale, and the move by a
// body drag. The clips only report; they never change the project, clamp
// or snap.
//
// A move: a click selects the item; a drag of 3 points or more reports at
// every change the start the item had at the drag's first change plus the
// travel, with false, and once more with true at the end (also when the
// drag is cut short). Whether the first change selects the item is the
// kind's rule. Travel is measured in the timeline's content, so a clip that
// moves with its reports does not drift.
template <class InputsType, class ActionsType> class ItemTimelineClip : public QWidget {
public:
    using Inputs = InputsType;
    using Actions = ActionsType;

    explicit ItemTimelineClip(QWidget* parent = nullptr) : QWidget(parent) {
        setAttribute(Qt::WA_NoSystemBackground);
    }

    const Inputs& inputs() const { return inputs_; }
    void setInputs(Inputs inputs) {
        if (hasInputs_ && inputs == inputs_) return;
        hasInputs_ = true;
        inputs_ = std::move(inputs);
        inputsChanged();
        update();
    }
    void setActions(Actions actions) { actions_ = std::move(actions); }

    const std::optional<double>& moveOrigin() const { return moveOrigin_.held(); }

protected:
    // Follows new inputs: names, help, children.
    virtual void inputsChanged() {}
    // The item's start, and whether a move selects it at its first change.
    virtual double itemStart() const = 0;
    virtual bool moveSelects() const = 0;

    // A secondary click opens the item's menu where the kind has one.
    void contextMenuEvent(QContextMenuEvent* event) override {
        if constexpr (requires { actions_.onContextMenu; }) {
            if (const auto call = actions_.onContextMenu) {
                event->accept();
                call(event->globalPos());
                return;
            }
        }
        event->ignore();
    }

    // Makes `area` (the clip or a part of it) take the clicks and moves.
    void moveByDragging(QWidget* area) {
        new ClipDrag(area, ItemClipRules::bodyDragDistance, ClipDrag::Space::timeline,
                     {.clicked = [this] { select(); },
                      .changed = [this](double dx) { moved(dx); },
                      .ended = [this](double dx) { moveEnded(dx); },
                      .cutShort = [this](double dx) { moveEnded(dx); }});
    }

    void select() {
        if (const auto call = actions_.onSelect) call();
    }
    double secondsFor(double points) const { return inputs_.scale > 0 ? points / inputs_.scale : 0; }

    Inputs inputs_;
    Actions actions_;

private:
    void moved(double dx) {
        if (moveOrigin_.take(itemStart()) && moveSelects()) select();
        if (const auto call = actions_.onMove) call(*moveOrigin_ + secondsFor(dx), false);
    }
    void moveEnded(double dx) {
        const double origin = moveOrigin_.finish(itemStart());
        if (const auto call = actions_.onMove) call(origin + secondsFor(dx), true);
    }

    bool hasInputs_ = false;
    GestureOrigin<double> moveOrigin_;
};

// The trim grips at a clip's two ends: handles measured in the timeline's
// content, reporting their edge (leading is the left one), the travel and
// whether the drag ended (also when it was cut short).
class EdgeGrips {
public:
    using Report = std::function<void(bool leading, double dx, bool ended)>;

    EdgeGrips(QWidget* clip, const Report& report);

    ClipTrimHandle* at(bool leading) const { return leading ? leading_ : trailing_; }
    // The help text of each grip, also its accessible name when `named`.
    void setHelp(const QString& leading, const QString& trailing, bool named);
    // Puts each grip at its hit area in the clip.
    void place(const std::function<QRectF(bool leading)>& area);
    // Draws each grip's bar of `size`, centred in its hit area.
    void paintBars(QPainter& painter, QSizeF size, double opacity) const;

private:
    ClipTrimHandle* leading_ = nullptr;
    ClipTrimHandle* trailing_ = nullptr;
};

// How the item clips draw and lay out their parts.
namespace ItemClipDrawing {

// The clip's rounded body.
void paintBody(QPainter& painter, const QRectF& clip, const QColor& color);
// A grip's rounded bar of `size` centred in `area`, white at `opacity`.
void paintGripBar(QPainter& painter, const QRectF& area, QSizeF size, double opacity);
// One white line of `text` from the left of `area`, vertically centred and
// cut short with an ellipsis where it does not fit; line breaks read as
// spaces.
void paintLine(QPainter& painter, const QRectF& area, const QString& text, const QFont& font);
// The inside of a sound's clip: its waveform over `waveformArea` (its
// columns inside the clip and exposed only), and over it the label in the
// medium caption style of `font`, inset 10, shadowed to stay legible over
// the waveform.
void paintSound(QPainter& painter, const QRectF& clip, const QRectF& exposed, const Waveform& waveform,
                const QRectF& waveformArea, const QString& label, const QFont& font, ShadowedLabel& shadowed,
                qreal devicePixelRatio);
// Places `child` at `area`, rounded to whole points.
void place(QWidget* child, const QRectF& area);

} // namespace ItemClipDrawing

} // namespace norvo::ui
