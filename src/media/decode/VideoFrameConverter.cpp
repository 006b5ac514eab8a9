/*
 * Turns decoded video frames into premultiplied BGRA QImages in SDR BT.709. `convert` builds a key
 * from the frame's size, format and resolved colour; `colorOf` resolves the colour by filling the
 * frame's unspecified tags from the stream. When the key changes, it picks a path, drops the
 * scaler and filter graph, and for tone-mapped or gamut-converted frames builds a zscale graph.
 * Each frame then goes straight, or through the graph in `filtered`, into `scale`. `scale`
 * configures the scaler on first use and writes into the image's own buffer. Direct frames with
 * alpha are premultiplied afterwards.
 */
#include "media/decode/VideoFrameConverter.h"

#include "media/decode/MediaInput.h"
#include "media/ffmpeg/FFmpegColor.h"
#include "media/ffmpeg/FilterChain.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

namespace norvo::media {

namespace {

constexpr AVPixelFormat imageFormat = AV_PIX_FMT_BGRA; // QImage ARGB32 on a little-endian machine
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN,
              "BGRA frames are QImage ARGB32 only on little-endian machines");

// The filter chains behind the two colour conversions. Both end in 8-bit
// planar RGB at full range, which the scaler only has to interleave.
constexpr const char* toneMapChain =
    "zscale=t=linear:npl=100,format=gbrpf32le,zscale=p=bt709,tonemap=tonemap=hable:desat=0,"
    "zscale=t=bt709:m=bt709:r=full,format=gbrp";
constexpr const char* gamutChain = "zscale=p=bt709:t=bt709:m=bt709:r=full,format=gbrp";

// Picks libswscale's coefficient set for a YCbCr matrix. BT470BG and SMPTE170M share BT.601. An
// untagged matrix is chosen by height: 1080 rows gives ITU709, 576 rows gives ITU601.
int scalerColorspace(AVColorSpace matrix, int height) {
    switch (matrix) {
    case AVCOL_SPC_BT709:
        return SWS_CS_ITU709;
    case AVCOL_SPC_FCC:
        return SWS_CS_FCC;
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M:
        return SWS_CS_ITU601;
    case AVCOL_SPC_SMPTE240M:
        return SWS_CS_SMPTE240M;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
        return SWS_CS_BT2020;
    default:
        return height >= 720 ? SWS_CS_ITU709 : SWS_CS_ITU601; // untagged: HD is BT.709
    }
}

// An unknown format, which has no descriptor, counts as having no alpha.
bool hasAlpha(int format) {
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(format));
    return descriptor != nullptr && (descriptor->flags & AV_PIX_FMT_FLAG_ALPHA);
}

// Only decides the scaler's thread count in `configureScaler`.
bool hasFastPath(int format) {
    return format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P || format == AV_PIX_FMT_NV12;
}

// A YUVJ format counts as full range even when the range tag is unspecified or says limited.
bool isFullRange(const AVFrame& frame, AVColorRange range) {
    if (range == AVCOL_RANGE_JPEG) return true;
    switch (frame.format) {
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUVJ444P:
        return true;
    default:
        return false;
    }
}

// Works in place on B, G, R, A bytes, so alpha is byte 3. Opaque pixels are skipped. Rounds to
// nearest: a channel of 200 at alpha 128 becomes (25600 + 127) / 255 = 100.
void premultiply(QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        auto* pixel = reinterpret_cast<std::uint8_t*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x, pixel += 4) {
            const unsigned alpha = pixel[3];
            if (alpha == 255) continue;
            for (int c = 0; c < 3; ++c)
                pixel[c] = static_cast<std::uint8_t>((pixel[c] * alpha + 127) / 255);
        }
    }
}

void checkConversion(int result, const char* what) {
    if (result < 0) throw MediaLoadError(std::string(what) + ": " + ffmpegErrorText(result));
}

} // namespace

// An HDR transfer wins over primaries, so a PQ frame with BT.2020 primaries is tone-mapped rather
// than only gamut-converted.
VideoFrameConverter::Path VideoFrameConverter::pathFor(const VideoColor& color) {
    if (color.hasHighDynamicRangeTransfer()) return Path::toneMapToBT709;
    if (color.hasBT2020Primaries()) return Path::gamutToBT709;
    return Path::direct;
}

