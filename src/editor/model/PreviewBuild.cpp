#include "editor/model/Preview.h"

#include "core/FramblyProject.h"

namespace norvo::editor {

// Prepares proxies, builds the composition and installs it in the player.
// Not built yet: a request only waits, and the player keeps its item.
void Preview::buildPreview(JobHandle, FramblyProject, double) {}

} // namespace norvo::editor
