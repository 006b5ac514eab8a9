#pragma once

#include "core/project/FramblyProject.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace norvo {

// Placement of the scene track and the checks a project must pass before it
// can be rendered. Pure functions of project values.
namespace Timeline {

// One placement per scene, in track order. Each scene after the first starts
// early by its transition length, limited to half of either neighbour.
std::vector<ScenePlacement> placements(const std::vector<Scene>& scenes);
// The placement of the scene at `index` alone, without the others'; none
// beyond the last scene.
std::optional<ScenePlacement> placementAt(const std::vector<Scene>& scenes, std::size_t index);

// The end of the last placement; 0 without scenes.
double duration(const FramblyProject& project);

// The ascending distinct times 0, the length and every placement's start and end.
std::vector<double> boundaries(const FramblyProject& project);

// The nearest candidate (the first of equally near ones) when it lies within
// the tolerance, else the time unchanged.
double snap(double time, const std::vector<double>& candidates, double tolerance);

// Throws a ProjectException at the first check the project fails.
void validate(const FramblyProject& project);

} // namespace Timeline

} // namespace norvo
