#pragma once

#include "core/updates/Updater.h"
#include "updater/HttpsGet.h"

#include <stop_token>
#include <string_view>

namespace norvo::Updater {

// Reads the update feed with `request` (its address, time-out and trust;
// its body limit is the feed's) and judges it against the running version:
// a newer entry, nothing newer, or failed when the exchange fails, the last
// status is not exactly 200 or the body is not a usable entry. Never throws;
// blocks, stoppable through `stop`.
UpdateCheckOutcome check(updater::HttpsGetRequest request, std::string_view currentVersion,
                         std::stop_token stop = {});

// The longest feed body read.
inline constexpr std::size_t maximumFeedSize = 64 * 1024;

} // namespace norvo::Updater
