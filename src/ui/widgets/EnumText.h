#pragma once

#include "core/project/Presets.h"
#include "core/values/Enumeration.h"

#include <QString>

namespace norvo::ui {

// The display name of an enumeration's case, as pickers and menus show it.
template <StoredEnum E> QString displayText(E value) {
    const std::string_view name = displayName(value);
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

inline QString displayText(FrameRate rate) {
    return QString::fromStdString(displayName(rate));
}

} // namespace norvo::ui
