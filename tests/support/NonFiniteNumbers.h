#pragma once

#include <limits>

namespace norvo::testing {

// The values that a damaged file, a bad division or a careless caller can put
// where a finite number belongs; tests feed them in to see them refused or
// mended.
inline constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
inline constexpr double nan = notANumber;
inline constexpr double infinity = std::numeric_limits<double>::infinity();

} // namespace norvo::testing
