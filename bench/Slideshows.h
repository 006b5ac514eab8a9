#pragma once

// The photo and the projects of the benchmarks of many scenes: a 4000×3000
// test picture made once by the ffmpeg command line, and portrait projects
// that repeat one scene.

#include "ReferenceCommands.h"

#include "core/project/FramblyProject.h"

#include <filesystem>
#include <functional>

namespace norvo::bench {

// The photo in `folder`, made when missing.
inline std::filesystem::path slideshowPhoto(const std::filesystem::path& folder) {
    const std::filesystem::path photo = folder / "photo-4000x3000.jpg";
    std::filesystem::create_directories(folder);
    if (!std::filesystem::exists(photo))
        run(ffmpeg("-f lavfi -i testsrc2=s=4000x3000 -frames:v 1 -q:v 3 " + quoted(photo)));
    return photo;
}

// A 1080×1920 project of `count` scenes, scene i made by `scene(i)`.
inline FramblyProject portraitProject(int count, const std::function<Scene(int)>& scene) {
    FramblyProject project;
    project.canvas = CanvasPreset::portrait;
    project.exportPreset = ExportPreset::social1080;
    for (int i = 0; i < count; ++i)
        project.scenes.push_back(Scene::make(scene(i)));
    return project;
}

// A slideshow of one photo: `count` scenes of `seconds` each, joined by
// dissolves of `transition` seconds.
inline FramblyProject slideshow(const std::filesystem::path& photo, int count, double seconds,
                                double transition) {
    return portraitProject(count, [&](int i) {
        Scene scene;
        scene.path = photo.string();
        scene.kind = MediaKind::image;
        scene.imageDuration = seconds;
        scene.transition = i == 0 ? TransitionKind::cut : TransitionKind::dissolve;
        scene.transitionDuration = transition;
        return scene;
    });
}

} // namespace norvo::bench
