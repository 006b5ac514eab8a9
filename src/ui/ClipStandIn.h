#pragma once

#include "ui/DecodedPicture.h"
#include "ui/MediaNames.h"
#include "ui/WaveformView.h"

#include <QColor>
#include <QEvent>
#include <QImage>
#include <QString>
#include <QWidget>

#include <optional>

namespace norvo::ui {

// How a clip stand-in looks: a rounded body in one colour, a picture faded
// into it, a white waveform and a white one-line label, and a ring when
// selected.
struct ClipLook {
    QColor fill;
    double cornerRadius = 6;
    QImage picture; // drawn to fill the clip, clipped to it
    double pictureOpacity = 0;
    // Inset 8 points left and right, the full height.
    Waveform waveform;
    QString label;
    double labelInset = 10;
    std::optional<QColor> ring; // 3 points wide
};

// The common body of the timeline's clip stand-ins: it draws a `ClipLook`
// and takes no mouse events. The clip views replace it kind by kind.
class ClipStandIn : public QWidget {
public:
    explicit ClipStandIn(QWidget* parent = nullptr);

    const ClipLook& look() const { return look_; }

protected:
    void setLook(ClipLook look);
    void paintEvent(QPaintEvent* event) override;

private:
    ClipLook look_;
};

// A stand-in drawn from the inputs of its clip kind: `lookOf` turns them
// into a look whenever they or the palette change.
template <class Inputs> class ClipStandInOf : public ClipStandIn {
public:
    using ClipStandIn::ClipStandIn;

    const Inputs& inputs() const { return inputs_; }
    void setInputs(Inputs inputs) {
        if (hasInputs_ && inputs == inputs_) return;
        hasInputs_ = true;
        inputs_ = std::move(inputs);
        setLook(lookOf(inputs_));
    }

protected:
    virtual ClipLook lookOf(const Inputs& inputs) = 0;

    void changeEvent(QEvent* event) override {
        if (hasInputs_ && event->type() == QEvent::PaletteChange) setLook(lookOf(inputs_));
        ClipStandIn::changeEvent(event);
    }

private:
    Inputs inputs_;
    bool hasInputs_ = false;
};

} // namespace norvo::ui
