#pragma once

#include <vector>

namespace norvo::ui {

// One tick of the timeline ruler, at a whole second.
struct RulerTick {
    int seconds = 0;
    // Every fifth tick is major: taller and labelled with its time.
    bool isMajor = false;

    friend bool operator==(const RulerTick&, const RulerTick&) = default;
};

namespace RulerTicks {

constexpr double majorTickHeight = 9;
constexpr double minorTickHeight = 5;

// Seconds between ticks: 1, or 5 beyond 40 s, or 10 beyond 120 s.
int step(double duration);

// Ticks from 0 every step up to the last multiple of the step within the
// duration rounded up to a whole second. An undefined or negative duration
// counts as 0 (one tick, at 0); durations beyond 100 hours as 100 hours.
std::vector<RulerTick> ticks(double duration);

// Where the label of a tick whose 1-point line starts at `x` starts: centred
// on the line, moved inward only as far as it takes to show it whole on a
// ruler `rulerWidth` wide (the "0:00" label starts at the ruler's edge).
double labelLeft(double x, double labelWidth, double rulerWidth);

} // namespace RulerTicks

} // namespace norvo::ui
