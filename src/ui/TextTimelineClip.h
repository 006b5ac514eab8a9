#pragma once

#include "core/TextOverlay.h"
#include "ui/ClipStandIn.h"

namespace norvo::ui {

struct TextClipInputs {
    TextOverlay text;
    double width = 0;
    bool selected = false;
    double scale = 0;

    friend bool operator==(const TextClipInputs&, const TextClipInputs&) = default;
};

// One text block (a title or a caption) on a text lane, 30 points high. For
// now a stand-in: purple (accent when selected) with the block's text.
class TextTimelineClip final : public ClipStandInOf<TextClipInputs> {
public:
    using Inputs = TextClipInputs;
    using ClipStandInOf::ClipStandInOf;

protected:
    ClipLook lookOf(const Inputs& inputs) override;
};

} // namespace norvo::ui
