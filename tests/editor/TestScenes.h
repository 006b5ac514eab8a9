#pragma once

#include "core/Scene.h"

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

} // namespace norvo::editor::test
