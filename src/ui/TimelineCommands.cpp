#include "ui/TimelineCommands.h"

#include "editor/AppModel.h"

namespace norvo::ui {

void TimelineCommands::chooseMedia() {}

void TimelineCommands::chooseOverlay() {}

void TimelineCommands::addText() {
    model_.textBlocks().addText();
}

void TimelineCommands::chooseAudio() {}

void TimelineCommands::chooseMusic() {}

} // namespace norvo::ui
