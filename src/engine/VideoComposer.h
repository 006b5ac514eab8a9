#pragma once

#include "core/project/FramblyProject.h"
#include "core/project/Presets.h"
#include "engine/build/RenderPlan.h"
#include "engine/proxies/ProxyRendering.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string_view>

namespace norvo::media {
struct VideoColor;
}

namespace norvo::engine {

struct BuiltVideo;

// What a file is, as the editor needs to know it before adding it.
struct MediaInspection {
    MediaKind kind = MediaKind::video;
    double duration = 0; // seconds: 3 for a picture
    bool isHDR = false;
    // The picture's size as shown, turned upright by its display matrix or
    // orientation; 0 × 0 when unknown.
    int width = 0;
    int height = 0;

    friend bool operator==(const MediaInspection&, const MediaInspection&) = default;
};

// The composition and export engine. It keeps nothing between calls: make a
// fresh one for each job and discard it when the call returns.
class VideoComposer {
public:
    // Whether `file` is a photo or a video, how long it lasts and whether its
    // picture is high dynamic range. A file that opens as a picture (by its
    // content, whatever its extension) is ("image", 3 s, not HDR); otherwise
    // its first video stream that is not cover art decides, and its length
    // is at least 0.05 s. Throws VideoComposerError (missingFile for a path
    // with no file behind it, unsupported for a file that is not a regular
    // file, names other inputs, or has no video stream), media::MediaLoadError
    // when FFmpeg cannot read the file, or media::CancellationError.
    MediaInspection inspect(const std::filesystem::path& file, std::stop_token stop = {}) const;

    // The plan as a timed composition for the player or the export (see
    // buildComposition in CompositionBuild.h). The movies of an export's plan
    // still being rendered are described by what their render will write,
    // and the built video keeps them until it goes, so that its export can
    // wait for them.
    BuiltVideo build(const RenderPlan& plan, const std::filesystem::path& temporaryDirectory,
                     const std::optional<std::filesystem::path>& stillCacheDirectory,
                     std::stop_token stop = {}) const;

    // Writes the built video into an MP4 movie at `destination`, where no file
    // should exist yet: the composited frames with the blurred backgrounds,
    // colour adjustments and text blocks drawn in, as H.264 at an average bit
    // rate for the render size, frame rate and export preset, and the sound
    // mix as AAC at 48 kHz stereo when the composition has any. The movie ends
    // at the built duration. (`export` itself is a C++ keyword.)
    //
    // `progress` runs on the calling thread with the fraction written, at most
    // once per rise of 0.01 and never above 0.99 while writing, then once with
    // 1.0 after the movie is complete; a caller that shows it elsewhere posts
    // it on. Throws VideoComposerError: cancelled when `stop` fires (checked
    // before every frame, while waiting, and after finishing), export with a
    // message when reading the composition, drawing text or writing fails; a
    // destination that cannot be created throws the writer's MovieWriterError
    // unchanged. The writer deletes nothing: after a failure a partial movie
    // may remain at `destination`, which the caller removes.
    void exportMovie(const BuiltVideo& built, const std::filesystem::path& destination,
                     const std::function<void(double)>& progress, std::stop_token stop = {}) const;

    // How to draw the project for a preview build or an export at
    // `renderPreset` and `renderScale`. The plan holds the project as it is
    // given. Looks the player cannot show are baked into movies in
    // `proxyCacheDirectory` (made when missing), named by their content and
    // reused when present, which the plan's pictures then read:
    // - a video scene with colour adjustments, or fitted on a blurred
    //   background, plays its proxy: the scene alone on the canvas, built and
    //   exported silently, drawn as a plain full-canvas clip of the scene's
    //   length; its sound still comes from its own media;
    // - a video overlay with colour adjustments plays the colour-adjusted movie
    //   of its visible stretch and keeps its framing.
    // While the proxies render, the still movies a build of the plan will ask
    // for are written into `stillCacheDirectory` (when one is given) and its
    // files probed, so that the build finds them ready; a failure there is
    // left for the build to throw.
    // Movies are written under hidden names and moved into place when
    // complete; a movie another job put in place meanwhile is used. Scratch
    // folders and hidden files are removed whatever the outcome, and work
    // files a crash left in the caches more than a day ago are removed first.
    // `cacheNamespace` is "preview-proxy-v3" for the preview and
    // "export-proxy-v2" for an export. Proxies are written as exportMovie
    // writes a movie, except that an export's (in "export-proxy-v2") are
    // near-lossless intermediates rather than at the preset's bit rate: the
    // export encodes their pictures once more.
    //
    // Throws VideoComposerError export "Invalid render resolution." for a
    // scale that is not finite, above 0 and at most 1 (before any folder is
    // made), media::CancellationError when `stop` fires between items, and
    // the errors of the build, the export (also its cancellation), the overlay
    // writer and the file system unchanged.
    RenderPlan plan(const FramblyProject& project, const std::filesystem::path& proxyCacheDirectory,
                    const std::optional<std::filesystem::path>& stillCacheDirectory,
                    ExportPreset renderPreset, double renderScale, std::string_view cacheNamespace,
                    std::stop_token stop = {}) const;

    // plan for an export of the project at its own preset and
    // `renderScale` (namespace "export-proxy-v2"), except that the scene
    // proxies missing from the cache are rendered on a thread of their own
    // after the call returns, one after the other in scene order, while the
    // project is built and exported. Each one's scene is built before
    // returning, so that what the build refuses is thrown here; the export
    // waits for a proxy when it reaches it and throws its render's failure
    // then, as the preparation would have. Nothing is written ahead into the
    // still cache: the build writes its stills while the proxies render.
    // Proxies rendered before the export (see ProxyRendering) make it plan
    // itself, with nothing left rendering.
    RenderPlan planExport(const FramblyProject& project, const std::filesystem::path& proxyCacheDirectory,
                          const std::optional<std::filesystem::path>& stillCacheDirectory,
                          double renderScale = 1, std::stop_token stop = {},
                          ProxyRendering when = ProxyRendering::byCores) const;

private:
    static bool isHDR(const media::VideoColor& color);
};

} // namespace norvo::engine
