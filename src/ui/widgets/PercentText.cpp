#include "ui/widgets/PercentText.h"

#include <algorithm>
#include <cmath>

namespace norvo::ui {

namespace {
// Far beyond any share shown, and within an int once multiplied.
constexpr double largestShare = 1e7;
} // namespace

QString wholePercent(double share, const QLocale& locale) {
    const double bounded = std::isfinite(share) ? std::clamp(share, -largestShare, largestShare) : 0.0;
    const auto percent = static_cast<int>(std::nearbyint(bounded * 100));
    return locale.toString(percent) + locale.percent();
}

} // namespace norvo::ui
