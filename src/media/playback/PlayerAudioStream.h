#pragma once

// moc reads this header alone: a standard header before <compare> (reached
// through MediaTime.h) gives its parser the library's configuration.
#include <cstddef>

#include "media/audio/AudioFrameQueue.h"
#include "media/composition/MediaTime.h"
#include "media/playback/PlayerItem.h"

#include <QIODevice>

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace norvo::media {

class AudioRenderer;

// The sound of a player item rendered ahead on a thread of its own, read as
// a device by an audio output (interleaved 48 kHz stereo float).
//
// Each `begin` starts a new stream: from a time of the item, forwards or
// backwards (each frame played in reverse). The thread keeps a fraction of a
// second rendered ahead of the reader; a reader that finds nothing gets no
// bytes, and readyRead tells it when more has come. The stream runs on past
// the item's end with silence. `readData` runs on the reader's thread and
// never waits for rendering.
class PlayerAudioStream final : public QIODevice {
    Q_OBJECT

public:
    explicit PlayerAudioStream(QObject* parent = nullptr);
    ~PlayerAudioStream() override;

    // Starts a new stream of `item` from `time`; `direction` 1 forwards, -1
    // backwards. `stop` cancels the item's reading.
    void begin(std::shared_ptr<const PlayerItem> item, std::stop_token stop, MediaTime time, int direction);
    // Ends the stream and drops what was rendered.
    void end();
    // What made rendering fail, once; rendering stops after one failure.
    std::exception_ptr takeFailure();

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    struct Stream {
        std::uint64_t generation = 0;
        std::shared_ptr<const PlayerItem> item;
        std::stop_token stop;
        std::int64_t startFrame = 0; // the item's frame at the stream's start
        int direction = 1;
        std::int64_t produced = 0; // frames rendered since the start
    };

    void run(std::stop_token quit);
    bool hasWork() const;
    // Renders `frames` frames of the stream from `produced` into `block_`.
    void renderBlock(const Stream& stream, std::int64_t frames);

    mutable std::mutex mutex_;
    std::condition_variable_any wake_;
    Stream stream_;
    bool active_ = false;
    bool starved_ = false;
    std::exception_ptr failure_;
    bool failed_ = false;
    AudioFrameQueue queue_;

    // Touched by the rendering thread only.
    std::unique_ptr<AudioRenderer> renderer_;
    std::shared_ptr<const PlayerItem> rendererItem_;
    std::vector<float> block_;

    std::jthread thread_; // last: stopped and joined first
};

} // namespace norvo::media
