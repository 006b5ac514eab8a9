/*
 * Converts a project and every value nested in it to nlohmann JSON and back. Each toJson writer
 * builds an object from a value's fields, and writeJson turns it into text. Each read function
 * takes a JsonObjectReader over one object and fills the matching value, applying defaults for
 * members older files may lack and passing results through the types' limits and make functions.
 * Nested values are read by handing the next read function to object, optionalObject or objects,
 * so failures name the full member path. The text entry points pair parseJson with readProject and
 * toJson with writeJson.
 */
#include "core/files/ProjectJson.h"

#include "core/files/JsonText.h"
#include "core/values/Clamp.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace norvo {

using nlohmann::json;

namespace {

// Enumerations are stored as the text of their raw value, which enumeration<E> on the reader turns
// back through fromRawValue.
template <StoredEnum E> json stored(E value) {
    return std::string(rawValue(value));
}

// An empty identifier writes no member at all, so optionalUuid on the reader, which treats an
// absent member like null, gives it back as empty.
void putOptional(json& object, const char* key, const std::optional<Uuid>& id) {
    if (id) object[key] = id->toString();
}

} // namespace

// --- Writers -------------------------------------------------------------

json toJson(const RGBAColor& c) {
    return {{"red", c.red}, {"green", c.green}, {"blue", c.blue}, {"alpha", c.alpha}};
}

json toJson(const VisualAdjustments& a) {
    return {
        {"exposure", a.exposure}, {"contrast", a.contrast},     {"highlights", a.highlights},
        {"shadows", a.shadows},   {"saturation", a.saturation}, {"temperature", a.temperature},
        {"tint", a.tint},         {"sharpness", a.sharpness},   {"vignette", a.vignette},
    };
}

json toJson(const TransformKeyframe& k) {
    return {
        {"id", k.id.toString()},  {"progress", k.progress}, {"scale", k.scale}, {"x", k.x}, {"y", k.y},
        {"rotation", k.rotation}, {"opacity", k.opacity},
    };
}

// Every scene member is written except isHDR, which is left out when it holds no value so that
// optionalFlag reads back the same unset state rather than false.
json toJson(const Scene& s) {
    json keyframes = json::array();
    for (const auto& keyframe : s.transformKeyframes)
        keyframes.push_back(toJson(keyframe));
    json object{
        {"id", s.id.toString()},
        {"path", s.path},
        {"kind", stored(s.kind)},
        {"sourceDuration", s.sourceDuration},
        {"trimStart", s.trimStart},
        {"trimEnd", s.trimEnd},
        {"imageDuration", s.imageDuration},
        {"transition", stored(s.transition)},
        {"transitionDuration", s.transitionDuration},
        {"fit", stored(s.fit)},
        {"backgroundTreatment", stored(s.backgroundTreatment)},
        {"backgroundBlur", s.backgroundBlur},
        {"backgroundDim", s.backgroundDim},
        {"scale", s.scale},
        {"offsetX", s.offsetX},
        {"offsetY", s.offsetY},
        {"rotation", s.rotation},
        {"flippedHorizontally", s.flippedHorizontally},
        {"flippedVertically", s.flippedVertically},
        {"photoMotion", stored(s.photoMotion)},
        {"motionAmount", s.motionAmount},
        {"cropPreset", stored(s.cropPreset)},
        {"cropX", s.cropX},
        {"cropY", s.cropY},
        {"cropWidth", s.cropWidth},
        {"cropHeight", s.cropHeight},
        {"adjustments", toJson(s.adjustments)},
        {"opacity", s.opacity},
        {"transformKeyframes", std::move(keyframes)},
        {"volume", s.volume},
        {"muted", s.muted},
        {"playbackRate", s.playbackRate},
        {"audioFadeIn", s.audioFadeIn},
        {"audioFadeOut", s.audioFadeOut},
        {"ducksMusic", s.ducksMusic},
    };
    // Only a set isHDR is written, keeping "unknown" distinct from an explicit false.
    if (s.isHDR) object["isHDR"] = *s.isHDR;
    return object;
}

