#pragma once

#include <string>

namespace norvo::app {

// Tells whether Qt can open a window in this environment: a platform plugin
// was chosen explicitly, or an X11 or Wayland display is set.
bool hasDisplay();

// The message printed when no display is available.
std::string noDisplayMessage(const std::string& program);

} // namespace norvo::app
