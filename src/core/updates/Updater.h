#pragma once

#include "core/updates/UpdateInfo.h"

#include <optional>
#include <string>
#include <string_view>

namespace norvo {

// What one look at the update feed found.
struct UpdateCheckOutcome {
    enum class Kind {
        newer,    // `entry` offers a newer version
        upToDate, // the feed offers nothing newer than the running version
        failed,   // the feed could not be read, or what it holds is unusable
    };

    Kind kind = Kind::failed;
    std::optional<UpdateInfo> entry; // only with `newer`

    static UpdateCheckOutcome newer(UpdateInfo found) { return {Kind::newer, std::move(found)}; }
    static UpdateCheckOutcome upToDate() { return {Kind::upToDate, std::nullopt}; }
    static UpdateCheckOutcome failed() { return {Kind::failed, std::nullopt}; }

    friend bool operator==(const UpdateCheckOutcome&, const UpdateCheckOutcome&) = default;
};

// The update feed: where it lies and what its body means.
namespace Updater {

// The path of the feed on the update host.
inline constexpr std::string_view feedPath = "/frambly/latest.json";

// "https://" + `host` + the feed's path; `host` may carry a port.
std::string feedURL(std::string_view host);

// The decision on a feed body already fetched: the entry when it offers a
// version newer than `currentVersion`; up to date when its version is not
// newer; failed when the body is not an entry, its address is not a
// download address or its version is not a version. Never throws.
UpdateCheckOutcome availableUpdate(std::string_view body, std::string_view currentVersion);

} // namespace Updater

} // namespace norvo
