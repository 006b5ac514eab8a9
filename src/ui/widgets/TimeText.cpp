#include "ui/widgets/TimeText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace norvo::ui {

namespace {
// The largest whole number of seconds shown; beyond any real project, and
// within a 64-bit count.
constexpr double longestShownTime = 9007199254740992.0; // 2^53
} // namespace

QString timeText(double seconds) {
    if (!std::isfinite(seconds)) return QStringLiteral("0:00");
    const double rounded = std::min(std::round(seconds), longestShownTime);
    const auto whole = rounded > 0 ? static_cast<std::int64_t>(rounded) : std::int64_t{0};
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

} // namespace norvo::ui
