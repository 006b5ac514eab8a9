#pragma once

#include "engine/build/BuildMedia.h"
#include "engine/build/PendingMovies.h"

namespace norvo::engine {

// Media files as `files` reads them, except the movies still being rendered,
// which exist for the build and are described by what their render will
// write, without waiting for it.
class PendingMovieMedia final : public BuildMedia {
public:
    PendingMovieMedia(const PendingMovies& pending, const BuildMedia& files)
        : pending_(pending), files_(files) {}

    bool exists(const std::string& path) const override;
    VideoSource video(const std::filesystem::path& file, const std::stop_token& stop) const override;
    std::optional<LoadedAudio> sound(const std::string& path, const std::stop_token& stop) const override;
    LoadedAudio audio(const std::string& path, const std::stop_token& stop) const override;
    void prefetch(const std::vector<std::filesystem::path>& videos, const std::vector<std::string>& sounds,
                  const std::stop_token& stop) const override;
    std::filesystem::path sceneStill(const Scene& scene, const PhotoStill& still,
                                     const std::stop_token& stop) const override;
    std::filesystem::path overlayStill(const Scene& scene, double duration, FrameRate frameRate,
                                       const std::filesystem::path& folder,
                                       const std::stop_token& stop) const override;

private:
    const PendingMovies& pending_;
    const BuildMedia& files_;
};

} // namespace norvo::engine
