#include "editor/AppModel.h"

namespace norvo::editor {

// Prepares proxies, builds the composition and installs it in the player.
// Not built yet: a request only waits, and the player keeps its item.
void AppModel::buildPreview(JobHandle, FramblyProject, double) {}

} // namespace norvo::editor
