/*
 * Releases FFmpeg objects for the smart handles, each through its library function that takes the
 * pointer's address. Allocates frames, packets and codec contexts, throwing bad_alloc when
 * allocation returns null. Also lets a stop token interrupt blocking input and turns error codes
 * into text.
 */
#include "media/ffmpeg/FFmpegHandles.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <new>

namespace norvo::media {

int StopTokenInterrupt::poll(void* opaque) {
    // Returns 1 once a stop is requested, so that FFmpeg's blocking reads give up.
    return static_cast<const StopTokenInterrupt*>(opaque)->stop.stop_requested() ? 1 : 0;
}

void closeInputFormat(AVFormatContext* context) noexcept {
    std::unique_ptr<StopTokenInterrupt> interrupt;
    // Only an interrupt whose callback is this poll is owned here. It is freed when the unique_ptr
    // leaves scope, after avformat_close_input, so closing can still poll it.
    if (context->interrupt_callback.callback == &StopTokenInterrupt::poll)
        interrupt.reset(static_cast<StopTokenInterrupt*>(context->interrupt_callback.opaque));
    avformat_close_input(&context);
}

void closeOutputFormat(AVFormatContext* context) noexcept {
    // Formats flagged AVFMT_NOFILE have no file opened for them, so only other formats close pb.
    if (context->pb != nullptr && !(context->oformat->flags & AVFMT_NOFILE)) avio_closep(&context->pb);
    avformat_free_context(context);
}

void closeIOContext(AVIOContext* context) noexcept {
    avio_closep(&context);
}
void freeCodecContext(AVCodecContext* context) noexcept {
    avcodec_free_context(&context);
}
void freeFrame(AVFrame* frame) noexcept {
    av_frame_free(&frame);
}
void freePacket(AVPacket* packet) noexcept {
    av_packet_free(&packet);
}
void freeScaler(SwsContext* context) noexcept {
    sws_freeContext(context);
}
void freeResampler(SwrContext* context) noexcept {
    swr_free(&context);
}
void freeFilterGraph(AVFilterGraph* graph) noexcept {
    avfilter_graph_free(&graph);
}
void freeFilterInOut(AVFilterInOut* inOut) noexcept {
    avfilter_inout_free(&inOut);
}

Dictionary::~Dictionary() {
    av_dict_free(&dictionary_);
}

void Dictionary::set(const char* key, const char* value) {
    av_dict_set(&dictionary_, key, value, 0);
}

FramePtr makeFrame() {
    FramePtr frame(av_frame_alloc());
    if (!frame) throw std::bad_alloc();
    return frame;
}

PacketPtr makePacket() {
    PacketPtr packet(av_packet_alloc());
    if (!packet) throw std::bad_alloc();
    return packet;
}

CodecContextPtr makeCodecContext(const AVCodec* codec) {
    CodecContextPtr context(avcodec_alloc_context3(codec));
    if (!context) throw std::bad_alloc();
    return context;
}

std::string ffmpegErrorText(int code) {
    // Zero-filled, so the text is empty if av_strerror writes nothing.
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

} // namespace norvo::media
