/*
 * Wires a filter chain between two existing filters: the source's output is offered to the text as
 * "in" and the sink's input as "out", then FFmpeg parses the text against those two one-entry
 * lists.
 */
#include "media/ffmpeg/FilterChain.h"

extern "C" {
#include <libavfilter/avfilter.h>
}

#include <new>

namespace norvo::media {

int linkFilterChain(AVFilterGraph& graph, AVFilterContext& source, AVFilterContext& sink,
                    const char* description) {
    FilterInOutPtr outputs(avfilter_inout_alloc());
    FilterInOutPtr inputs(avfilter_inout_alloc());
    if (!outputs || !inputs) throw std::bad_alloc();
    outputs->name = av_strdup("in");
    outputs->filter_ctx = &source;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = &sink;
    if (outputs->name == nullptr || inputs->name == nullptr) throw std::bad_alloc();
    // Parsing takes the lists and gives back what it did not use.
    AVFilterInOut* openInputs = inputs.release();
    AVFilterInOut* openOutputs = outputs.release();
    const int parsed = avfilter_graph_parse_ptr(&graph, description, &openInputs, &openOutputs, nullptr);
    // Whatever the parser leaves over, even after a refused description, goes back to the handles
    // and is freed with them.
    inputs.reset(openInputs);
    outputs.reset(openOutputs);
    return parsed;
}

} // namespace norvo::media
