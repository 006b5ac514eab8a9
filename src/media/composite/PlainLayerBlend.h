#pragma once

#include "media/composite/PlainScale.h"
#include "media/ffmpeg/FFmpegHandles.h"
#include "media/write/MovieFrameConverter.h"

namespace norvo::media {

// Lays the picture of a 4:2:0 layer over a 4:2:0 frame of the same size at an
// opacity: inside the rectangle `placement` puts the picture in, each sample
// becomes frame + (layer − frame) × opacity; the rest of the frame stays. The
// conversion from premultiplied BGRA to 4:2:0 is affine, so this is the blend
// the canvas makes, converted. Only the frame's rows [firstRow, endRow) are
// touched, both even (or endRow the frame's height), so that bands of rows
// can be blended on several threads.
void blendPlainLayer(const AVFrame& layer, const PlainScale& placement, float opacity, int firstRow,
                     int endRow, AVFrame& frame);

// Fills rows [firstRow, endRow) of a 4:2:0 frame, both even (or endRow the
// frame's height), with one colour as the movie writer converts it.
void fillPlainRows(AVFrame& frame, int firstRow, int endRow, MovieFrameConverter::YuvSample colour);

} // namespace norvo::media
