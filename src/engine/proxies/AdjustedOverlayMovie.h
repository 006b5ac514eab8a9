#pragma once

#include "core/project/Presets.h"
#include "core/project/Scene.h"

#include <QSize>

#include <filesystem>
#include <stop_token>

namespace norvo::engine {

// The size of a colour-adjusted overlay movie for a source picture of
// `naturalSize` (the stored size, before its display matrix): each side times
// the render scale, truncated, made even (an odd side loses 1) and at least 2.
QSize adjustedOverlayMovieSize(QSize naturalSize, double renderScale);

// Writes the colour-adjusted movie of a video overlay's visible part: the
// scene's trimmed source range, stretched or squeezed to the scene's duration
// T as the composition plays it, sampled at k / fps for every k / fps before
// T, each picture run through the scene's colour adjustments and scaled to
// adjustedOverlayMovieSize. The movie is a QuickTime movie with one video
// track with alpha (QuickTime Animation), no sound, ending at T, carrying the
// source's display matrix with its translation times the render scale. It
// draws no framing, crop or opacity: the composition keeps applying those.
//
// The caller has checked the render scale (finite, 0 < s ≤ 1).
//
// Errors: a path that is not a readable regular file throws VideoComposerError
// missingFile or unsupported, a file without a video stream unsupported (its
// name); a file FFmpeg cannot open throws media::MediaLoadError and a
// destination that cannot be created media::MovieWriterError, unchanged; a
// writer that refuses or fails, or a source that stops decoding, throws
// VideoComposerError export with its message; a fired stop token throws
// media::CancellationError. A failed or cancelled write may leave a partial
// file at the destination, which the caller removes.
void writeAdjustedOverlayMovie(const Scene& scene, const std::filesystem::path& destination,
                               double renderScale, ExportPreset preset, FrameRate frameRate,
                               std::stop_token stop = {});

} // namespace norvo::engine
