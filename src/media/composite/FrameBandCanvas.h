#pragma once

#include "media/ffmpeg/FFmpegHandles.h"

#include <QImage>

namespace norvo::media {

// Lends a band of rows of an 8-bit planar 4:2:0 BT.709 video-range frame as a
// premultiplied BGRA picture to paint on, then writes the band back: the
// picture is converted from the frame as decoded pictures are converted for
// the canvas, and back as the movie writer converts a canvas, so a band
// painted on looks as if the whole frame had gone through the canvas. Rows
// outside the band are not touched. Keeps its picture and scaler from one
// band to the next; one band at a time.
class FrameBandCanvas {
public:
    // The band's picture, `height` rows from row `top` of `frame`, both even
    // and within the frame; the frame must be writable and stay so until
    // `writeBack`. Throws std::invalid_argument for a band outside the frame
    // or a frame of another format, MediaLoadError when libswscale refuses
    // the size.
    QImage& open(AVFrame& frame, int top, int height);

    // Converts the picture back into the band of the frame last opened.
    void writeBack();

private:
    AVFrame* frame_ = nullptr;
    int top_ = 0;
    FramePtr pictureFrame_; // BGRA, padded as libswscale writes
    QImage picture_;        // over `pictureFrame_`
    SwsPtr toPicture_;
};

} // namespace norvo::media
