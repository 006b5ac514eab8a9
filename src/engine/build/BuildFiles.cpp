/*
 * buildFiles gathers the distinct video files a build will draw and the sound files it will load,
 * so they can be prefetched. The std::set leaves each list sorted and free of duplicates. The
 * helpers decide which overlays show and gather the settings a photo's still movie is written
 * with.
 */
#include "engine/build/BuildFiles.h"

#include "engine/build/DrawnScene.h"

#include <set>

namespace norvo::engine {

BuildFiles buildFiles(const RenderPlan& plan) {
    const FramblyProject& project = plan.project;
    std::set<std::filesystem::path> videos;
    std::set<std::string> sounds;
    const auto addVideo = [&](const Scene& scene, const PlannedPicture& picture) {
        // The file recorded is the one drawn for the planned picture, which may not be the scene's
        // own path.
        const Scene drawn = drawnScene(scene, picture);
        if (drawn.kind == MediaKind::video) videos.insert(drawn.path);
    };
    // Stops at the shorter of the project's scenes and the plan's scenes.
    for (std::size_t i = 0; i < project.scenes.size() && i < plan.scenes.size(); ++i) {
        const Scene& scene = project.scenes[i];
        addVideo(scene, plan.scenes[i]);
        // Sound comes from the scene's own file; muted and silent scenes are skipped.
        if (scene.kind == MediaKind::video && !scene.muted && scene.volume > 0) sounds.insert(scene.path);
    }
    for (std::size_t k = 0; k < project.overlays.size() && k < plan.overlays.size(); ++k)
        addVideo(project.overlays[k].scene, plan.overlays[k].picture);
    for (const AudioClip& clip : project.audioClips)
        sounds.insert(clip.path);
    if (project.music) sounds.insert(project.music->path);
    return {{videos.begin(), videos.end()}, {sounds.begin(), sounds.end()}};
}

bool overlayShows(const VisualOverlay& overlay, double totalSeconds) {
    // An overlay shows when it starts before the end and lasts over 0.05 s; with 10 s in total,
    // one starting at 10 s never shows.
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
