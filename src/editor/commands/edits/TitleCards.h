#pragma once

#include "core/project/Scene.h"

namespace norvo::editor {

class AppModel;

// Title cards that open the video and end cards that close it: a
// three-second photo scene of a picture drawn for the project's canvas, with
// an editable text block over it.
class TitleCards {
public:
    // Seconds a card lasts.
    static constexpr double cardDuration = 3;

    explicit TitleCards(AppModel& model) : model_(model) {}

    // Draws the card's picture in the background and adds the card: at the
    // start (`atBeginning`), where everything but the overlays moves later by
    // the card's length, or at the end. The card and its text are selected
    // and the text inspector shows; one undo step. Nothing happens while
    // media work is under way; a picture that cannot be written sets the
    // error message and adds nothing, as does nothing a card made for a
    // project that New or Open replaced meanwhile.
    void addTitleCard(bool atBeginning);

private:
    struct Run;

    void finish(Run& run);
    void insertCard(const Scene& card, bool atBeginning);

    AppModel& model_;
};

} // namespace norvo::editor
