/*
 * Wraps another BuildMedia so that movies still rendering count as present, with known pictures,
 * before their files are finished. Existence checks and video lookups ask the PendingMovies list
 * first and fall back to the wrapped files. Sounds, audio and stills always go to the wrapped
 * files. Prefetch forwards the sounds and only the videos that are not pending.
 */
#include "engine/build/PendingMovieMedia.h"

#include <algorithm>
#include <iterator>

namespace norvo::engine {

namespace fs = std::filesystem;

bool PendingMovieMedia::exists(const std::string& path) const {
    return pending_.source(path).has_value() || files_.exists(path);
}

VideoSource PendingMovieMedia::video(const fs::path& file, const std::stop_token& stop) const {
    // A pending movie's source is returned at once, without waiting for its render.
    if (std::optional<VideoSource> source = pending_.source(file)) return *source;
    return files_.video(file, stop);
}

std::optional<LoadedAudio> PendingMovieMedia::sound(const std::string& path,
                                                    const std::stop_token& stop) const {
    return files_.sound(path, stop);
}

LoadedAudio PendingMovieMedia::audio(const std::string& path, const std::stop_token& stop) const {
    return files_.audio(path, stop);
}

void PendingMovieMedia::prefetch(const std::vector<fs::path>& videos, const std::vector<std::string>& sounds,
                                 const std::stop_token& stop) const {
    std::vector<fs::path> files;
    // Pending movies are left out of the prefetch list, since their sources already come from the
    // pending list.
    std::ranges::copy_if(videos, std::back_inserter(files),
                         [&](const fs::path& file) { return !pending_.source(file); });
    files_.prefetch(files, sounds, stop);
}

fs::path PendingMovieMedia::sceneStill(const Scene& scene, const PhotoStill& still,
                                       const std::stop_token& stop) const {
    return files_.sceneStill(scene, still, stop);
}

fs::path PendingMovieMedia::overlayStill(const Scene& scene, double duration, FrameRate frameRate,
                                         const fs::path& folder, const std::stop_token& stop) const {
    return files_.overlayStill(scene, duration, frameRate, folder, stop);
}

} // namespace norvo::engine
