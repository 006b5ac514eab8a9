/*
 * Declares the Clock adapter that reads the real system clocks.
 */
#pragma once

#include "editor/ports/Clock.h"

namespace norvo::editor {

class SystemClock final : public Clock {
public:
    double monotonicSeconds() const override;
    QDateTime now() const override;
};

} // namespace norvo::editor
