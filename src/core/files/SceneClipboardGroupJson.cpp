/*
 * Converts a group of copied scenes, with their texts, audio clips, overlays and each scene's
 * source start, to JSON text and back. Items reuse the project's writers and readers. The source
 * starts, a map keyed by scene identifier, are stored as one flat array.
 */
#include "core/files/SceneClipboardGroupJson.h"

#include "core/files/JsonText.h"
#include "core/files/ProjectJson.h"

namespace norvo {

using nlohmann::json;

namespace {

template <class Item> json list(const std::vector<Item>& items) {
    json array = json::array();
    for (const auto& item : items)
        array.push_back(toJson(item));
    return array;
}

// The array alternates identifier text and number, for example ["<id>", 2.5] giving one entry with
// start 2.5. An odd length throws invalidValue. A repeated identifier keeps the later number.
std::map<Uuid, double> readSourceStarts(const JsonObjectReader& r) {
    const std::string path = r.memberPath("sourceStarts");
    const json* value = r.find("sourceStarts");
    if (!value) throw JsonCodingError(JsonFailure::missingMember, path);
    if (!value->is_array()) throw JsonCodingError(JsonFailure::wrongType, path, "an array");
    if (value->size() % 2 != 0) throw JsonCodingError(JsonFailure::invalidValue, path);
    std::map<Uuid, double> starts;
    for (std::size_t i = 0; i < value->size(); i += 2) {
        const std::string keyPath = path + "[" + std::to_string(i) + "]";
        const json& key = (*value)[i];
        if (!key.is_string()) throw JsonCodingError(JsonFailure::wrongType, keyPath, "a string");
        const auto id = Uuid::parse(key.get_ref<const std::string&>());
        if (!id) throw JsonCodingError(JsonFailure::invalidValue, keyPath);
        starts[*id] =
            JsonObjectReader::numberValue((*value)[i + 1], path + "[" + std::to_string(i + 1) + "]");
    }
    return starts;
}

} // namespace

json toJson(const SceneClipboardGroup& group) {
    json starts = json::array();
    // Pairs are written in the map's key order, as identifier then start.
    for (const auto& [id, start] : group.sourceStarts) {
        starts.push_back(id.toString());
        starts.push_back(start);
    }
    return {
        {"scenes", list(group.scenes)},     {"sourceStarts", std::move(starts)},
        {"texts", list(group.texts)},       {"audioClips", list(group.audioClips)},
        {"overlays", list(group.overlays)},
    };
}

// Every member is required here, including overlays and audio clips, which are optional in a
// project file.
SceneClipboardGroup readSceneClipboardGroup(const JsonObjectReader& r) {
    SceneClipboardGroup group;
    group.scenes = r.objects("scenes", readScene);
    group.sourceStarts = readSourceStarts(r);
    group.texts = r.objects("texts", readTextOverlay);
    group.audioClips = r.objects("audioClips", readAudioClip);
    group.overlays = r.objects("overlays", readVisualOverlay);
    return group;
}

std::string clipboardText(const SceneClipboardGroup& group) {
    return writeJson(toJson(group), JsonLayout::compact);
}

SceneClipboardGroup readSceneClipboardGroup(std::string_view jsonText) {
    const json document = parseJson(jsonText);
    return readSceneClipboardGroup(JsonObjectReader(document, {}));
}

} // namespace norvo
