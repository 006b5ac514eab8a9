#pragma once

#include "core/project/MusicTrack.h"
#include "ui/timeline/ItemClipRules.h"
#include "ui/timeline/ItemTimelineClip.h"

#include <functional>
#include <vector>

namespace norvo::ui {

struct MusicClipInputs {
    MusicTrack music;
    std::vector<float> samples;
    double width = 0;
    double scale = 0;

    friend bool operator==(const MusicClipInputs&, const MusicClipInputs&) = default;
};

// What the music clip reports: a click, and a move's new start, with false
// while the drag runs and true once at its end.
struct MusicClipActions {
    std::function<void()> onSelect;
    std::function<void(double start, bool ended)> onMove;
};

// The project's music on the music track, 30 points high: a green rounded
// bar, alike selected or not, with the waveform of the trimmed source (one
// copy per pass of a looping bed, each an equal share of the width) and the
// file name with its extension. For assistive technology a button,
// "Music: " and the file name.
//
// A click selects the music; a drag moves it and selects it at its first
// change, every time. It measures its drags in the timeline's content like
// the other clips.
class MusicTimelineClip final : public ItemTimelineClip<MusicClipInputs, MusicClipActions> {
public:
    explicit MusicTimelineClip(QWidget* parent = nullptr);

    // The name shown: the file name with its extension.
    QString label() const;
    const ItemClipRules::PlacedWaveform& waveform() const { return waveform_; }

protected:
    void inputsChanged() override;
    double itemStart() const override { return inputs_.music.start; }
    bool moveSelects() const override { return true; }
    void paintEvent(QPaintEvent* event) override;

private:
    ItemClipRules::PlacedWaveform waveform_;
    ShadowedLabel shadowedLabel_;
};

} // namespace norvo::ui
