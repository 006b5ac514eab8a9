#pragma once

#include "ui/widgets/Binding.h"

#include <cstddef>

namespace norvo::editor {
class AppModel;
}

namespace norvo::ui {

// Bindings over the selected scene's transform where the playhead stands in
// it: what the canvas shows, with keyframes and photo motion applied. Each
// reads the transform afresh (the playhead is one of its sources) and writes
// live through the framing commands, which write the keyframe at the playhead
// while the scene has keyframes and the scene's own framing otherwise; an
// edit ends in the interactive commit. A scene that is gone reads the value
// it had when the binding was made and writes nothing.
namespace SceneTransformBindings {

enum class Axis { horizontal, vertical };

// The scale of the scene at `index`.
Binding<double> zoom(editor::AppModel& model, std::size_t index);
// The offset of the scene at `index` along `axis`; a write keeps the other
// offset as it stands.
Binding<double> position(editor::AppModel& model, std::size_t index, Axis axis);

// The rotation and the opacity of the keyframe at the playhead in the
// selected scene; a write adds or replaces that keyframe. Nothing is written
// without a selected scene.
Binding<double> keyframeRotation(editor::AppModel& model, std::size_t index);
Binding<double> keyframeOpacity(editor::AppModel& model, std::size_t index);

} // namespace SceneTransformBindings

} // namespace norvo::ui
