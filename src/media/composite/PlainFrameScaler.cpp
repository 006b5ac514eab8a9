/*
 * Draws one 4:2:0 source into a 4:2:0 target without passing through BGRA. drawPicture checks the
 * formats and the placement first. It then either scales the cropped source straight into the
 * target rectangle, or scales it whole into a scratch frame and copies the visible window across.
 * draw then converts the background colour, only when it changed, and fills everything around the
 * rectangle. The scaler context and scratch frame are members reused from call to call, so calls
 * on one instance must not overlap.
 */
#include "media/composite/PlainFrameScaler.h"

#include "media/decode/MediaInput.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace norvo::media {

namespace {

// Fills columns [x0, x1) of rows [y0, y1) of one plane.
void fill(AVFrame& frame, int plane, int x0, int x1, int y0, int y1, std::uint8_t value) {
    if (x1 <= x0) return;
    for (int y = y0; y < y1; ++y)
        std::memset(frame.data[plane] + static_cast<std::ptrdiff_t>(y) * frame.linesize[plane] + x0, value,
                    static_cast<std::size_t>(x1 - x0));
}

// Copies the placement's window of the scaled picture in `scaled` to its
// place in `target`.
void copyWindow(const AVFrame& scaled, const PlainScale& p, AVFrame& target) {
    for (int plane = 0; plane < 3; ++plane) {
        const int shift = plane == 0 ? 0 : 1;
        // Chroma rows and bytes are counted as the chroma span from the even start to the
        // placement's end, not as half the luma count, so the copy ends where the chroma plane for
        // that end does.
        const int rows = plane == 0 ? p.height : chromaLength(p.y + p.height) - p.y / 2;
        const int bytes = plane == 0 ? p.width : chromaLength(p.x + p.width) - p.x / 2;
        // windowX, windowY, x and y are all even (checked by drawPicture), so shifting them by one
        // lands exactly on the matching chroma sample.
        const std::uint8_t* from = scaled.data[plane] +
                                   static_cast<std::ptrdiff_t>(p.windowY >> shift) * scaled.linesize[plane] +
                                   (p.windowX >> shift);
        std::uint8_t* to = target.data[plane] +
                           static_cast<std::ptrdiff_t>(p.y >> shift) * target.linesize[plane] +
                           (p.x >> shift);
        for (int row = 0; row < rows; ++row)
            std::memcpy(to + static_cast<std::ptrdiff_t>(row) * target.linesize[plane],
                        from + static_cast<std::ptrdiff_t>(row) * scaled.linesize[plane],
                        static_cast<std::size_t>(bytes));
    }
}

} // namespace

void PlainFrameScaler::draw(const AVFrame& source, const PlainScale& placement, std::uint32_t background,
                            AVFrame& target) {
    drawPicture(source, placement, target);
    // background_ starts empty, so the first call always converts; after that the conversion runs
    // only when the colour differs from the last one.
    if (background_ != background) {
        backgroundValue_ = MovieFrameConverter::yuvOf(background);
        background_ = background;
    }
    fillAround(placement, target);
}

void PlainFrameScaler::drawPicture(const AVFrame& source, const PlainScale& placement, AVFrame& target) {
    if (source.format != AV_PIX_FMT_YUV420P || target.format != AV_PIX_FMT_YUV420P)
        throw std::invalid_argument("plain frames are 8-bit planar 4:2:0");
    const PlainScale& p = placement;
    // Offsets must be even so that halving them addresses whole chroma samples, and the window
    // must lie inside the scaled picture; any violation throws before a single byte of either
    // frame is written.
    if (p.sourceX < 0 || p.sourceY < 0 || p.sourceX % 2 != 0 || p.sourceY % 2 != 0 ||
        p.sourceX + p.sourceWidth > source.width || p.sourceY + p.sourceHeight > source.height || p.x < 0 ||
        p.y < 0 || p.x % 2 != 0 || p.y % 2 != 0 || p.x + p.width > target.width ||
        p.y + p.height > target.height || p.sourceWidth < 1 || p.sourceHeight < 1 || p.width < 1 ||
        p.height < 1 || p.windowX < 0 || p.windowY < 0 || p.windowX % 2 != 0 || p.windowY % 2 != 0 ||
        p.windowX + p.width > p.scaledWidth || p.windowY + p.height > p.scaledHeight)
        throw std::invalid_argument("the placement lies outside the frames");

    // When the whole scaled picture is shown it is written in place with no extra copy; otherwise
    // only the scratch frame's window ever reaches the target.
    if (p.showsWholePicture()) {
        scale(source, p, target, p.x, p.y);
    } else {
        AVFrame& scratch = scratchOf(p.scaledWidth, p.scaledHeight);
        scale(source, p, scratch, 0, 0);
        copyWindow(scratch, p, target);
    }
}