json toJson(const VisualOverlay& o) {
    json object{
        {"id", o.id.toString()}, {"scene", toJson(o.scene)}, {"start", o.start}, {"duration", o.duration}};
    putOptional(object, "linkedSceneID", o.linkedSceneID);
    return object;
}

json toJson(const TextOverlay& t) {
    json object{
        {"id", t.id.toString()},
        {"text", t.text},
        {"start", t.start},
        {"duration", t.duration},
        {"x", t.x},
        {"y", t.y},
        {"width", t.width},
        {"rotation", t.rotation},
        {"fontName", t.fontName},
        {"fontSize", t.fontSize},
        {"weight", t.weight},
        {"alignment", stored(t.alignment)},
        {"color", toJson(t.color)},
        {"background", toJson(t.background)},
        {"backgroundEnabled", t.backgroundEnabled},
        {"strokeColor", toJson(t.strokeColor)},
        {"strokeWidth", t.strokeWidth},
        {"tracking", t.tracking},
        {"lineSpacing", t.lineSpacing},
        {"cornerRadius", t.cornerRadius},
        {"shadow", t.shadow},
        {"animation", stored(t.animation)},
        {"isCaption", t.isCaption},
    };
    putOptional(object, "linkedSceneID", t.linkedSceneID);
    return object;
}

json toJson(const AudioClip& c) {
    json object{
        {"id", c.id.toString()},
        {"path", c.path},
        {"sourceDuration", c.sourceDuration},
        {"start", c.start},
        {"trimStart", c.trimStart},
        {"trimEnd", c.trimEnd},
        {"playbackRate", c.playbackRate},
        {"volume", c.volume},
        {"fadeIn", c.fadeIn},
        {"fadeOut", c.fadeOut},
        {"ducksMusic", c.ducksMusic},
    };
    putOptional(object, "linkedSceneID", c.linkedSceneID);
    putOptional(object, "sourceSceneID", c.sourceSceneID);
    return object;
}

json toJson(const MusicTrack& m) {
    return {
        {"path", m.path},
        {"sourceDuration", m.sourceDuration},
        {"start", m.start},
        {"trimStart", m.trimStart},
        {"trimEnd", m.trimEnd},
        {"volume", m.volume},
        {"fadeIn", m.fadeIn},
        {"fadeOut", m.fadeOut},
        {"loop", m.loop},
        {"duckingEnabled", m.duckingEnabled},
        {"duckingLevel", m.duckingLevel},
    };
}

// The frame rate is written as a number (its raw value), not as case text like the other
// enumerations; readProject expects a number for it.
json toJson(const FramblyProject& p) {
    // Generic over the element type, so each call picks the toJson overload for that list's items.
    const auto list = [](const auto& items) {
        json array = json::array();
        for (const auto& item : items)
            array.push_back(toJson(item));
        return array;
    };
    json object{
        {"formatVersion", p.formatVersion},
        {"name", p.name},
        {"canvas", stored(p.canvas)},
        {"background", toJson(p.background)},
        {"exportPreset", stored(p.exportPreset)},
        {"frameRate", rawValue(p.frameRate)},
        {"captionLanguageIdentifier", p.captionLanguageIdentifier},
        {"beatMarkers", p.beatMarkers},
        {"scenes", list(p.scenes)},
        {"overlays", list(p.overlays)},
        {"texts", list(p.texts)},
        {"audioClips", list(p.audioClips)},
    };
    if (p.music) object["music"] = toJson(*p.music);
    return object;
}

// --- Readers -------------------------------------------------------------

RGBAColor readRGBAColor(const JsonObjectReader& r) {
    // All four channels are required and taken as stored, with no limits applied.
    return {r.number("red"), r.number("green"), r.number("blue"), r.number("alpha")};
}

