#pragma once

#include "core/project/FramblyProject.h"
#include "core/values/Uuid.h"

#include <unordered_map>

namespace norvo::ui {

// Which lane of its track each text block, overlay or audio clip is drawn in:
// item identifier → lane number, lane 0 at the top of the track.
using LaneAssignments = std::unordered_map<Uuid, int>;

// Spreads the items of one kind over the fewest lanes a first-fit pass needs:
// in order of start (equal starts keep project order) each item takes the
// lowest lane that is free at its start. Items that touch or overlap by at
// most 0.001 s share a lane.
namespace TimelineLanes {

LaneAssignments texts(const FramblyProject& project);
LaneAssignments overlays(const FramblyProject& project);
// An audio clip ends at its start plus its timeline length, counting at
// least 0.05 s of source.
LaneAssignments audioClips(const FramblyProject& project);

// The number of lanes a track draws: the highest lane number plus 1; a track
// always has at least one lane.
int laneCount(const LaneAssignments& lanes);

} // namespace TimelineLanes

} // namespace norvo::ui
