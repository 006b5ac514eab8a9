/*
 * Checks the environment for a display Qt could use, and builds the message for when there is
 * none.
 */
#include "app/DisplayCheck.h"

#include <cstdlib>

namespace norvo::app {

namespace {
bool isSet(const char* name) {
    const char* value = std::getenv(name);
    // A variable set to the empty string counts as unset: "DISPLAY=" gives false.
    return value != nullptr && *value != '\0';
}
} // namespace

bool hasDisplay() {
    // Any one is enough; an explicitly chosen platform plugin counts even without an X11 or
    // Wayland display.
    return isSet("QT_QPA_PLATFORM") || isSet("DISPLAY") || isSet("WAYLAND_DISPLAY");
}

std::string noDisplayMessage(const std::string& program) {
    return "Norvo Video Frambly needs a graphical display, and none was found.\n"
           "Run it on a desktop session, or under a virtual display:\n"
           "  xvfb-run -a -s \"-screen 0 1280x800x24\" " +
           program + "\n";
}

} // namespace norvo::app
