#pragma once

#include "core/files/JsonObjectReader.h"
#include "core/project/FramblyProject.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace norvo {

// The stored JSON form of the project and of every value nested in it. Each
// writer produces every member of its type, leaving out only optional values
// that hold none; each reader applies the defaults and repairs of its type and
// throws a JsonCodingError (naming the member) for anything it cannot read.
// Identifiers are written upper-case; readers accept any letter case.

nlohmann::json toJson(const RGBAColor& color);
nlohmann::json toJson(const VisualAdjustments& adjustments);
nlohmann::json toJson(const TransformKeyframe& keyframe);
nlohmann::json toJson(const Scene& scene);
nlohmann::json toJson(const VisualOverlay& overlay);
nlohmann::json toJson(const TextOverlay& text);
nlohmann::json toJson(const AudioClip& clip);
nlohmann::json toJson(const MusicTrack& music);
nlohmann::json toJson(const FramblyProject& project);

RGBAColor readRGBAColor(const JsonObjectReader& object);
VisualAdjustments readVisualAdjustments(const JsonObjectReader& object);
TransformKeyframe readTransformKeyframe(const JsonObjectReader& object);
Scene readScene(const JsonObjectReader& object);
VisualOverlay readVisualOverlay(const JsonObjectReader& object);
TextOverlay readTextOverlay(const JsonObjectReader& object);
AudioClip readAudioClip(const JsonObjectReader& object);
MusicTrack readMusicTrack(const JsonObjectReader& object);
FramblyProject readProject(const JsonObjectReader& object);

// A project from the text of a project or recovery file. The version is not
// checked here.
FramblyProject readProject(std::string_view jsonText);

// The text of a saved project: indented, members sorted by name.
std::string projectFileText(const FramblyProject& project);
// The text of the recovery file: the same JSON without indentation.
std::string recoveryFileText(const FramblyProject& project);

// A scene as compact JSON with its members sorted, for content-derived names.
std::string sortedCompactJson(const Scene& scene);

} // namespace norvo
