#pragma once

#include <QString>

namespace norvo::ui {

// The minutes:seconds text of a time ("62:05"); "0:00" for a time that is
// negative, infinite or undefined.
QString timeText(double seconds);

} // namespace norvo::ui
