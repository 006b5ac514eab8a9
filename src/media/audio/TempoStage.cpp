/*
 * Runs interleaved stereo float through a libavfilter graph: abuffer, then the tempo filters, then
 * aformat, then abuffersink. push copies input into one reused frame in blocks and stamps running
 * sample timestamps. After each block it moves whatever the sink has into a queue, which pull
 * drains. finish signals end of stream so the filters flush. reset rebuilds the graph with the
 * same tempo and mode, then clears the queue and counters.
 */
#include "media/audio/TempoStage.h"

#include "media/audio/AudioFormat.h"
#include "media/ffmpeg/FilterChain.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

namespace norvo::media {

namespace {

// The input frame is allocated for this many frames, and push never writes a larger block.
constexpr int inputBlockFrames = 4096;

[[noreturn]] void failTempo(const std::string& what, int code) {
    throw std::runtime_error(what + ": " + ffmpegErrorText(code));
}

// `atempo` works best between half and double speed: larger changes are
// made as a chain of steps within that range.
std::string tempoFilters(double tempo) {
    std::string filters;
    const auto add = [&](double factor) {
        if (!filters.empty()) filters += ',';
        filters += "atempo=" + std::to_string(factor);
    };
    while (tempo > 2.0) {
        add(2.0);
        tempo /= 2.0;
    }
    while (tempo < 0.5) {
        add(0.5);
        tempo /= 0.5;
    }
    add(tempo);
    return filters;
}

std::string varispeedFilters(double tempo) {
    // The samples are relabelled as recorded at tempo × 48000 Hz and then resampled back: at tempo
    // 2, one second of input becomes half a second an octave higher. The rate is kept at least 1.
    const long long rate = std::max(1LL, std::llround(audioSampleRate * tempo));
    return "asetrate=" + std::to_string(rate) + ",aresample=" + std::to_string(audioSampleRate);
}

} // namespace

TempoStage::TempoStage(double tempo, bool keepsPitch)
    : tempo_(tempo), keepsPitch_(keepsPitch), inputFrame_(makeFrame()), outputFrame_(makeFrame()) {
    // Checked after the frames are made but before any graph is built.
    if (!std::isfinite(tempo) || tempo <= 0) throw std::invalid_argument("tempo must be finite and positive");
    inputFrame_->format = AV_SAMPLE_FMT_FLT;
    inputFrame_->ch_layout = AV_CHANNEL_LAYOUT_STEREO;
    inputFrame_->sample_rate = audioSampleRate;
    // The full block size is set before allocating, so the buffer holds any block push writes.
    inputFrame_->nb_samples = inputBlockFrames;
    if (const int code = av_frame_get_buffer(inputFrame_.get(), 0); code < 0) failTempo("audio frame", code);
    build();
}

void TempoStage::build() {
    graph_.reset(avfilter_graph_alloc());
    if (!graph_) throw std::bad_alloc();
    graph_->nb_threads = 1;
    const std::string sourceArguments = "time_base=1/" + std::to_string(audioSampleRate) +
                                        ":sample_rate=" + std::to_string(audioSampleRate) +
                                        ":sample_fmt=flt:channel_layout=stereo";
    if (const int code = avfilter_graph_create_filter(&source_, avfilter_get_by_name("abuffer"), "in",
                                                      sourceArguments.c_str(), nullptr, graph_.get());
        code < 0)
        failTempo("audio tempo source", code);
    if (const int code = avfilter_graph_create_filter(&sink_, avfilter_get_by_name("abuffersink"), "out",
                                                      nullptr, nullptr, graph_.get());
        code < 0)
        failTempo("audio tempo sink", code);

    // aformat pins the output to 48 kHz stereo float, which collect copies as interleaved frames.
    const std::string description =
        (keepsPitch_ ? tempoFilters(tempo_) : varispeedFilters(tempo_)) +
        ",aformat=sample_fmts=flt:channel_layouts=stereo:sample_rates=" + std::to_string(audioSampleRate);
    const int parsed = linkFilterChain(*graph_, *source_, *sink_, description.c_str());
    if (parsed < 0) failTempo("audio tempo filter", parsed);
    if (const int code = avfilter_graph_config(graph_.get(), nullptr); code < 0)
        failTempo("audio tempo filter", code);
}

void TempoStage::push(std::span<const float> input) {
    auto frames = static_cast<std::int64_t>(input.size() / audioChannelCount);
    const float* from = input.data();
    while (frames > 0) {
        const int count = static_cast<int>(std::min<std::int64_t>(frames, inputBlockFrames));
        // The graph may still reference the last block's buffer, so the size is restored first and
        // make_writable gives a fresh full-size buffer; nb_samples is then trimmed to this block.
        inputFrame_->nb_samples = inputBlockFrames;
        if (const int code = av_frame_make_writable(inputFrame_.get()); code < 0)
            failTempo("audio frame", code);
        inputFrame_->nb_samples = count;
        std::memcpy(inputFrame_->data[0], from,
                    static_cast<std::size_t>(count * audioChannelCount) * sizeof(float));
        // Timestamps count samples, matching the 1/48000 time base given to abuffer.
        inputFrame_->pts = nextInputPts_;
        if (const int code = av_buffersrc_write_frame(source_, inputFrame_.get()); code < 0)
            failTempo("audio tempo input", code);
        nextInputPts_ += count;
        from += static_cast<std::ptrdiff_t>(count) * audioChannelCount;
        frames -= count;
        collect();
    }
}

void TempoStage::finish() {
    if (finished_) return;
    // A null frame ends the input stream; a second finish returns early.
    if (const int code = av_buffersrc_add_frame(source_, nullptr); code < 0)
        failTempo("audio tempo input", code);
    finished_ = true;
    collect();
}

void TempoStage::collect() {
    for (;;) {
        const int code = av_buffersink_get_frame(sink_, outputFrame_.get());
        // EAGAIN means the graph needs more input, and EOF means it is flushed; either ends this
        // collection.
        if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return;
        if (code < 0) failTempo("audio tempo output", code);
        output_.append(reinterpret_cast<const float*>(outputFrame_->data[0]), outputFrame_->nb_samples);
        av_frame_unref(outputFrame_.get());
    }
}

std::int64_t TempoStage::pull(std::span<float> out) {
    return output_.take(out.data(), static_cast<std::int64_t>(out.size() / audioChannelCount));
}

void TempoStage::reset() {
    // The old graph, and with it these filter contexts, is freed when build replaces graph_.
    source_ = sink_ = nullptr;
    build();
    output_.clear();
    nextInputPts_ = 0;
    finished_ = false;
}

} // namespace norvo::media
