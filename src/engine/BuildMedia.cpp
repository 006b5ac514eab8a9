/*
 * Implements BuildMedia over real files on disk. It checks paths, opens a video file to read its
 * picture stream's index, size, transform and the file's duration, loads audio, and makes
 * still-image movies for photo scenes and overlays. Stills go either to a cache folder through the
 * cache helpers or, without one, to a hidden work file that is placed under its final path once
 * written. fileBuildMedia hands out one shared instance that holds no state of its own.
 */
#include "engine/BuildMedia.h"

#include "core/Uuid.h"
#include "engine/StillMovies.h"
#include "engine/VideoComposerError.h"
#include "media/HiddenWorkFile.h"
#include "media/MediaFacts.h"
#include "media/MediaInput.h"

#include <algorithm>

namespace norvo::engine {

namespace {

namespace fs = std::filesystem;

class FileBuildMedia final : public BuildMedia {
public:
    bool exists(const std::string& path) const override {
        // The error_code overload reports a failed check as false instead of throwing.
        std::error_code error;
        return fs::exists(path, error);
    }

    VideoSource video(const fs::path& file, const std::stop_token& stop) const override {
        media::InputFormatPtr input;
        try {
            input = media::openMediaInput(file, stop);
        } catch (const media::MediaPathError& refused) {
            throw VideoComposerError::from(refused);
        }
        const media::MediaFacts facts = media::mediaFacts(*input);
        // A file with no video stream is rejected as unsupported rather than returned with an
        // empty size.
        if (!facts.video) throw VideoComposerError::unsupported(file.string());
        const media::VideoStreamFacts& video = *facts.video;
        return {
            {file, video.streamIndex},
            {static_cast<double>(video.width), static_cast<double>(video.height), video.preferredTransform},
            facts.duration};
    }

    std::optional<LoadedAudio> sound(const std::string& path, const std::stop_token& stop) const override {
        return loadSound(path, stop);
    }

    LoadedAudio audio(const std::string& path, const std::stop_token& stop) const override {
        return loadAudio(path, stop);
    }

    fs::path sceneStill(const Scene& scene, const PhotoStill& still,
                        const std::stop_token& stop) const override {
        // With a cache folder, the folder is created first and the cache helper decides the
        // movie's path.
        if (still.cacheFolder) {
            fs::create_directories(*still.cacheFolder);
            return stillMovieInCache(scene.path, scene, still.canvas, still.background, still.frameRate,
                                     *still.cacheFolder, stop);
        }
        // A random UUID in the name keeps concurrent stills in the same scratch folder apart.
        media::HiddenWorkFile work(still.scratchFolder / ("still-" + Uuid::random().toString() + ".mov"));
        // The written movie lasts the scene's duration but at most one second.
        writeStillMovie(scene.path, work.path(), std::min(still.sceneDuration, 1.0), still.canvas, scene.fit,
                        still.background, scene, still.frameRate, stop);
        // place() is reached only when writeStillMovie returned without throwing.
        work.place();
        return work.finalPath();
    }

    fs::path overlayStill(const Scene& scene, double duration, FrameRate frameRate, const fs::path& folder,
                          const std::stop_token& stop) const override {
        return overlayStillMovieInCache(scene.path, scene, duration, frameRate, folder, stop);
    }
};

} // namespace

const BuildMedia& fileBuildMedia() {
    // A function-local static is built once, on first call, and the language makes that
    // initialisation thread-safe.
    static const FileBuildMedia media;
    return media;
}

} // namespace norvo::engine
