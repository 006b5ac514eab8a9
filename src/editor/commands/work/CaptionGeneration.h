#pragma once

namespace norvo::editor {

class AppModel;

// One run of automatic captions: takes a snapshot of the open project,
// transcribes its audible sources one after another (each file once), and
// commits the captions they give, or reports why there are none.
namespace CaptionGeneration {

// Starts the run on a later turn of the GUI thread, marking captions as being
// made and media as loading until it ends.
void start(AppModel& model);

} // namespace CaptionGeneration

} // namespace norvo::editor
