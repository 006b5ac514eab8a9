#pragma once

#include <cstddef>
#include <set>

namespace norvo::editor {

class AppModel;

// Duplicating the selected element and reordering scenes.
class Arrangement {
public:
    // A duplicated text block, audio clip or overlay starts this much after
    // the element it copies, within the timeline where it fits.
    static constexpr double duplicateOffset = 0.25;

    explicit Arrangement(AppModel& model) : model_(model) {}

    // Moves the scenes at `offsets` in front of the scene at `destination`
    // (to the end when it equals the number of scenes), keeping their order.
    // Does nothing when an offset or the destination lies outside the list.
    void moveScenes(const std::set<std::size_t>& offsets, std::size_t destination);

    // Copies the selection of the inspector's kind next to it and selects the
    // copy: scenes with the items that follow them go right after the last
    // selected scene (not while exporting); a text block, audio clip or
    // overlay starts a moment later.
    void duplicateSelection();

private:
    void duplicateText();
    void duplicateAudio();
    void duplicateOverlay();

    AppModel& model_;
};

} // namespace norvo::editor
