#pragma once

#include "core/AudioClip.h"
#include "ui/ItemTimelineClip.h"

#include <functional>
#include <optional>
#include <vector>

namespace norvo::ui {

class ClipTrimHandle;

struct AudioClipInputs {
    AudioClip audio;
    std::vector<float> samples;
    double width = 0;
    bool selected = false;
    double scale = 0;

    friend bool operator==(const AudioClipInputs&, const AudioClipInputs&) = default;
};

// The trims and start an audio clip had when an edge drag began.
struct AudioTrimOrigin {
    double start = 0;
    double end = 0;
    double timelineStart = 0;

    friend bool operator==(const AudioTrimOrigin&, const AudioTrimOrigin&) = default;
};

// What an audio clip reports. A move reports the clip's new start; an edge
// trim which edge, the pointer's travel in timeline seconds since the drag
// began (signed by its direction) and the clip's trimStart, trimEnd and
// start as they were then. Each reports false while its drag runs and true
// once at its end.
struct AudioClipActions {
    std::function<void()> onSelect;
    std::function<void(double start, bool ended)> onMove;
    std::function<void(bool leading, double delta, double start, double end, double timelineStart,
                       bool ended)>
        onTrim;
};

// One audio clip on an audio lane, 30 points high: a rounded bar, accent
// when selected, else orange, with the waveform of its trimmed source and
// its file name without extension, and at each end a 12-point grip whose
// bar shows only while the clip is selected. For assistive technology a
// button, "Audio: " and the file name.
//
// - A click selects the clip.
// - Dragging the body 3 points or more moves it: a start from the one it
//   had at the drag's first change plus the travel.
// - Dragging a grip 1 point or more trims that edge.
// Both select an unselected clip at their first change. Travel is measured
// in the timeline's content, so a clip that moves with its reports does not
// drift.
class AudioTimelineClip final : public ItemTimelineClip<AudioClipInputs, AudioClipActions> {
public:
    explicit AudioTimelineClip(QWidget* parent = nullptr);

    // The name shown: the file name without its extension.
    QString label() const;
    ClipTrimHandle* grip(bool leading) const { return leading ? startGrip_ : endGrip_; }
    const Waveform& waveform() const { return waveform_; }
    const std::optional<double>& moveOrigin() const { return moveOrigin_.held(); }
    const std::optional<AudioTrimOrigin>& trimOrigin() const { return trimOrigin_.held(); }

protected:
    void inputsChanged() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    AudioTrimOrigin currentTrims() const;
    void select();
    void moved(double dx);
    void moveEnded(double dx);
    void trimmed(bool leading, double dx);
    void trimEnded(bool leading, double dx);
    void layOutChildren();

    ClipTrimHandle* startGrip_ = nullptr;
    ClipTrimHandle* endGrip_ = nullptr;
    Waveform waveform_;
    ShadowedLabel shadowedLabel_;
    GestureOrigin<double> moveOrigin_;
    GestureOrigin<AudioTrimOrigin> trimOrigin_;
};

} // namespace norvo::ui
