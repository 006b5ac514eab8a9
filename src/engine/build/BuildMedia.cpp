#include "engine/build/BuildMedia.h"

#include "core/values/Uuid.h"
#include "engine/build/FileMemo.h"
#include "engine/errors/SourceFile.h"
#include "engine/errors/VideoComposerError.h"
#include "engine/stills/StillMovies.h"
#include "media/decode/MediaFacts.h"
#include "media/decode/MediaInput.h"
#include "media/files/HiddenWorkFile.h"
#include "media/files/StoredPaths.h"
#include "media/jobs/UsableCores.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <system_error>
#include <thread>

namespace norvo::engine {

namespace {

namespace fs = std::filesystem;

// Files a project names many times over (a photo's still movie, a clip cut
// into scenes, the music) are opened and probed once per version of the file
// for the whole process: every scene and every rebuild after an edit shares
// what the first one learnt.
constexpr std::size_t keptFiles = 4096;
// Files opened at once when a build learns about its files ahead: opening is
// mostly waiting for the disk and decoding a frame or two.
constexpr std::size_t prefetchThreads = 8;

VideoSource probedVideo(const fs::path& file, const std::stop_token& stop) {
    const media::InputFormatPtr input = openSourceFile(file, stop);
    const media::MediaFacts facts = media::mediaFacts(*input);
    if (!facts.video) throw VideoComposerError::unsupported(file.string());
    const media::VideoStreamFacts& video = *facts.video;
    return {{file, video.streamIndex},
            {static_cast<double>(video.width), static_cast<double>(video.height), video.preferredTransform},
            facts.duration};
}

class FileBuildMedia final : public BuildMedia {
public:
    bool exists(const std::string& path) const override {
        if (!media::isNameablePath(path)) return false;
        std::error_code error;
        return fs::exists(path, error);
    }

    VideoSource video(const fs::path& file, const std::stop_token& stop) const override {
        return videos_.get(file, [&] { return probedVideo(file, stop); });
    }

    std::optional<LoadedAudio> sound(const std::string& path, const std::stop_token& stop) const override {
        return sounds_.get(path, [&] { return loadSound(path, stop); });
    }

    // Each file is opened and probed on one of a few threads; the answers
    // land in the memos the build's questions read.
    void prefetch(const std::vector<fs::path>& videos, const std::vector<std::string>& sounds,
                  const std::stop_token& stop) const override {
        std::vector<std::function<void()>> jobs;
        for (const fs::path& file : videos)
            jobs.emplace_back([this, &file, &stop] { video(file, stop); });
        for (const std::string& path : sounds)
            jobs.emplace_back([this, &path, &stop] { sound(path, stop); });
        if (jobs.size() < 2) return;
        std::atomic<std::size_t> next = 0;
        const auto work = [&] {
            for (std::size_t k = next++; k < jobs.size() && !stop.stop_requested(); k = next++) {
                try {
                    jobs[k]();
                } catch (...) {
                    // Asked again by the build, which throws it then.
                }
            }
        };
        const std::size_t threads =
            std::min<std::size_t>({jobs.size(), media::usableCoreCount(), prefetchThreads});
        std::vector<std::jthread> helpers;
        try {
            for (std::size_t k = 1; k < threads; ++k)
                helpers.emplace_back(work);
        } catch (const std::system_error&) {
            // Fewer helpers, then: the files are still learnt here.
        }
        work();
    }

    LoadedAudio audio(const std::string& path, const std::stop_token& stop) const override {
        std::optional<LoadedAudio> loaded = sound(path, stop);
        if (!loaded) throw VideoComposerError::unsupported(path);
        return std::move(*loaded);
    }

    fs::path sceneStill(const Scene& scene, const PhotoStill& still,
                        const std::stop_token& stop) const override {
        if (still.cacheFolder) {
            fs::create_directories(*still.cacheFolder);
            return stillMovieInCache(scene.path, scene, still.canvas, still.background, still.frameRate,
                                     *still.cacheFolder, stop);
        }
        media::HiddenWorkFile work(still.scratchFolder / ("still-" + Uuid::random().toString() + ".mov"));
        writeStillMovie(scene.path, work.path(), std::min(still.sceneDuration, 1.0), still.canvas, scene.fit,
                        still.background, scene, still.frameRate, stop);
        work.place();
        return work.finalPath();
    }

    fs::path overlayStill(const Scene& scene, double duration, FrameRate frameRate, const fs::path& folder,
                          const std::stop_token& stop) const override {
        return overlayStillMovieInCache(scene.path, scene, duration, frameRate, folder, stop);
    }

private:
    mutable FileMemo<VideoSource> videos_{keptFiles};
    mutable FileMemo<std::optional<LoadedAudio>> sounds_{keptFiles};
};

} // namespace

void BuildMedia::prefetch(const std::vector<fs::path>&, const std::vector<std::string>&,
                          const std::stop_token&) const {}

const BuildMedia& fileBuildMedia() {
    static const FileBuildMedia media;
    return media;
}

} // namespace norvo::engine
