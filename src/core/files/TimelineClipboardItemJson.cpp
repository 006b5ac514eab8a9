/*
 * Writes and reads a timeline clipboard item as a JSON object with one member. toJson visits the
 * item's variant, puts the payload's JSON under "_0" in an inner object, and names the outer
 * member by the variant index through timelineClipboardCaseNames. Reading parses the text, finds
 * the single case name present, and passes its index to the matching reader, so that name order
 * must follow the variant's case order.
 */
#include "core/files/TimelineClipboardItemJson.h"

#include "core/files/JsonText.h"
#include "core/files/ProjectJson.h"
#include "core/files/SceneClipboardGroupJson.h"

#include <optional>

namespace norvo {

using nlohmann::json;

namespace {

constexpr std::string_view payloadKey = "_0";

// A scene list becomes an array of each scene's project-file form, in order; an empty list gives
// [].
json payloadJson(const std::vector<Scene>& scenes) {
    json array = json::array();
    for (const Scene& scene : scenes)
        array.push_back(toJson(scene));
    return array;
}

template <class Payload> json payloadJson(const Payload& payload) {
    return toJson(payload);
}

// The payload of the case at `index` in `inner`, the case's object.
TimelineClipboardItem readPayload(std::size_t index, const JsonObjectReader& inner) {
    // The indices follow timelineClipboardCaseNames. Case 2's reader sits in a lambda because
    // readSceneClipboardGroup is overloaded. Any index past 4 reads an overlay.
    switch (index) {
    case 0:
        return inner.object(payloadKey, readScene);
    case 1:
        return inner.objects(payloadKey, readScene);
    case 2:
        return inner.object(payloadKey,
                            [](const JsonObjectReader& group) { return readSceneClipboardGroup(group); });
    case 3:
        return inner.object(payloadKey, readTextOverlay);
    case 4:
        return inner.object(payloadKey, readAudioClip);
    default:
        return inner.object(payloadKey, readVisualOverlay);
    }
}

// A case name counts when it is present, even with a null value.
TimelineClipboardItem readItem(const json& document) {
    const JsonObjectReader reader(document, {});
    std::optional<std::size_t> found;
    // Every name is checked, so an object with both "scene" and "text" throws even though either
    // alone could be read.
    for (std::size_t index = 0; index < timelineClipboardCaseNames.size(); ++index) {
        if (!document.contains(timelineClipboardCaseNames[index])) continue;
        if (found) throw JsonCodingError(JsonFailure::notOneCase, {});
        found = index;
    }
    if (!found) throw JsonCodingError(JsonFailure::notOneCase, {});
    return reader.object(timelineClipboardCaseNames[*found],
                         [&](const JsonObjectReader& inner) { return readPayload(*found, inner); });
}

} // namespace

json toJson(const TimelineClipboardItem& item) {
    json inner = json::object();
    inner[std::string(payloadKey)] =
        std::visit([](const auto& payload) { return payloadJson(payload); }, item);
    json document = json::object();
    document[std::string(timelineClipboardCaseNames[item.index()])] = std::move(inner);
    return document;
}

std::string timelineItemText(const TimelineClipboardItem& item) {
    return writeJson(toJson(item), JsonLayout::compact);
}

TimelineClipboardItem readTimelineClipboardItem(std::string_view jsonText) {
    return readItem(parseJson(jsonText));
}

} // namespace norvo
