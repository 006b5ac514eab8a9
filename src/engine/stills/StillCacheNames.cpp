/*
 * Turns a photo scene or photo overlay into the text key of its still movie and into that movie's
 * path in a cache folder. stillCacheKey joins a fixed list of picture-affecting fields, while
 * overlayStillCacheKey writes a prefix, the frame rate and the file's facts, then a scene built
 * from the overlay's look as sorted compact JSON. The two URL functions read the image file's
 * facts, build the key and pass it to cacheFileName with ".mov". Keys are compared as text, so any
 * change to a field's format or order makes existing cached movies unreachable.
 */
#include "engine/stills/StillCacheNames.h"

#include "core/files/JsonCodingError.h"
#include "core/files/ProjectJson.h"

#include <algorithm>
#include <array>

namespace norvo::engine {

namespace {

// Flags go into the key as the words "true" and "false".
std::string flagText(bool value) {
    return value ? "true" : "false";
}

} // namespace

std::string stillCacheKey(const std::filesystem::path& imagePath, const FileFacts& facts, const Scene& scene,
                          QSize canvas, const RGBAColor& background, FrameRate frameRate) {
    const VisualAdjustments& a = scene.adjustments;
    // The array holds exactly 32 strings; an initializer list with fewer would leave the last ones
    // as empty strings, which still add their separators. A missing modification time or size
    // reads as "0", and the length is capped at 1 s, so a 4 s and a 2 s photo with the same look
    // share one movie, while 0.4 s gives its own.
    const std::array<std::string, 32> fields = {
        "short-still-v1",
        imagePath.string(),
        facts.modificationTime ? numberText(*facts.modificationTime) : "0",
        facts.size ? std::to_string(*facts.size) : "0",
        std::to_string(rawValue(frameRate)),
        numberText(std::min(scene.duration(), 1.0)),
        scene.fit == FitMode::fit ? "fit" : "fill",
        std::to_string(scene.rotation),
        flagText(scene.flippedHorizontally),
        flagText(scene.flippedVertically),
        numberText(scene.cropX),
        numberText(scene.cropY),
        numberText(scene.cropWidth),
        numberText(scene.cropHeight),
        numberText(a.exposure),
        numberText(a.contrast),
        numberText(a.highlights),
        numberText(a.shadows),
        numberText(a.saturation),
        numberText(a.temperature),
        numberText(a.tint),
        numberText(a.sharpness),
        numberText(a.vignette),
        scene.backgroundTreatment == BackgroundTreatment::blur ? "blur" : "color",
        numberText(scene.backgroundBlur),
        numberText(scene.backgroundDim),
        numberText(canvas.width()),
        numberText(canvas.height()),
        numberText(background.red),
        numberText(background.green),
        numberText(background.blue),
        numberText(background.alpha),
    };
    std::string key;
    for (const std::string& field : fields) {
        // The empty-key test only skips the separator before the first field; since that field is
        // never empty, each later field, even an empty one, gets its "|", and no "|" trails the
        // last.
        if (!key.empty()) key += '|';
        key += field;
    }
    return key;
}

Scene overlayStillKeyScene(const std::filesystem::path& imagePath, const Scene& overlayScene,
                           double duration) {
    Scene fields;
    // A default Uuid in place of the overlay's id, so overlays of the same photo with the same
    // look get the same identifier in the key.
    fields.id = Uuid();
    fields.path = imagePath.string();
    fields.kind = MediaKind::image;
    fields.sourceDuration = 0;
    fields.trimStart = 0;
    fields.trimEnd = 0;
    // A 0.4 s overlay keys as 0.4, and any overlay of 1 s or more keys as 1.
    fields.imageDuration = std::min(duration, 1.0);
    // Every field not taken from the overlay gets a fixed value, so overlays that differ only in
    // those fields still share one movie.
    fields.transition = TransitionKind::dissolve;
    fields.transitionDuration = 0.35;
    fields.fit = FitMode::fill;
    fields.backgroundTreatment = BackgroundTreatment::color;
    fields.backgroundBlur = 0.5;
    fields.backgroundDim = 0.15;
    fields.scale = 1;
    fields.offsetX = 0;
    fields.offsetY = 0;
    fields.rotation = overlayScene.rotation;
    fields.flippedHorizontally = overlayScene.flippedHorizontally;
    fields.flippedVertically = overlayScene.flippedVertically;
    fields.photoMotion = PhotoMotion::none;
    fields.motionAmount = 0.15;
    fields.cropPreset = CropPreset::original;
    fields.cropX = overlayScene.cropX;
    fields.cropY = overlayScene.cropY;
    fields.cropWidth = overlayScene.cropWidth;
    fields.cropHeight = overlayScene.cropHeight;
    fields.adjustments = overlayScene.adjustments;
    fields.opacity = 1;
    fields.transformKeyframes.clear();
    fields.volume = 1;
    fields.muted = false;
    fields.playbackRate = 1;
    fields.audioFadeIn = 0;
    fields.audioFadeOut = 0;
    fields.isHDR.reset();
    fields.ducksMusic = true;
    return Scene::make(std::move(fields));
}

std::string overlayStillCacheKey(const std::filesystem::path& imagePath, const FileFacts& facts,
                                 const Scene& overlayScene, double duration, FrameRate frameRate) {
    // Unlike stillCacheKey, a missing modification time reads "0.0" here, and each field, the size
    // included, ends with "|".
    std::string key = "overlay-alpha-v1|" + std::to_string(rawValue(frameRate)) + "|";
    key += facts.modificationTime ? numberText(*facts.modificationTime) : "0.0";
    key += "|";
    key += facts.size ? std::to_string(*facts.size) : "0";
    key += "|";
    // Only JsonCodingError is caught; then the key stops after the size's "|", and any other
    // exception reaches the caller.
    try {
        key += sortedCompactJson(overlayStillKeyScene(imagePath, overlayScene, duration));
    } catch (const JsonCodingError&) {
        // A scene that cannot be written adds nothing to the key.
    }
    return key;
}

std::filesystem::path cachedStillURL(const std::filesystem::path& imageURL, const Scene& scene, QSize canvas,
                                     const RGBAColor& background, FrameRate frameRate,
                                     const std::filesystem::path& folder) {
    // The path as given is the key's second field, so the same photo reached by two different
    // paths gets two cache entries.
    const std::string key =
        stillCacheKey(imageURL, fileFacts(imageURL), scene, canvas, background, frameRate);
    return folder / cacheFileName(key, ".mov");
}

std::filesystem::path cachedOverlayStillURL(const std::filesystem::path& imageURL, const Scene& scene,
                                            double duration, FrameRate frameRate,
                                            const std::filesystem::path& folder) {
    const std::string key = overlayStillCacheKey(imageURL, fileFacts(imageURL), scene, duration, frameRate);
    // The "overlay-" prefix keeps overlay stills apart from scene stills that share the same
    // folder.
    return folder / cacheFileName(key, ".mov", "overlay-");
}

} // namespace norvo::engine
