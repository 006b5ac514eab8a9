#pragma once

#include "core/project/AudioClip.h"
#include "core/project/MusicTrack.h"
#include "core/project/Presets.h"
#include "core/project/Scene.h"
#include "core/project/TextOverlay.h"
#include "core/project/VisualOverlay.h"
#include "core/values/RGBAColor.h"

#include <optional>
#include <string>
#include <vector>

namespace norvo {

// The document: one plain value, compared whole to detect change.
struct FramblyProject {
    static constexpr int currentFormatVersion = 10;

    int formatVersion = currentFormatVersion;
    std::string name = "Untitled";
    CanvasPreset canvas = CanvasPreset::portrait;
    RGBAColor background = RGBAColor::black();
    ExportPreset exportPreset = ExportPreset::social1080;
    FrameRate frameRate = FrameRate::fps30;
    std::string captionLanguageIdentifier;
    std::vector<double> beatMarkers;
    std::vector<Scene> scenes; // in timeline order
    std::vector<VisualOverlay> overlays;
    std::vector<TextOverlay> texts;
    std::vector<AudioClip> audioClips;
    std::optional<MusicTrack> music;

    friend bool operator==(const FramblyProject&, const FramblyProject&) = default;
};

// A scene's computed place on the timeline.
struct ScenePlacement {
    Uuid id;
    double start = 0;
    double duration = 0;
    double overlap = 0; // with the scene before it

    double end() const { return start + duration; }
    friend bool operator==(const ScenePlacement&, const ScenePlacement&) = default;
};

} // namespace norvo
