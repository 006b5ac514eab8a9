#pragma once

#include "core/editing/SceneClipboardGroup.h"
#include "core/project/AudioClip.h"
#include "core/project/Scene.h"
#include "core/project/TextOverlay.h"
#include "core/project/VisualOverlay.h"

#include <optional>
#include <variant>
#include <vector>

namespace norvo {

// What the timeline's clipboard carries: one element, or scenes. The cases, in
// this order: one scene ("scene"), several scenes ("scenes"), scenes with the
// text blocks, audio clips and overlays that follow them ("connectedScenes"),
// a text block ("text"), an audio clip ("audio"), an overlay ("overlay").
using TimelineClipboardItem =
    std::variant<Scene, std::vector<Scene>, SceneClipboardGroup, TextOverlay, AudioClip, VisualOverlay>;

// The scenes an item carries, as a group to insert: the group itself, or the
// scenes in their order with their starts on a timeline of their own and
// nothing following them. None for the other cases.
std::optional<SceneClipboardGroup> sceneGroup(const TimelineClipboardItem& item);

} // namespace norvo
