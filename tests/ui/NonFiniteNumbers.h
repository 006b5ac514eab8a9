#pragma once

#include <limits>

namespace norvo::ui::test {

// The numbers a test gives where a finite one belongs.
inline constexpr double infinity = std::numeric_limits<double>::infinity();
inline constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

} // namespace norvo::ui::test
