#pragma once

// Owning handles for every FFmpeg object the media layer uses. Each one frees
// its object with the matching FFmpeg call; nothing is freed by hand. The
// FFmpeg types are only declared here: code outside the media layer can hold
// and pass the handles without seeing FFmpeg's headers.

#include <memory>
#include <stop_token>
#include <string>

struct AVCodec;
struct AVCodecContext;
struct AVDictionary;
struct AVFilterContext;
struct AVFilterGraph;
struct AVFilterInOut;
struct AVFormatContext;
struct AVFrame;
struct AVIOContext;
struct AVPacket;
struct AVStream;
struct SwrContext;
struct SwsContext;

namespace norvo::media {

// The state behind FFmpeg's interrupt callback for one input: blocking reads
// give up once the stop token fires. An input opened with one owns it.
struct StopTokenInterrupt {
    std::stop_token stop;
    static int poll(void* opaque);
};

// The FFmpeg calls that free each kind of object.
void closeInputFormat(AVFormatContext* context) noexcept;  // also frees its StopTokenInterrupt, if it has one
void closeOutputFormat(AVFormatContext* context) noexcept; // closes its output file when one was opened
void closeIOContext(AVIOContext* context) noexcept;
void freeCodecContext(AVCodecContext* context) noexcept;
void freeFrame(AVFrame* frame) noexcept;
void freePacket(AVPacket* packet) noexcept;
void freeScaler(SwsContext* context) noexcept;
void freeResampler(SwrContext* context) noexcept;
void freeFilterGraph(AVFilterGraph* graph) noexcept;
void freeFilterInOut(AVFilterInOut* inOut) noexcept;

// Frees an FFmpeg object through `release`, one of the calls above.
template <auto release> struct FFmpegDeleter {
    template <class Object> void operator()(Object* object) const noexcept { release(object); }
};
template <class Object, auto release> using FFmpegHandle = std::unique_ptr<Object, FFmpegDeleter<release>>;

// An opened input (demuxer); closes the file too.
using InputFormatPtr = FFmpegHandle<AVFormatContext, closeInputFormat>;
// A muxer context; closes its output file when one was opened.
using OutputFormatPtr = FFmpegHandle<AVFormatContext, closeOutputFormat>;
// A byte stream opened with avio_open2.
using IOContextPtr = FFmpegHandle<AVIOContext, closeIOContext>;
using CodecContextPtr = FFmpegHandle<AVCodecContext, freeCodecContext>;
using FramePtr = FFmpegHandle<AVFrame, freeFrame>;
using PacketPtr = FFmpegHandle<AVPacket, freePacket>;
using SwsPtr = FFmpegHandle<SwsContext, freeScaler>;
using SwrPtr = FFmpegHandle<SwrContext, freeResampler>;
using FilterGraphPtr = FFmpegHandle<AVFilterGraph, freeFilterGraph>;
using FilterInOutPtr = FFmpegHandle<AVFilterInOut, freeFilterInOut>;

// An owned option dictionary for the FFmpeg calls that take AVDictionary**.
class Dictionary {
public:
    Dictionary() = default;
    Dictionary(const Dictionary&) = delete;
    Dictionary& operator=(const Dictionary&) = delete;
    ~Dictionary();

    void set(const char* key, const char* value);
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
