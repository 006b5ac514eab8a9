#pragma once

#include "core/VisualOverlay.h"
#include "ui/ClipStandIn.h"

#include <QByteArray>

#include <optional>

namespace norvo::ui {

struct OverlayClipInputs {
    VisualOverlay overlay;
    std::optional<QByteArray> thumbnailData;
    double width = 0;
    bool selected = false;
    double scale = 0;

    friend bool operator==(const OverlayClipInputs&, const OverlayClipInputs&) = default;
};

// One visual overlay on an overlay lane, 30 points high. For now a stand-in:
// teal (accent when selected) with the media's name.
class OverlayTimelineClip final : public ClipStandInOf<OverlayClipInputs> {
public:
    using Inputs = OverlayClipInputs;
    using ClipStandInOf::ClipStandInOf;

protected:
    ClipLook lookOf(const Inputs& inputs) override;
};

} // namespace norvo::ui
