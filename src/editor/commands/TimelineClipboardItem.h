#pragma once

#include "core/AudioClip.h"
#include "core/Scene.h"
#include "core/SceneClipboardGroup.h"
#include "core/TextOverlay.h"
#include "core/VisualOverlay.h"

#include <variant>
#include <vector>

namespace norvo::editor {

// What the timeline's clipboard carries: one element, or scenes. The cases, in
// this order: one scene ("scene"), several scenes ("scenes"), scenes with the
// text blocks, audio clips and overlays that follow them ("connectedScenes"),
// a text block ("text"), an audio clip ("audio"), an overlay ("overlay").
using TimelineClipboardItem =
    std::variant<Scene, std::vector<Scene>, SceneClipboardGroup, TextOverlay, AudioClip, VisualOverlay>;

} // namespace norvo::editor
