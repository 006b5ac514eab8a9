#pragma once

// Owning handles for every FFmpeg object the media layer uses. Each one frees
// its object with the matching FFmpeg call; nothing is freed by hand.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <memory>
#include <stop_token>
#include <string>

namespace norvo::media {

// The state behind FFmpeg's interrupt callback for one input: blocking reads
// give up once the stop token fires. An input opened with one owns it.
struct StopTokenInterrupt {
    std::stop_token stop;
    static int poll(void* opaque);
};

struct InputFormatDeleter {
    // Closes the input and frees its StopTokenInterrupt, if it has one.
    void operator()(AVFormatContext* context) const;
};
// An opened input (demuxer); closes the file too.
using InputFormatPtr = std::unique_ptr<AVFormatContext, InputFormatDeleter>;

struct IOContextDeleter {
    void operator()(AVIOContext* context) const { avio_closep(&context); }
};
// A byte stream opened with avio_open2.
using IOContextPtr = std::unique_ptr<AVIOContext, IOContextDeleter>;

struct OutputFormatDeleter {
    void operator()(AVFormatContext* context) const {
        if (context->pb != nullptr && !(context->oformat->flags & AVFMT_NOFILE)) avio_closep(&context->pb);
        avformat_free_context(context);
    }
};
// A muxer context; closes its output file when one was opened.
using OutputFormatPtr = std::unique_ptr<AVFormatContext, OutputFormatDeleter>;

struct CodecContextDeleter {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextDeleter>;

struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

struct PacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;

struct SwsDeleter {
    void operator()(SwsContext* context) const { sws_freeContext(context); }
};
using SwsPtr = std::unique_ptr<SwsContext, SwsDeleter>;

struct SwrDeleter {
    void operator()(SwrContext* context) const { swr_free(&context); }
};
using SwrPtr = std::unique_ptr<SwrContext, SwrDeleter>;

struct FilterGraphDeleter {
    void operator()(AVFilterGraph* graph) const { avfilter_graph_free(&graph); }
};
using FilterGraphPtr = std::unique_ptr<AVFilterGraph, FilterGraphDeleter>;

struct FilterInOutDeleter {
    void operator()(AVFilterInOut* inOut) const { avfilter_inout_free(&inOut); }
};
using FilterInOutPtr = std::unique_ptr<AVFilterInOut, FilterInOutDeleter>;

// An owned option dictionary for the FFmpeg calls that take AVDictionary**.
class Dictionary {
public:
    Dictionary() = default;
    Dictionary(const Dictionary&) = delete;
    Dictionary& operator=(const Dictionary&) = delete;
    ~Dictionary() { av_dict_free(&dictionary_); }

    void set(const char* key, const char* value) { av_dict_set(&dictionary_, key, value, 0); }
    AVDictionary** address() { return &dictionary_; }

private:
    AVDictionary* dictionary_ = nullptr;
};

// Allocators that never return an empty handle: they throw std::bad_alloc.
FramePtr makeFrame();
PacketPtr makePacket();
CodecContextPtr makeCodecContext(const AVCodec* codec);

// FFmpeg's text for an error code.
std::string ffmpegErrorText(int code);

} // namespace norvo::media
