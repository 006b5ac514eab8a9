#pragma once

#include "core/project/FramblyProject.h"
#include "engine/build/AudioFileLoading.h"
#include "engine/build/LayerTransforms.h"
#include "media/composition/Composition.h"

#include <QSize>

#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace norvo::engine {

// The first video stream of a media file with its picture geometry.
struct VideoSource {
    media::SourceTrack track;
    SourceGeometry geometry;
    double duration = 0; // the file's length in seconds
};

// What the still movie of a photo scene shows, and where it goes: into the
// still cache when there is one, otherwise a fresh movie in the scratch folder.
struct PhotoStill {
    QSize canvas;
    RGBAColor background;
    FrameRate frameRate = FrameRate::fps30;
    double sceneDuration = 0; // the scene's placement length
    std::optional<std::filesystem::path> cacheFolder;
    std::filesystem::path scratchFolder;
};

// Everything a composition build learns from media files, and the movies that
// stand in for photos. Builds read real files through fileBuildMedia(); a
// fuzzing harness hands in made-up facts instead, so that any project can
// reach the builder without decoding anything.
class BuildMedia {
public:
    virtual ~BuildMedia() = default;

    // Whether anything exists at the path.
    virtual bool exists(const std::string& path) const = 0;
    // The first video stream that is not cover art. Throws VideoComposerError
    // `unsupported` for a file without one (and `missingFile` or `unsupported`
    // for a path refused before opening).
    virtual VideoSource video(const std::filesystem::path& file, const std::stop_token& stop) const = 0;
    // The first audio stream of a scene's sound source, none without one
    // (see loadSound).
    virtual std::optional<LoadedAudio> sound(const std::string& path, const std::stop_token& stop) const = 0;
    // The sound of an audio clip or the music (see loadAudio).
    virtual LoadedAudio audio(const std::string& path, const std::stop_token& stop) const = 0;
    // Learns what `video` and `sound` would tell of these files ahead of a
    // build's questions, several files at once, so that the questions find
    // their answers ready. What fails is left for the question to throw.
    // Without an override nothing is learnt ahead.
    virtual void prefetch(const std::vector<std::filesystem::path>& videos,
                          const std::vector<std::string>& sounds, const std::stop_token& stop) const;
    // The still movie of a photo scene (see StillMovies.h); returns its path.
    virtual std::filesystem::path sceneStill(const Scene& scene, const PhotoStill& still,
                                             const std::stop_token& stop) const = 0;
    // The overlay-still movie of a photo overlay lasting `duration` seconds,
    // in `folder`; returns its path.
    virtual std::filesystem::path overlayStill(const Scene& scene, double duration, FrameRate frameRate,
                                               const std::filesystem::path& folder,
                                               const std::stop_token& stop) const = 0;
};

// Media files as they are, opened safely and read with FFmpeg; stills written
// by the still writers.
const BuildMedia& fileBuildMedia();

} // namespace norvo::engine
