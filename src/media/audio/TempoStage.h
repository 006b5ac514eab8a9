#pragma once

#include "media/audio/AudioFrameQueue.h"
#include "media/ffmpeg/FFmpegHandles.h"

#include <cstdint>
#include <span>

namespace norvo::media {

// Plays audio of the media layer's format (48 kHz stereo float) faster or
// slower. With `keepsPitch` the tempo changes through libavfilter's `atempo`
// and the pitch stays; without it the audio is resampled, so the pitch
// follows the speed as on a tape.
//
// `tempo` is input duration over output duration: 2 plays twice as fast.
// Push input with `push`, take output with `pull`, call `finish` after the
// last input so the stage gives out what it still holds. `reset` starts over
// with empty state. Buffers are kept, so steady use allocates nothing of its
// own.
class TempoStage {
public:
    // Throws std::invalid_argument for a tempo that is not finite or not
    // greater than 0, std::runtime_error when the filter cannot be built.
    TempoStage(double tempo, bool keepsPitch);

    TempoStage(const TempoStage&) = delete;
    TempoStage& operator=(const TempoStage&) = delete;

    double tempo() const { return tempo_; }
    bool keepsPitch() const { return keepsPitch_; }

    void push(std::span<const float> input);
    void finish();
    // Copies up to out.size() / 2 frames of output into `out` and returns how
    // many it copied; fewer than asked when the stage needs more input.
    std::int64_t pull(std::span<float> out);
    bool finished() const { return finished_; }
    // True after `finish` once every frame of output has been pulled.
    bool drained() const { return finished_ && output_.empty(); }
    void reset();

private:
    void build();
    void collect();

    double tempo_;
    bool keepsPitch_;
    FilterGraphPtr graph_;
    AVFilterContext* source_ = nullptr;
    AVFilterContext* sink_ = nullptr;
    FramePtr inputFrame_;
    FramePtr outputFrame_;
    AudioFrameQueue output_; // filtered frames not yet pulled
    std::int64_t nextInputPts_ = 0;
    bool finished_ = false;
};

} // namespace norvo::media