// Scales the placement's source part into `target` at (x, y), both even.
void PlainFrameScaler::scale(const AVFrame& source, const PlainScale& p, AVFrame& target, int x, int y) {
    const int width = p.showsWholePicture() ? p.width : p.scaledWidth;
    const int height = p.showsWholePicture() ? p.height : p.scaledHeight;
    // The context is released before the call because sws_getCachedContext may free it and return
    // another; storing the result back keeps a single owner, and a null result leaves both members
    // null before the throw.
    scaler_ =
        sws_getCachedContext(ownedScaler_.release(), p.sourceWidth, p.sourceHeight, AV_PIX_FMT_YUV420P, width,
                             height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    ownedScaler_.reset(scaler_);
    if (scaler_ == nullptr) throw MediaLoadError("the scaler refused the picture's size");

    const std::uint8_t* from[4] = {};
    std::uint8_t* to[4] = {};
    int fromStrides[4] = {};
    int toStrides[4] = {};
    for (int plane = 0; plane < 3; ++plane) {
        const int shift = plane == 0 ? 0 : 1;
        from[plane] = source.data[plane] +
                      static_cast<std::ptrdiff_t>(p.sourceY >> shift) * source.linesize[plane] +
                      (p.sourceX >> shift);
        to[plane] = target.data[plane] + static_cast<std::ptrdiff_t>(y >> shift) * target.linesize[plane] +
                    (x >> shift);
        fromStrides[plane] = source.linesize[plane];
        toStrides[plane] = target.linesize[plane];
    }
    // sws_scale returns the number of output rows it wrote; anything but the expected height is
    // treated as a failed conversion.
    if (sws_scale(scaler_, from, fromStrides, 0, p.sourceHeight, to, toStrides) != height)
        throw MediaLoadError("scaling a picture failed");
}

FramePtr makePlainFrame(PixelSize size) {
    FramePtr frame = makeFrame();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = size.width;
    frame->height = size.height;
    // format, width and height must all be set before av_frame_get_buffer, which sizes and
    // allocates the three planes from them.
    if (av_frame_get_buffer(frame.get(), 0) < 0) throw std::bad_alloc();
    return frame;
}

// The scaled picture is written from the scratch frame's top-left corner, so
// a frame at least that large will do: it is kept while pictures fit, and
// made a quarter larger than asked when one does not, so that a picture
// zooming in (larger every frame) does not get new memory every frame.
AVFrame& PlainFrameScaler::scratchOf(int width, int height) {
    if (!scratch_ || scratch_->width < width || scratch_->height < height) {
        const auto roomy = [](int needed, int had) {
            // Each side grows on its own and stays even. Example: needing 100 with nothing kept
            // gives (100+25+1)/2*2 = 126; a later need of 110 keeps that frame, while 130 makes
            // one of (130+32+1)/2*2 = 162.
            return std::max(had, (needed + needed / 4 + 1) / 2 * 2);
        };
        scratch_ = makePlainFrame(
            {roomy(width, scratch_ ? scratch_->width : 0), roomy(height, scratch_ ? scratch_->height : 0)});
    }
    return *scratch_;
}

// The background around the placed picture, filled after scaling so that it
// also covers whatever the scaler wrote past the ends of its rows.
void PlainFrameScaler::fillAround(const PlainScale& p, AVFrame& target) const {
    const std::uint8_t values[3] = {backgroundValue_.y, backgroundValue_.cb, backgroundValue_.cr};
    for (int plane = 0; plane < 3; ++plane) {
        const bool chroma = plane > 0;
        const auto scaled = [chroma](int v) { return chroma ? chromaLength(v) : v; };
        const int width = scaled(target.width);
        const int height = scaled(target.height);
        const int x0 = scaled(p.x);
        const int x1 = scaled(p.x + p.width);
        const int y0 = scaled(p.y);
        const int y1 = scaled(p.y + p.height);
        // Top band, then left and right of the rectangle's rows, then bottom band: together the
        // four fills cover every sample outside [x0, x1) × [y0, y1) exactly once.
        fill(target, plane, 0, width, 0, y0, values[plane]);
        fill(target, plane, 0, x0, y0, y1, values[plane]);
        fill(target, plane, x1, width, y0, y1, values[plane]);
        fill(target, plane, 0, width, y1, height, values[plane]);
    }
}

} // namespace norvo::media
