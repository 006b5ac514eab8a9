/*
 * Converts update feed entries to and from JSON and decides which entry URLs count as download
 * addresses.
 */
#include "core/updates/UpdateInfo.h"

#include "core/files/JsonObjectReader.h"
#include "core/files/JsonText.h"

namespace norvo {

namespace {

std::optional<std::string> optionalText(const JsonObjectReader& object, std::string_view key) {
    // A missing key gives none without calling `text`.
    if (!object.find(key)) return std::nullopt;
    return object.text(key);
}

} // namespace

std::optional<WebAddress> UpdateInfo::downloadURL() const {
    auto address = WebAddress::parse(url);
    if (!address || address->scheme != "https" || address->host.empty()) return std::nullopt;
    return address;
}

nlohmann::json toJson(const UpdateInfo& entry) {
    nlohmann::json object = {{"version", entry.version}, {"url", entry.url}};
    // Absent optional fields are left out of the object rather than written as null.
    if (entry.notes) object["notes"] = *entry.notes;
    if (entry.sha256) object["sha256"] = *entry.sha256;
    return object;
}

UpdateInfo readUpdateInfo(const JsonObjectReader& object) {
    return {object.text("version"), object.text("url"), optionalText(object, "notes"),
            optionalText(object, "sha256")};
}

std::string updateFeedText(const UpdateInfo& entry) {
    return writeJson(toJson(entry), JsonLayout::compact);
}

UpdateInfo readUpdateInfo(std::string_view jsonText) {
    return readUpdateInfo(JsonObjectReader(parseJson(jsonText), ""));
}

} // namespace norvo
