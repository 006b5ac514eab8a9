#pragma once

namespace norvo::editor {

class AppModel;

// Removing the selected element. What happens to the items that followed a
// removed scene is left to the commit point.
class Removal {
public:
    explicit Removal(AppModel& model) : model_(model) {}

    // Removes the selected element of the inspector's kind; nothing with the
    // music or output inspector. Callers check that deleting is allowed.
    void deleteSelection();

    // Removes every selected scene with its cached pictures and waveform and
    // selects the scene that took the first one's place (else the last one).
    // Nothing happens while exporting.
    void removeSelectedScene();
    // Each removes the selected item and selects the last one of its list.
    void removeSelectedOverlay();
    void removeSelectedText();
    void removeSelectedAudio();

private:
    AppModel& model_;
};

} // namespace norvo::editor
