#pragma once

#include "core/project/TextOverlay.h"

#include <QString>

#include <string>
#include <vector>

namespace norvo::editor {

class AppModel;

// The commands on the captions as a whole: SubRip import and export, showing
// the caption editor and taking its edited list back. Outcomes go to the
// status line, failures to the error alert; a cancelled panel says nothing.
// Titles (text blocks that are not captions) are never changed.
class CaptionCommands {
public:
    explicit CaptionCommands(AppModel& model) : model_(model) {}

    // Asks for a SubRip file and appends its cues as captions, in one commit
    // without a preview rebuild; the first new caption is selected. Cues past
    // the end of the timeline are left out, one that runs past it is cut.
    void importSRT();
    // Asks where to save the project's captions as SubRip text and writes
    // them there in one step. Nothing is committed.
    void exportCaptionsSRT();
    // Shows the caption editor, unless the project has no scene or an export
    // runs.
    void openCaptionEditor();
    // Makes `captions` the project's captions and `language` its caption
    // language, in one commit without a preview rebuild: edited captions keep
    // their place among the text blocks, new ones follow them all in start
    // order, those left out are removed. False, changing nothing, while an
    // export or a caption job runs, or when the list breaks a caption rule or
    // takes a title's identity (then with a message).
    bool applyCaptionEdits(const std::vector<TextOverlay>& captions, const std::string& language);

    // The file type of both panels.
    static constexpr const char* subtitleFileType = "srt";

private:
    AppModel& model_;
};

} // namespace norvo::editor
