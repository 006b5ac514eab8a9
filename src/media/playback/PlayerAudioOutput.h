#pragma once

#include <QIODevice>

#include <cstdint>
#include <functional>
#include <memory>

namespace norvo::media {

// Where a player's sound goes. The output pulls interleaved 48 kHz stereo
// float frames from a source device, and says how much of them has been
// heard: the player's clock while it plays. GUI thread only.
class PlayerAudioOutput {
public:
    virtual ~PlayerAudioOutput() = default;

    // Starts pulling from `source`, nothing heard yet; false when the sound
    // cannot be played.
    virtual bool start(QIODevice* source) = 0;
    // Stops at once, dropping what is buffered.
    virtual void stop() = 0;
    // Microseconds of sound heard since the start; never goes back.
    virtual std::int64_t playedMicroseconds() const = 0;
};

using PlayerAudioOutputFactory = std::function<std::unique_ptr<PlayerAudioOutput>()>;

// The system's default audio output through QAudioSink; null when there is no
// output device or it cannot take 48 kHz stereo float.
std::unique_ptr<PlayerAudioOutput> openDefaultAudioOutput();

} // namespace norvo::media
