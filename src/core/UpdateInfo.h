#pragma once

#include <optional>
#include <string>

namespace norvo {

// One entry of the update feed: a version and where to download it.
struct UpdateInfo {
    std::string version;
    std::string url;
    std::optional<std::string> notes;
    std::optional<std::string> sha256;

    friend bool operator==(const UpdateInfo&, const UpdateInfo&) = default;
};

} // namespace norvo
