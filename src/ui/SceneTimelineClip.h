#pragma once

#include "core/Scene.h"
#include "ui/ClipStandIn.h"

#include <QByteArray>

#include <optional>
#include <vector>

namespace norvo::ui {

struct SceneClipInputs {
    Scene scene;
    std::optional<QByteArray> thumbnailData;
    std::vector<QByteArray> filmstripData;
    std::vector<float> waveformSamples;
    double width = 0;
    // Seconds of the scene before the clip's leading edge (its overlap with
    // the scene before it), and the seconds the clip shows.
    double visibleSourceOffset = 0;
    double visibleDuration = 0;
    bool selected = false;
    double scale = 0;

    friend bool operator==(const SceneClipInputs&, const SceneClipInputs&) = default;
};

// One scene on the scene track, 54 points high, named "timeline.scene." and
// the scene's identifier in lower case. For now a stand-in: the body (accent
// when selected, with a ring), the scene's thumbnail, its waveform and its
// name.
class SceneTimelineClip final : public ClipStandInOf<SceneClipInputs> {
public:
    using Inputs = SceneClipInputs;
    using ClipStandInOf::ClipStandInOf;

protected:
    ClipLook lookOf(const Inputs& inputs) override;

private:
    DecodedPicture thumbnail_;
};

} // namespace norvo::ui
