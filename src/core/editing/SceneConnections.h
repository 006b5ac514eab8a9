#pragma once

#include "core/project/FramblyProject.h"
#include "core/values/Uuid.h"

#include <optional>
#include <unordered_map>

namespace norvo {

// Keeps the text blocks, audio clips and overlays that follow a scene (their
// `linkedSceneID`) in step with it: they move, stretch, shrink, are cut or
// removed with it. Every function changes only the project's texts, audio
// clips and overlays, works through them in that order, front to back, and
// never fails: items that become too short or lose their scene are dropped.
// A link to a scene the project does not have never moves an item.
namespace SceneConnections {

// The scene under a timeline time: of overlapping scenes the later one, so a
// boundary belongs to the scene starting there. None before 0, at or after the
// end of the timeline.
std::optional<Uuid> sceneID(double time, const FramblyProject& project);

// Links each item added since `previous` that has no link to the scene under
// its start; an audio clip detached from a scene that still exists follows
// that scene.
void linkNewItems(FramblyProject& project, const FramblyProject& previous);

// Links every free item as if the whole project were new.
void linkAll(FramblyProject& project);

// When the scenes are unchanged since `previous`, re-links each linked item
// that was moved along the timeline to the scene under its new start (or
// none).
void relinkMovedItems(FramblyProject& project, const FramblyProject& previous);

// When the scenes changed since `previous`, moves, re-times, clips or removes
// the items linked to scenes that were moved, re-timed, trimmed or removed.
// `photoHeadTrims` gives the seconds cut from the head of photo scenes, by
// scene identifier.
void synchronize(FramblyProject& project, const FramblyProject& previous,
                 const std::unordered_map<Uuid, double>& photoHeadTrims);

// After scene `sceneID` was cut in two at timeline time `at` (the leading
// piece keeping its identifier, the trailing piece `trailingID`, starting
// `gap` seconds after `at`), hands each item linked to it to the piece it
// belongs to, cutting items that span the cut.
void splitConnections(FramblyProject& project, const Uuid& sceneID, double at, const Uuid& trailingID,
                      double gap);

// Appends a copy, `offset` seconds later and linked to `copyID`, of every item
// linked to `sceneID`.
void duplicateConnections(FramblyProject& project, const Uuid& sceneID, const Uuid& copyID, double offset);

} // namespace SceneConnections

} // namespace norvo
