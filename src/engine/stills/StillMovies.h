#pragma once

#include "core/project/Presets.h"
#include "core/project/Scene.h"
#include "core/values/RGBAColor.h"

#include <QImage>
#include <QSize>
#include <QSizeF>

#include <cstdint>
#include <filesystem>
#include <stop_token>

namespace norvo::engine {

// Photos enter a composition as short movies that repeat one picture: a
// photo scene as a still movie of the render canvas (H.264), a photo overlay
// as an overlay-still movie with alpha at the photo's own size (QuickTime
// Animation). Both are QuickTime movies of n = max(ceil(fps × duration), 1)
// frames at k / fps that end at the duration.
//
// Errors: an image that cannot be read throws VideoComposerError unsupported
// with the file's name; a writer that refuses or fails throws
// VideoComposerError writer with its message; a destination that cannot be
// created throws the media layer's MovieWriterError unchanged; a fired stop
// token throws media::CancellationError. A failed or cancelled write may leave
// a partial file at the destination, which the caller removes.

// Writes the still movie of a photo scene: the photo after the scene's
// rotation, flips, crop and colour, fitted into or filling `canvas`, over the
// background colour or, when fitted on a blurred background, over a blurred,
// dimmed cover of itself.
void writeStillMovie(const std::filesystem::path& imageURL, const std::filesystem::path& destination,
                     double duration, QSize canvas, FitMode fit, const RGBAColor& background,
                     const Scene& scene, FrameRate frameRate, std::stop_token stop = {});

// Writes the overlay-still movie of a photo overlay: the photo after the
// scene's rotation, flips, crop and colour, with its transparency, at its own
// size (overlayStillSize).
void writeOverlayStillMovie(const std::filesystem::path& imageURL, const std::filesystem::path& destination,
                            double duration, const Scene& scene, FrameRate frameRate,
                            std::stop_token stop = {});

// The still movie of a photo scene in the still cache `folder` (made when
// missing), written only when it is not there yet, lasting min(the scene's
// duration, 1). Returns its path.
std::filesystem::path stillMovieInCache(const std::filesystem::path& imageURL, const Scene& scene,
                                        QSize canvas, const RGBAColor& background, FrameRate frameRate,
                                        const std::filesystem::path& folder, std::stop_token stop = {});

// The overlay-still movie of a photo overlay of `duration` seconds in `folder`
// (made when missing), written only when it is not there yet, lasting
// min(duration, 1). Returns its path.
std::filesystem::path overlayStillMovieInCache(const std::filesystem::path& imageURL, const Scene& scene,
                                               double duration, FrameRate frameRate,
                                               const std::filesystem::path& folder,
                                               std::stop_token stop = {});

// The picture of a still movie, drawn from the prepared source.
QImage stillFrame(const QImage& prepared, QSize canvas, FitMode fit, const RGBAColor& background,
                  const Scene& scene);

// The size of an overlay-still movie for a prepared picture of `extent`: each
// side rounded to the nearest whole pixel (halves away from zero), then down
// to an even number, at least 2.
QSize overlayStillSize(QSizeF extent);

// The picture of an overlay-still movie: the prepared source from the top-left
// corner, on transparency, at overlayStillSize.
QImage overlayStillFrame(const QImage& prepared);

// The number of frames of a still movie: max(ceil(fps × duration), 1),
// counted on the movie's 1/600 s time grid so that 0.1 s at 30 fps is 3.
std::int64_t stillFrameCount(double duration, FrameRate frameRate);

} // namespace norvo::engine