VideoColor VideoFrameConverter::colorOf(const AVFrame& frame) const {
    VideoColor color = streamColor_;
    // Each tag is overridden separately, so a frame that tags only its range keeps the stream's
    // primaries, transfer and matrix.
    if (frame.color_primaries != AVCOL_PRI_UNSPECIFIED) color.primaries = fromFFmpeg(frame.color_primaries);
    if (frame.color_trc != AVCOL_TRC_UNSPECIFIED) color.transfer = fromFFmpeg(frame.color_trc);
    if (frame.colorspace != AVCOL_SPC_UNSPECIFIED) color.matrix = fromFFmpeg(frame.colorspace);
    if (frame.color_range != AVCOL_RANGE_UNSPECIFIED) color.range = fromFFmpeg(frame.color_range);
    // What zscale needs to know for a wide-gamut or HDR source left untagged.
    if (pathFor(color) != Path::direct) {
        // Defaults are filled only off the direct path. A direct frame keeps an unspecified matrix
        // so that `scalerColorspace` can choose it by height.
        if (color.primaries == ColorPrimaries::unspecified) color.primaries = ColorPrimaries::bt2020;
        if (color.matrix == YCbCrMatrix::unspecified) color.matrix = YCbCrMatrix::bt2020NonConstant;
        if (color.transfer == TransferFunction::unspecified) color.transfer = TransferFunction::bt709;
        if (color.range == ColorRange::unspecified) color.range = ColorRange::limited;
    }
    return color;
}

bool VideoFrameConverter::isPlainBT709(const AVFrame& frame) const {
    // Only YUV420P qualifies: YUVJ420P and NV12 are rejected even with BT.709 tags.
    if (frame.format != AV_PIX_FMT_YUV420P) return false;
    const VideoColor color = colorOf(frame);
    return pathFor(color) == Path::direct && !isFullRange(frame, toFFmpeg(color.range)) &&
           scalerColorspace(toFFmpeg(color.matrix), frame.height) == SWS_CS_ITU709;
}

namespace {

// libswscale's vectorised paths write whole blocks of pixels: up to 32 bytes
// past the end of a row whose width is not a multiple of 16. Rows are padded
// to 64 bytes and the buffer has 64 bytes to spare, so those writes land in
// memory the picture owns.
constexpr qsizetype rowAlignment = 64;

qsizetype paddedStride(int width) {
    // Rounds four bytes per pixel up to a multiple of 64; a width of 1080 gives 4320 bytes, padded
    // to 4352.
    return (static_cast<qsizetype>(width) * 4 + rowAlignment - 1) / rowAlignment * rowAlignment;
}

QImage paddedImage(int width, int height) {
    const qsizetype stride = paddedStride(width);
    const std::size_t size =
        static_cast<std::size_t>(stride) * static_cast<std::size_t>(height) + rowAlignment;
    // Since the stride is already a multiple of 64, stride × height + 64 is one too, so the
    // rounding that aligned_alloc needs changes nothing. For 1080 × 1920 that is 8,355,904 bytes.
    void* buffer = std::aligned_alloc(rowAlignment, (size + rowAlignment - 1) / rowAlignment * rowAlignment);
    if (buffer == nullptr) throw std::bad_alloc();
    QImage image(
        static_cast<uchar*>(buffer), width, height, stride, QImage::Format_ARGB32_Premultiplied,
        [](void* pixels) { std::free(pixels); }, buffer);
    if (image.isNull()) {
        std::free(buffer);
        throw std::bad_alloc();
    }
    return image;
}

} // namespace

void VideoFrameConverter::convert(const AVFrame& frame, QImage& image) {
    const Key key{frame.width, frame.height, frame.format, colorOf(frame)};
    if (!(key == key_)) {
        key_ = key;
        path_ = pathFor(key.color);
        // Resetting the scaler here matters: on the direct path the matrix and range are set only
        // when the scaler is configured, so a colour change alone must rebuild it.
        graph_.reset();
        scaler_.reset();
        if (path_ != Path::direct) configureFilter(key, frame);
    }
    // A shared image (not detached) is never written into. A copy a caller still holds keeps its
    // pixels, and the next picture gets a new buffer.
    if (image.width() != frame.width || image.height() != frame.height ||
        image.format() != QImage::Format_ARGB32_Premultiplied || !image.isDetached() ||
        image.bytesPerLine() != paddedStride(frame.width))
        image = paddedImage(frame.width, frame.height);

    // The filtered frame stays in `filteredFrame_` until the next filtered frame.
    scale(path_ == Path::direct ? frame : filtered(frame), image);
    // The filter chains end in gbrp without alpha, so only direct frames are premultiplied.
    if (path_ == Path::direct && hasAlpha(frame.format)) premultiply(image);
}

