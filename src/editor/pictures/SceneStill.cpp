#include "editor/pictures/SceneStill.h"

#include "editor/analysis/UprightFrames.h"
#include "media/decode/ImageFile.h"
#include "media/files/StoredPaths.h"

#include <algorithm>
#include <sys/stat.h>

namespace norvo::editor {

namespace {

bool isRegularFile(const std::filesystem::path& path) {
    struct stat facts {};
    return media::isNameablePath(path.native()) && ::stat(path.c_str(), &facts) == 0 &&
           S_ISREG(facts.st_mode);
}

QImage videoFrame(const std::filesystem::path& path, double seconds, int bound, std::stop_token stop) {
    try {
        UprightFrameReader reader(path, stop);
        return reader.frame(media::MediaTime::seconds(std::max(seconds, 0.0)), QSize(bound, bound));
    } catch (...) {
        // Undecodable, unreadable or stopped: no still.
        return {};
    }
}

} // namespace

double stillSourceTime(const Scene& scene, double progress) {
    return scene.trimStart + scene.timing().length() * progress;
}

QImage sceneStill(const std::filesystem::path& path, MediaKind kind, double seconds, int bound,
                  std::stop_token stop) {
    // A missing file or a pipe is refused before anything opens it: a reader
    // of a pipe would wait for a writer forever.
    if (stop.stop_requested() || !isRegularFile(path)) return {};
    QImage still;
    if (kind == MediaKind::image) {
        try {
            still = media::readImageFile(path, bound);
        } catch (const media::ImageReadError&) {
            // Not a picture after all: perhaps a movie named as one.
        } catch (...) {
            return {};
        }
    }
    if (still.isNull() && !stop.stop_requested()) still = videoFrame(path, seconds, bound, stop);
    if (stop.stop_requested()) return {};
    return still;
}

} // namespace norvo::editor