// Every adjustment is optional with a default of 0, so a file that lacks some of them still reads;
// the result goes through VisualAdjustments::make.
VisualAdjustments readVisualAdjustments(const JsonObjectReader& r) {
    return VisualAdjustments::make({
        .exposure = r.number("exposure", 0),
        .contrast = r.number("contrast", 0),
        .highlights = r.number("highlights", 0),
        .shadows = r.number("shadows", 0),
        .saturation = r.number("saturation", 0),
        .temperature = r.number("temperature", 0),
        .tint = r.number("tint", 0),
        .sharpness = r.number("sharpness", 0),
        .vignette = r.number("vignette", 0),
    });
}

// Every member of a keyframe is required; any absent one throws.
TransformKeyframe readTransformKeyframe(const JsonObjectReader& r) {
    TransformKeyframe k;
    k.id = r.uuid("id");
    k.progress = r.number("progress");
    k.scale = r.number("scale");
    k.x = r.number("x");
    k.y = r.number("y");
    k.rotation = r.number("rotation");
    k.opacity = r.number("opacity");
    return k;
}

namespace {

// A scene with its framing scale kept within `scaleLimits`: a scene's own, or
// the wider range of an overlay's picture.
Scene readSceneWithin(const JsonObjectReader& r, Limits scaleLimits) {
    // Shared by readScene and readOverlayPicture, which differ only in the scale limits passed in.
    Scene s;
    s.id = r.uuid("id");
    s.path = r.text("path");
    s.kind = r.enumeration<MediaKind>("kind");
    s.sourceDuration = r.number("sourceDuration");
    s.trimStart = r.number("trimStart");
    s.trimEnd = r.number("trimEnd");
    s.imageDuration = r.number("imageDuration");
    s.transition = r.enumeration<TransitionKind>("transition");
    s.transitionDuration = r.number("transitionDuration");
    s.fit = r.enumeration<FitMode>("fit");

    // Members from here on are optional, each with the default shown, and most pass through the
    // matching limits on Scene.
    s.backgroundTreatment = r.enumeration("backgroundTreatment", BackgroundTreatment::color);
    s.backgroundBlur = Scene::backgroundBlurLimits.clamp(r.number("backgroundBlur", 0.5));
    s.backgroundDim = Scene::backgroundDimLimits.clamp(r.number("backgroundDim", 0.15));
    s.scale = scaleLimits.clamp(r.number("scale", 1));
    s.offsetX = Scene::offsetLimits.clamp(r.number("offsetX", 0));
    s.offsetY = Scene::offsetLimits.clamp(r.number("offsetY", 0));
    s.flippedHorizontally = r.flag("flippedHorizontally", false);
    s.flippedVertically = r.flag("flippedVertically", false);
    s.photoMotion = r.enumeration("photoMotion", PhotoMotion::none);
    s.motionAmount = Scene::motionAmountLimits.clamp(r.number("motionAmount", 0.15));
    s.cropPreset = r.enumeration("cropPreset", CropPreset::original);
    s.cropX = Scene::cropOriginLimits.clamp(r.number("cropX", 0));
    s.cropY = Scene::cropOriginLimits.clamp(r.number("cropY", 0));
    // The upper bound for the width is 1 - cropX, so cropX must be read before it: with cropX 0.3
    // the bound passed is 0.7. cropHeight depends on cropY the same way.
    s.cropWidth = clamped(r.number("cropWidth", 1), Scene::minimumCropSpan, 1 - s.cropX);
    s.cropHeight = clamped(r.number("cropHeight", 1), Scene::minimumCropSpan, 1 - s.cropY);
    // An absent adjustments member keeps the scene's default adjustments.
    if (auto adjustments = r.optionalObject("adjustments", readVisualAdjustments))
        s.adjustments = *adjustments;
    s.opacity = Scene::opacityLimits.clamp(r.number("opacity", 1));

    // The full long long range accepts any whole number, so only a fractional or out-of-range
    // number throws; the value is then passed through normalizedRotation. An absent member gives
    // 0.
    s.rotation = normalizedRotation(r.integer("rotation", LLONG_MIN, LLONG_MAX, 0));

    // Keyframes are optional. The stable sort puts them in ascending progress while keeping file
    // order among equal progress values.
    s.transformKeyframes = r.objects("transformKeyframes", readTransformKeyframe, true);
    std::stable_sort(
        s.transformKeyframes.begin(), s.transformKeyframes.end(),
        [](const TransformKeyframe& a, const TransformKeyframe& b) { return a.progress < b.progress; });

    // Volume is required even though the neighbouring audio members are not.
    s.volume = r.number("volume");
    s.muted = r.flag("muted", false);
    s.ducksMusic = r.flag("ducksMusic", true);
    s.playbackRate = playbackRateLimits.clamp(r.number("playbackRate", 1));
    s.audioFadeIn = atLeast(r.number("audioFadeIn", 0), 0);
    s.audioFadeOut = atLeast(r.number("audioFadeOut", 0), 0);
    s.isHDR = r.optionalFlag("isHDR");

    // Called only after every member is set, so it works on the final values.
    s.clampAudioFades();
    return s;
}

Scene readOverlayPicture(const JsonObjectReader& r) {
    return readSceneWithin(r, VisualOverlay::scaleLimits);
}

} // namespace

