#pragma once

// Caption text blocks for the caption and SubRip tests.

#include "core/project/TextOverlay.h"

#include <string>

namespace norvo::testing {

inline TextOverlay caption(std::string text, double start, double duration) {
    TextOverlay t;
    t.text = std::move(text);
    t.start = start;
    t.duration = duration;
    t.isCaption = true;
    return t;
}

} // namespace norvo::testing
