#pragma once

class QApplication;

namespace norvo::app {

// Everything the editor does once its application object exists: names the
// application, takes over from or hands files to an earlier launch, builds
// the model and its windows, shows the main window and runs the event loop
// until the quit flow ends it. Returns the process's exit status.
int runEditor(QApplication& application);

} // namespace norvo::app
