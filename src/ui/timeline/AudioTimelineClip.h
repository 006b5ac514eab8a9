#pragma once

#include "core/project/AudioClip.h"
#include "ui/timeline/ItemClipRules.h"
#include "ui/timeline/ItemTimelineClip.h"

#include <functional>
#include <optional>
#include <vector>

namespace norvo::ui {

struct AudioClipInputs {
    AudioClip audio;
    std::vector<float> samples;
    double width = 0;
    // The seconds of the clip that play, when the project's end cuts it short.
    std::optional<double> playedLength;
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
    // A secondary click, at its place on the screen.
    std::function<void(QPoint globalPosition)> onContextMenu;
};

// One audio clip on an audio lane, 30 points high: a rounded bar, accent
// when selected, else orange, with the waveform of the source it plays at
// the timeline's scale (so a pause is drawn where it is heard) and
// its file name without extension, and at each end a 12-point grip whose
// bar shows only while the clip is selected. For assistive technology a
// button, "Audio: " and the file name.
//
// A click selects the clip, a body drag moves it, a grip drag of 1 point or
// more trims that edge; both drags select an unselected clip at their first
// change.
class AudioTimelineClip final : public ItemTimelineClip<AudioClipInputs, AudioClipActions> {
public:
    explicit AudioTimelineClip(QWidget* parent = nullptr);

    // The name shown: the file name without its extension.
    QString label() const;
    ClipTrimHandle* grip(bool leading) const { return grips_.at(leading); }
    const ItemClipRules::PlacedWaveform& waveform() const { return waveform_; }
    const std::optional<AudioTrimOrigin>& trimOrigin() const { return trimOrigin_.held(); }

protected:
    void inputsChanged() override;
    double itemStart() const override { return inputs_.audio.start; }
    bool moveSelects() const override { return !inputs_.selected; }
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    AudioTrimOrigin currentTrims() const;
    void trimmed(bool leading, double dx, bool ended);
    void layOutChildren();

    EdgeGrips grips_;
    ItemClipRules::PlacedWaveform waveform_;
    ShadowedLabel shadowedLabel_;
    GestureOrigin<AudioTrimOrigin> trimOrigin_;
};

} // namespace norvo::ui
