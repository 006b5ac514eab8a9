#pragma once

#include "core/project/FramblyProject.h"

#include <optional>
#include <vector>

namespace norvo::ui::TimelineDropLayout {

// Where files dropped on the scene track at `x` points from its leading edge
// go in the scene list: before the first scene whose visible part (the part
// not shared with the transition into it) has its middle after the drop
// point; after every scene when there is none or the scale is not positive.
int insertionIndex(double x, double scale, const std::vector<ScenePlacement>& placements);

// The scene a replacing drop at `x` points lands on: the first whose visible
// part spans the drop point, both ends included, so a drop on the border of
// two scenes lands on the earlier one. None when the scale is not positive.
std::optional<Uuid> sceneAt(double x, double scale, const std::vector<ScenePlacement>& placements);

} // namespace norvo::ui::TimelineDropLayout
