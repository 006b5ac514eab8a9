#pragma once

#include "core/project/Presets.h"
#include "core/values/Uuid.h"

#include <cstddef>
#include <optional>

namespace norvo::editor {

class AppModel;

// Creating text blocks and changing their timing, place and preset style.
// Text never enters the preview composition (the canvas draws it and the
// export burns it in), so every commit here passes no rebuild. The commands
// that place or restyle a block end by fitting its box onto the canvas. An
// identifier that names no block changes nothing.
class TextBlocks {
public:
    explicit TextBlocks(AppModel& model) : model_(model) {}

    // Adds "Your story" at the player's time for up to 3 s (at least 0.5 s,
    // which may run past the end), styled by the preset when one is given,
    // selects it and shows the text inspector. Its place is not fitted.
    void addText(std::optional<TextStylePreset> preset = std::nullopt);
    // Restyles the selected block.
    void applyTextPreset(TextStylePreset preset);
    // Restyles every caption block, as one edit; with no captions nothing is
    // committed. Their places are not fitted.
    void applyTextPresetToCaptions(TextStylePreset preset);

    // Moves a block in time, within the timeline where it fits. With a
    // tolerance and snapping on, its start or end snaps to a boundary or beat
    // marker, whichever moves it less (the start on a tie). Without `commit`
    // the block changes live (a drag), with no undo step.
    void setTextStart(const Uuid& id, double value, std::optional<double> snapTolerance, bool commit);
    // At least 0.1 s, and no longer than the rest of the timeline from the
    // block's start unless that rest is shorter.
    void setTextDuration(const Uuid& id, double value, bool commit);
    // Places the box's top-left corner (fractions of the canvas), fitted.
    void setTextPosition(const Uuid& id, double x, double y, bool commit);
    // Puts the box back where new blocks go, fitted.
    void resetTextPosition(const Uuid& id);

    // Fits the block's box onto the canvas, in place and without committing:
    // its width within 0.2 to 1 of the canvas, and its rotated outline on the
    // canvas as the text renderer measures it (a box too large for the canvas
    // is centred on that axis).
    void normalizeTextLayout(const Uuid& id);

private:
    std::optional<std::size_t> textIndex(const Uuid& id) const;
    void commitIf(bool commit);

    AppModel& model_;
};

} // namespace norvo::editor
