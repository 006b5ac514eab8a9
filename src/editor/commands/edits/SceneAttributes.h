#pragma once

namespace norvo::editor {

class AppModel;

// Copying the look of one scene and laying it onto other scenes: framing,
// background, crop, colour adjustments, opacity, photo motion and the
// transition into the scene. Media, timing, sound and keyframes are never
// copied. The copied scene is kept by the model for the life of the process,
// across New and Open.
class SceneAttributes {
public:
    explicit SceneAttributes(AppModel& model) : model_(model) {}

    // Keeps a copy of the primary selected scene (none without one) and says
    // so on the status line; the project is not touched.
    void copySceneAttributes();
    // Writes the copied look, as it is, onto every selected scene, as one
    // undo step with a preview build. Nothing without a copied scene or a
    // selected scene. The window enables it by `canPasteSceneAttributes`.
    void pasteSceneAttributes();

private:
    AppModel& model_;
};

} // namespace norvo::editor
