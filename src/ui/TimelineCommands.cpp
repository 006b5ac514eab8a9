#include "ui/TimelineCommands.h"

#include "editor/AppModel.h"

namespace norvo::ui {

void TimelineCommands::chooseMedia() {
    model_.mediaImport().chooseMedia();
}

void TimelineCommands::chooseOverlay() {
    model_.mediaImport().chooseOverlay();
}

void TimelineCommands::addText() {
    model_.textBlocks().addText();
}

void TimelineCommands::chooseAudio() {
    model_.audioImport().chooseAudio();
}

void TimelineCommands::chooseMusic() {}

} // namespace norvo::ui
