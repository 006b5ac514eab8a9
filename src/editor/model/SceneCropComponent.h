#pragma once

namespace norvo::editor {

// Which value of a scene's crop rectangle one crop edit sets: the left edge
// (`cropX`), the top edge (`cropY`), the width or the height.
enum class SceneCropComponent { left, top, width, height };

} // namespace norvo::editor