// A top-level scene, with Scene's own scale limits.
Scene readScene(const JsonObjectReader& r) {
    return readSceneWithin(r, Scene::scaleLimits);
}

VisualOverlay readVisualOverlay(const JsonObjectReader& r) {
    VisualOverlay o;
    o.id = r.uuid("id");
    o.linkedSceneID = r.optionalUuid("linkedSceneID");
    // The overlay's picture is a required nested scene, read with the overlay's scale limits.
    o.scene = r.object("scene", readOverlayPicture);
    o.start = r.number("start");
    o.duration = r.number("duration");
    return o;
}

TextOverlay readTextOverlay(const JsonObjectReader& r) {
    TextOverlay t;
    t.id = r.uuid("id");
    t.text = r.text("text");
    t.start = r.number("start");
    t.duration = r.number("duration");
    t.x = r.number("x");
    t.y = r.number("y");
    t.width = r.number("width");
    t.rotation = r.number("rotation", 0);
    t.fontName = r.text("fontName");
    t.fontSize = r.number("fontSize");
    t.weight = r.number("weight");
    t.alignment = r.enumeration<TextAlignment>("alignment");
    t.color = r.object("color", readRGBAColor);
    t.background = r.object("background", readRGBAColor);
    // Kept as an optional so TextOverlay::make can tell an absent member from an explicit false.
    const std::optional<bool> backgroundEnabled = r.optionalFlag("backgroundEnabled");
    // An absent stroke colour gives black.
    t.strokeColor = r.optionalObject("strokeColor", readRGBAColor).value_or(RGBAColor::black());
    t.strokeWidth = r.number("strokeWidth", 0);
    t.tracking = r.number("tracking", 0);
    t.lineSpacing = r.number("lineSpacing", 0);
    t.cornerRadius = r.number("cornerRadius");
    t.shadow = r.flag("shadow");
    t.animation = r.enumeration<TextAnimation>("animation");
    t.isCaption = r.flag("isCaption", false);
    // Read before make and assigned after it, so the result holds the stored link whatever make
    // does with that member.
    const std::optional<Uuid> linkedSceneID = r.optionalUuid("linkedSceneID");

    // The fields read above go through make together with backgroundEnabled.
    t = TextOverlay::make(std::move(t), backgroundEnabled);
    t.linkedSceneID = linkedSceneID;
    return t;
}

