#pragma once

#include "core/editing/TimelineClipboardItem.h"
#include "core/files/JsonObjectReader.h"

#include <nlohmann/json.hpp>

#include <array>
#include <string>
#include <string_view>

namespace norvo {

// The case names of the clipboard form, in the order of the item's cases.
inline constexpr std::array<std::string_view, 6> timelineClipboardCaseNames{
    "scene", "scenes", "connectedScenes", "text", "audio", "overlay"};

// The clipboard form of an item: an object whose one member is named after the
// case and holds an object whose member "_0" is the payload, in the payload's
// project-file form (a scene group in its clipboard form).
nlohmann::json toJson(const TimelineClipboardItem& item);

// Compact JSON text of an item; throws JsonCodingError when a number is not
// finite or a text is not UTF-8.
std::string timelineItemText(const TimelineClipboardItem& item);
// Reads clipboard text that may come from any program: any bytes give an item
// or throw JsonCodingError. Members that are not case names are ignored, as
// are members beside "_0"; an object that names no case or several throws
// `notOneCase`. The payload gets its readers' defaults and repairs.
TimelineClipboardItem readTimelineClipboardItem(std::string_view jsonText);

} // namespace norvo
