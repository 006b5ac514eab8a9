#pragma once

#include "editor/model/SavedTextStyle.h"

namespace norvo::editor {

class AppModel;

// The look of text blocks beyond their presets: styles the user saved under a
// name (kept in the settings store, for every project) and the font panel.
// Saving or removing a style changes no project; applying one, or picking a
// font, is one edit without a preview build.
class TextStyles {
public:
    explicit TextStyles(AppModel& model) : model_(model) {}

    // Asks for a name and keeps a copy of the selected block under it. A
    // blank name, or "Cancel", keeps nothing.
    void saveCurrentTextStyle();
    // Gives the selected block the style's look and place (fitted onto this
    // canvas), keeping the block's identity, words, timing and scene link.
    void applySavedTextStyle(const SavedTextStyle& style);
    // Deletes the styles with that style's identifier; the list is stored
    // again either way.
    void removeSavedTextStyle(const SavedTextStyle& style);

    // Opens the font panel on the selected block's font. Every font picked
    // there from now on is written into that block, even after another is
    // selected, until the panel is opened for another block.
    void showFontPanel();

private:
    // Stores the list; a list that cannot be written leaves the stored one.
    void persistTextStyles();

    AppModel& model_;
};

} // namespace norvo::editor