AudioClip readAudioClip(const JsonObjectReader& r) {
    AudioClip c;
    c.id = r.uuid("id");
    // As with text overlays, the stored link is set after make.
    const std::optional<Uuid> linkedSceneID = r.optionalUuid("linkedSceneID");
    c.sourceSceneID = r.optionalUuid("sourceSceneID");
    c.path = r.text("path");
    c.sourceDuration = r.number("sourceDuration");
    c.start = r.number("start");
    c.trimStart = r.number("trimStart");
    c.trimEnd = r.number("trimEnd");
    c.playbackRate = r.number("playbackRate");
    c.volume = r.number("volume");
    c.fadeIn = r.number("fadeIn");
    c.fadeOut = r.number("fadeOut");
    c.ducksMusic = r.flag("ducksMusic", true);

    c = AudioClip::make(std::move(c));
    c.linkedSceneID = linkedSceneID;
    return c;
}

// Only path, volume, the fades and loop are required; the rest take the defaults shown.
MusicTrack readMusicTrack(const JsonObjectReader& r) {
    MusicTrack m;
    m.path = r.text("path");
    m.sourceDuration = r.number("sourceDuration", 0);
    m.start = r.number("start", 0);
    m.trimStart = r.number("trimStart", 0);
    m.trimEnd = r.number("trimEnd", 0);
    m.volume = r.number("volume");
    m.fadeIn = r.number("fadeIn");
    m.fadeOut = r.number("fadeOut");
    m.loop = r.flag("loop");
    m.duckingEnabled = r.flag("duckingEnabled", false);
    m.duckingLevel = r.number("duckingLevel", 0.25);
    return MusicTrack::make(std::move(m));
}

FramblyProject readProject(const JsonObjectReader& r) {
    FramblyProject p;
    // Bounded to the int range, so the cast cannot overflow; which versions are accepted is not
    // decided here.
    p.formatVersion = static_cast<int>(r.integer("formatVersion", INT_MIN, INT_MAX));
    p.name = r.text("name");
    p.canvas = r.enumeration<CanvasPreset>("canvas");
    p.background = r.object("background", readRGBAColor);
    p.exportPreset = r.enumeration("exportPreset", ExportPreset::social1080);
    // A file without a frameRate member gets 30 frames per second.
    p.frameRate = FrameRate::fps30;
    if (r.find("frameRate")) {
        const double raw = r.number("frameRate");
        // Only a whole number below a million in magnitude is cast, which keeps the conversion to
        // long long defined. 30 goes to frameRateFromRawValue(30); 29.97 fails the whole-number
        // test and throws invalidValue, as does any number with no matching rate.
        const auto rate = raw == std::trunc(raw) && std::abs(raw) < 1e6
                              ? frameRateFromRawValue(static_cast<long long>(raw))
                              : std::nullopt;
        if (!rate) throw JsonCodingError(JsonFailure::invalidValue, r.memberPath("frameRate"));
        p.frameRate = *rate;
    }
    p.captionLanguageIdentifier = r.text("captionLanguageIdentifier", "");
    // Scenes and texts are required; beat markers, overlays, audio clips and music may be absent.
    p.beatMarkers = r.numbers("beatMarkers", true);
    p.scenes = r.objects("scenes", readScene);
    p.overlays = r.objects("overlays", readVisualOverlay, true);
    p.texts = r.objects("texts", readTextOverlay);
    p.audioClips = r.objects("audioClips", readAudioClip, true);
    p.music = r.optionalObject("music", readMusicTrack);
    return p;
}

FramblyProject readProject(std::string_view jsonText) {
    // The reader keeps a reference to this document, so it is used only within this call, while
    // the document lives.
    const json document = parseJson(jsonText);
    return readProject(JsonObjectReader(document, {}));
}

// Indented form; writeJson throws rather than write a non-finite number or non-UTF-8 text.
std::string projectFileText(const FramblyProject& project) {
    return writeJson(toJson(project), JsonLayout::pretty);
}

std::string recoveryFileText(const FramblyProject& project) {
    return writeJson(toJson(project), JsonLayout::compact);
}

// Compact with sorted members, so equal scenes give equal text.
std::string sortedCompactJson(const Scene& scene) {
    return writeJson(toJson(scene), JsonLayout::compact);
}

} // namespace norvo
