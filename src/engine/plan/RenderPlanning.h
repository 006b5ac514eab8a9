#pragma once

#include "core/project/FramblyProject.h"
#include "core/project/Presets.h"
#include "engine/build/RenderPlan.h"
#include "engine/proxies/ProxyRendering.h"

#include <filesystem>
#include <optional>
#include <stop_token>
#include <string_view>

namespace norvo::engine {

// The plan of a preview build or an export (see VideoComposer::plan): each
// video scene with a look the player cannot draw plays its proxy, and each
// video overlay with colour adjustments plays the colour-adjusted movie of
// its visible stretch, both written into the proxy cache when missing.
RenderPlan planWithProxies(const FramblyProject& project, const ProxyTarget& target, std::stop_token stop);

// The plan of an export whose missing scene proxies render while it runs
// (see VideoComposer::planExport).
RenderPlan planExportWithProxies(const FramblyProject& project, const ProxyTarget& target,
                                 std::stop_token stop, ProxyRendering when);

} // namespace norvo::engine
