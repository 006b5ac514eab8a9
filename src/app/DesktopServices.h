#pragma once

#include "app/DesktopAlerts.h"
#include "app/DesktopFilePanels.h"
#include "editor/ports/AppModelServices.h"

#include <memory>

namespace norvo::app {

// The services the editor model runs on in the application: the GUI thread's
// event loop and timers, Qt's thread pool, the system clock, the user's
// settings and folders, the desktop's dialogs, font panel and file manager,
// the media player, the microphone recorder, the speech recogniser and, in a
// build configured with the update key, the self-update. Made
// on the GUI thread once the application object exists.
class DesktopServices {
public:
    DesktopServices();

    // Hands the services to the model; call once.
    editor::AppModelServices takeModelServices();

    // Dialogs of the model open over `window` from now on.
    void openDialogsOver(QWidget* window);

private:
    std::shared_ptr<DesktopFilePanels> panels_ = std::make_shared<DesktopFilePanels>();
    std::shared_ptr<DesktopAlerts> alerts_ = std::make_shared<DesktopAlerts>();
    editor::AppModelServices services_;
};

} // namespace norvo::app
