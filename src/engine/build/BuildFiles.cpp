#include "engine/build/BuildFiles.h"

#include "engine/build/SceneAudioSource.h"

#include <set>

namespace norvo::engine {

BuildFiles buildFiles(const FramblyProject& project) {
    std::set<std::filesystem::path> videos;
    std::set<std::string> sounds;
    const auto addVideo = [&](const Scene& scene) {
        if (scene.kind == MediaKind::video) videos.insert(scene.path);
    };
    for (const Scene& scene : project.scenes) {
        addVideo(scene);
        if (scene.kind == MediaKind::video && !scene.muted && scene.volume > 0)
            sounds.insert(sceneAudioSource(scene).path);
    }
    for (const VisualOverlay& overlay : project.overlays)
        addVideo(overlay.scene);
    for (const AudioClip& clip : project.audioClips)
        sounds.insert(clip.path);
    if (project.music) sounds.insert(project.music->path);
    return {{videos.begin(), videos.end()}, {sounds.begin(), sounds.end()}};
}

bool overlayShows(const VisualOverlay& overlay, double totalSeconds) {
    return totalSeconds > overlay.start && overlay.duration > 0.05;
}

PhotoStill photoStill(const FramblyProject& project, media::PixelSize render, double sceneDuration,
                      const std::optional<std::filesystem::path>& stillCacheDirectory,
                      const std::filesystem::path& scratchFolder) {
    return {QSize(render.width, render.height),
            project.background,
            project.frameRate,
            sceneDuration,
            stillCacheDirectory,
            scratchFolder};
}

} // namespace norvo::engine
