#pragma once

#include "core/editing/SceneClipboardGroup.h"
#include "core/files/JsonObjectReader.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace norvo {

// The clipboard form of a scene group: "scenes", "sourceStarts" (an array
// alternating identifier and start), "texts", "audioClips" and "overlays",
// all required; items in their project-file forms.
nlohmann::json toJson(const SceneClipboardGroup& group);
SceneClipboardGroup readSceneClipboardGroup(const JsonObjectReader& object);

// Compact JSON text, and reading it back. Reading checks the form only; the
// group's consistency is checked when it is inserted.
std::string clipboardText(const SceneClipboardGroup& group);
SceneClipboardGroup readSceneClipboardGroup(std::string_view jsonText);

} // namespace norvo
