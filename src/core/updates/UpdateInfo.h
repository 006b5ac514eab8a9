#pragma once

#include "core/updates/WebAddress.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace norvo {

class JsonObjectReader;

// One entry of the update feed: a version and where to download it.
struct UpdateInfo {
    std::string version;
    std::string url;
    std::optional<std::string> notes;  // carried, shown nowhere
    std::optional<std::string> sha256; // the archive's digest in hexadecimal, either case

    // The address to download from: `url` when it parses, its scheme is
    // exactly "https" (no case folded) and it names a host; otherwise none,
    // and the entry is never offered or installed.
    std::optional<WebAddress> downloadURL() const;

    friend bool operator==(const UpdateInfo&, const UpdateInfo&) = default;
};

// The feed's JSON form: one object with the texts "version" and "url"
// (required) and "notes" and "sha256" (absent or null for none). Other
// members are ignored. A member of another type throws a JsonCodingError.
nlohmann::json toJson(const UpdateInfo& entry);
UpdateInfo readUpdateInfo(const JsonObjectReader& object);

// The feed document and reading it back.
std::string updateFeedText(const UpdateInfo& entry);
UpdateInfo readUpdateInfo(std::string_view jsonText);

} // namespace norvo
