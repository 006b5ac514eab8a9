#pragma once

#include "core/updates/UpdateInfo.h"

#include <optional>

namespace norvo::editor::test {

// The release that the update checks in these tests find: newer than any
// version the editor reports.
inline const UpdateInfo newerVersion{"2.0", "https://example.com/VideoFrambly-2.0.zip", std::nullopt,
                                     std::nullopt};

} // namespace norvo::editor::test
