/*
 * Names a proxy cache file from a text key. The key holds pipe-separated render settings, canvas,
 * background, and the source file's modification time and size. After those comes the scene's
 * sorted compact JSON, with its id, transition and audio fields reset, so scenes differing only in
 * those fields share one proxy.
 */
#include "engine/proxies/ProxyCacheNames.h"

#include "core/files/JsonCodingError.h"
#include "core/files/ProjectJson.h"

namespace norvo::engine {

Scene proxyKeyScene(const Scene& scene) {
    Scene key = scene;
    key.id = Uuid();
    key.transition = TransitionKind::cut;
    key.transitionDuration = 0;
    key.volume = 1;
    key.muted = true;
    key.ducksMusic = false;
    key.audioFadeIn = 0;
    key.audioFadeOut = 0;
    return key;
}

std::string proxyCacheKey(const Scene& scene, const FramblyProject& project, ExportPreset preset,
                          std::string_view cacheNamespace, double renderScale, const FileFacts& facts) {
    const RGBAColor& background = project.background;
    std::string key;
    for (const std::string& field : {
             std::string(cacheNamespace),
             numberText(renderScale),
             std::to_string(rawValue(project.frameRate)),
             std::string(rawValue(preset)),
             std::string(rawValue(project.canvas)),
             numberText(background.red),
             numberText(background.green),
             numberText(background.blue),
             numberText(background.alpha),
             facts.modificationTime ? numberText(*facts.modificationTime) : "0.0",
             facts.size ? std::to_string(*facts.size) : "0",
         })
        key += field + "|";
    try {
        key += sortedCompactJson(proxyKeyScene(scene));
    } catch (const JsonCodingError&) {
        // A scene that cannot be written adds nothing to the key.
    }
    return key;
}

std::filesystem::path cachedProxyURL(const Scene& scene, const FramblyProject& project, ExportPreset preset,
                                     std::string_view cacheNamespace, double renderScale,
                                     const std::filesystem::path& folder) {
    const std::string key =
        proxyCacheKey(scene, project, preset, cacheNamespace, renderScale, fileFacts(scene.path));
    // Overlay colour movies swap this extension for .mov after the call.
    return folder / cacheFileName(key, ".mp4");
}

} // namespace norvo::engine
