#pragma once

#include "core/project/AudioClip.h"
#include "core/project/Scene.h"

#include <string>

namespace norvo::editor::test {

// A photo scene of the given length that follows its neighbour with a cut.
inline Scene photo(double seconds) {
    Scene scene;
    scene.path = "/media/photo.jpg";
    scene.kind = MediaKind::image;
    scene.imageDuration = seconds;
    scene.transition = TransitionKind::cut;
    return scene;
}

// An untrimmed video scene of the given length that follows its neighbour
// with a cut.
inline Scene video(double seconds) {
    Scene scene;
    scene.path = "/media/clip.mov";
    scene.kind = MediaKind::video;
    scene.sourceDuration = seconds;
    scene.transition = TransitionKind::cut;
    return scene;
}

// A two-second photo scene of the file at `path`.
inline Scene sceneAt(const std::string& path) {
    Scene scene = photo(2);
    scene.path = path;
    return scene;
}

// A two-second audio clip of the file at `path`.
inline AudioClip clipAt(const std::string& path) {
    AudioClip clip;
    clip.path = path;
    clip.sourceDuration = 2;
    return AudioClip::make(clip);
}

} // namespace norvo::editor::test
