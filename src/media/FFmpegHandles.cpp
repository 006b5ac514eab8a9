/*
 * Allocation and cleanup helpers for FFmpeg objects, plus the interrupt callback that lets a stop
 * token abort an input's blocking I/O.
 */
#include "media/FFmpegHandles.h"

#include <new>

namespace norvo::media {

int StopTokenInterrupt::poll(void* opaque) {
    // A nonzero return makes FFmpeg abandon the blocking operation in progress.
    return static_cast<const StopTokenInterrupt*>(opaque)->stop.stop_requested() ? 1 : 0;
}

void InputFormatDeleter::operator()(AVFormatContext* context) const {
    std::unique_ptr<StopTokenInterrupt> interrupt;
    // The opaque pointer is taken as a StopTokenInterrupt only when the callback is this type's
    // poll; it is freed after avformat_close_input, when `interrupt` leaves scope.
    if (context->interrupt_callback.callback == &StopTokenInterrupt::poll)
        interrupt.reset(static_cast<StopTokenInterrupt*>(context->interrupt_callback.opaque));
    avformat_close_input(&context);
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
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

} // namespace norvo::media