void VideoFrameConverter::configureScaler(const AVFrame& source) {
    const int width = source.width;
    const int height = source.height;
    const int format = source.format;
    // On the filtered paths the source is the graph's gbrp output, so the format compared here is
    // that of the filter output.
    if (scaler_ && scalerWidth_ == width && scalerHeight_ == height && scalerFormat_ == format) return;
    scaler_.reset(sws_alloc_context());
    if (!scaler_) throw std::bad_alloc();
    SwsContext* context = scaler_.get();
    av_opt_set_int(context, "srcw", width, 0);
    av_opt_set_int(context, "srch", height, 0);
    av_opt_set_int(context, "src_format", format, 0);
    av_opt_set_int(context, "dstw", width, 0);
    av_opt_set_int(context, "dsth", height, 0);
    av_opt_set_int(context, "dst_format", imageFormat, 0);
    av_opt_set_int(context, "sws_flags", SWS_BILINEAR, 0);
    // 8-bit 4:2:0 takes the scaler's vectorised path (under a millisecond for
    // 1080p), where slice threads only cost; other formats split over cores.
    av_opt_set_int(context, "threads", hasFastPath(format) ? 1 : 0, 0);
    if (sws_init_context(context, nullptr, nullptr) < 0) {
        scaler_.reset();
        throw MediaLoadError("unsupported picture format");
    }
    // Filtered frames are already full-range RGB. Only direct frames need their matrix and range;
    // the destination is set to full range, and the table and the other details are kept as the
    // context reported them.
    if (path_ == Path::direct) {
        const int* coefficients = sws_getCoefficients(scalerColorspace(toFFmpeg(key_.color.matrix), height));
        int* inverse = nullptr;
        int sourceRange = 0;
        int* table = nullptr;
        int destinationRange = 0;
        int brightness = 0;
        int contrast = 0;
        int saturation = 0;
        sws_getColorspaceDetails(context, &inverse, &sourceRange, &table, &destinationRange, &brightness,
                                 &contrast, &saturation);
        const int fullRange = isFullRange(source, toFFmpeg(key_.color.range)) ? 1 : 0;
        sws_setColorspaceDetails(context, coefficients, fullRange, table, 1, brightness, contrast,
                                 saturation);
    }
    scalerWidth_ = width;
    scalerHeight_ = height;
    scalerFormat_ = format;
}

void VideoFrameConverter::configureFilter(const Key& key, const AVFrame& frame) {
    graph_.reset(avfilter_graph_alloc());
    if (!graph_) throw std::bad_alloc();
    // The format goes in as its integer value. The time base and pixel aspect are fixed at 1/1
    // because the chain does no timing or resizing.
    const std::string sourceArguments =
        "video_size=" + std::to_string(frame.width) + "x" + std::to_string(frame.height) +
        ":pix_fmt=" + std::to_string(frame.format) + ":time_base=1/1:pixel_aspect=1/1";
    checkConversion(avfilter_graph_create_filter(&source_, avfilter_get_by_name("buffer"), "in",
                                                 sourceArguments.c_str(), nullptr, graph_.get()),
                    "colour conversion source");
    checkConversion(avfilter_graph_create_filter(&sink_, avfilter_get_by_name("buffersink"), "out", nullptr,
                                                 nullptr, graph_.get()),
                    "colour conversion sink");

    const int parsed = linkFilterChain(*graph_, *source_, *sink_,
                                       key.color.hasHighDynamicRangeTransfer() ? toneMapChain : gamutChain);
    checkConversion(parsed, "colour conversion chain");
    checkConversion(avfilter_graph_config(graph_.get(), nullptr), "colour conversion chain");
}

const AVFrame& VideoFrameConverter::filtered(const AVFrame& frame) {
    // Takes a reference to the frame rather than copying pixels. The tags are then overwritten
    // with the resolved key, so zscale sees the defaults `colorOf` filled in.
    checkConversion(av_frame_ref(input_.get(), &frame), "colour conversion");
    input_->color_primaries = toFFmpeg(key_.color.primaries);
    input_->color_trc = toFFmpeg(key_.color.transfer);
    input_->colorspace = toFFmpeg(key_.color.matrix);
    input_->color_range = toFFmpeg(key_.color.range);
    checkConversion(av_buffersrc_add_frame(source_, input_.get()), "colour conversion");
    av_frame_unref(filteredFrame_.get());
    // One frame in, one frame out: the sink frame is cleared first so that it holds only this
    // result.
    checkConversion(av_buffersink_get_frame(sink_, filteredFrame_.get()), "colour conversion");
    return *filteredFrame_;
}

void VideoFrameConverter::scale(const AVFrame& source, QImage& image) {
    configureScaler(source);

    // The destination frame points at the image's pixels; the buffer
    // reference is a borrowed view with nothing to free.
    av_frame_unref(output_.get());
    output_->width = image.width();
    output_->height = image.height();
    output_->format = imageFormat;
    output_->data[0] = image.bits();
    output_->linesize[0] = static_cast<int>(image.bytesPerLine());
    // The free callback does nothing: the image owns the pixels, and the reference only lends them
    // to sws_scale_frame.
    output_->buf[0] = av_buffer_create(
        image.bits(), static_cast<std::size_t>(image.sizeInBytes()), [](void*, std::uint8_t*) {}, nullptr, 0);
    if (output_->buf[0] == nullptr) throw std::bad_alloc();
    const int result = sws_scale_frame(scaler_.get(), output_.get(), &source);
    // Unreferenced before the result is checked, so `output_` never keeps a pointer into the
    // image, even when scaling fails.
    av_frame_unref(output_.get());
    checkConversion(result, "picture conversion");
}

} // namespace norvo::media
