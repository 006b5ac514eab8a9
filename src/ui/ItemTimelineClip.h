#pragma once

#include "ui/ShadowedLabel.h"
#include "ui/WaveformView.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

class QFont;
class QPainter;
class QRectF;

namespace norvo::ui {

// The common ground of the overlay, text, audio and music clips: their
// inputs, the actions they report through, and seconds from points at the
// clip's scale. The clips only report; they never change the project, clamp
// or snap.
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

protected:
    // Follows new inputs: names, help, children.
    virtual void inputsChanged() {}

    double secondsFor(double points) const { return inputs_.scale > 0 ? points / inputs_.scale : 0; }

    Inputs inputs_;
    Actions actions_;

private:
    bool hasInputs_ = false;
};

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

// How the item clips draw.
namespace ItemClipDrawing {

// The clip's rounded body.
void paintBody(QPainter& painter, const QRectF& clip, const QColor& color);
// A grip's rounded bar of `size` centred in `area`, white at `opacity`.
void paintGripBar(QPainter& painter, const QRectF& area, QSizeF size, double opacity);
// One white line of `text` from the left of `area`, vertically centred and
// cut short with an ellipsis where it does not fit; line breaks read as
// spaces.
void paintLine(QPainter& painter, const QRectF& area, const QString& text, const QFont& font);
// The inside of a sound's clip: its waveform inset 8 points at both ends,
// the full height (its exposed columns only), and over it the label in the medium caption style of
// `font`, inset 10, shadowed to stay legible over the waveform.
void paintSound(QPainter& painter, const QRectF& clip, const QRectF& exposed, const Waveform& waveform,
                const QString& label, const QFont& font, ShadowedLabel& shadowed, qreal devicePixelRatio);

} // namespace ItemClipDrawing

} // namespace norvo::ui
