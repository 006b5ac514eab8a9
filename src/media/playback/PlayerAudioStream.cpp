/*
 * Renders an item's sound on its own thread into queue_, which the audio output drains through
 * readData on its own thread; stream_, queue_ and the flags are shared under mutex_. begin and end
 * bump a generation, so a block rendered for an earlier stream is thrown away. A read that finds
 * nothing sets starved_, and the next appended block emits readyRead to bring the reader back.
 */
#include "media/playback/PlayerAudioStream.h"

#include "media/audio/AudioFormat.h"
#include "media/audio/AudioRenderer.h"
#include "media/jobs/Cancellation.h"

#include <algorithm>
#include <cstring>

namespace norvo::media {

namespace {

// Frames rendered in one go, and how far the thread keeps ahead of the reader.
constexpr std::int64_t blockFrames = audioSampleRate / 40;
// A block is thus a fortieth of a second of frames and the lead a quarter second, ten blocks.
constexpr std::int64_t framesAhead = audioSampleRate / 4;
constexpr qint64 bytesPerFrame = audioChannelCount * sizeof(float);

} // namespace

PlayerAudioStream::PlayerAudioStream(QObject* parent) : QIODevice(parent) {
    block_.resize(static_cast<std::size_t>(blockFrames * audioChannelCount));
    // It is opened read-only and unbuffered, so every read reaches readData and the queue.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    thread_ = std::jthread([this](std::stop_token quit) { run(quit); });
}

PlayerAudioStream::~PlayerAudioStream() {
    thread_.request_stop();
    wake_.notify_all();
    thread_.join();
}

void PlayerAudioStream::begin(std::shared_ptr<const PlayerItem> item, std::stop_token stop, MediaTime time,
                              int direction) {
    const std::lock_guard lock(mutex_);
    // The generation bump makes the thread discard a block it is rendering for the previous
    // stream; clearing the failure lets a new stream render after one failed.
    ++stream_.generation;
    stream_.item = std::move(item);
    stream_.stop = std::move(stop);
    stream_.startFrame = audioFrameIndex(time);
    stream_.direction = direction < 0 ? -1 : 1;
    stream_.produced = 0;
    queue_.clear();
    active_ = true;
    starved_ = false;
    failed_ = false;
    failure_ = nullptr;
    wake_.notify_all();
}

void PlayerAudioStream::end() {
    const std::lock_guard lock(mutex_);
    ++stream_.generation;
    stream_.item.reset();
    queue_.clear();
    active_ = false;
}

std::exception_ptr PlayerAudioStream::takeFailure() {
    const std::lock_guard lock(mutex_);
    return std::exchange(failure_, nullptr);
}

qint64 PlayerAudioStream::bytesAvailable() const {
    const std::lock_guard lock(mutex_);
    return queue_.size() * bytesPerFrame + QIODevice::bytesAvailable();
}

qint64 PlayerAudioStream::readData(char* data, qint64 maxSize) {
    const std::lock_guard lock(mutex_);
    // Only whole frames are taken, and an inactive stream gives nothing.
    const std::int64_t frames =
        active_ ? queue_.take(reinterpret_cast<float*>(data), maxSize / bytesPerFrame) : 0;
    if (frames == 0) starved_ = true;
    wake_.notify_all();
    return frames * bytesPerFrame;
}

qint64 PlayerAudioStream::writeData(const char*, qint64) {
    return -1;
}

bool PlayerAudioStream::hasWork() const {
    return active_ && !failed_ && queue_.size() < framesAhead;
}

void PlayerAudioStream::renderBlock(const Stream& stream, std::int64_t frames) {
    // The renderer is rebuilt only when the item changes, the old one going before the new one is
    // made.
    if (rendererItem_ != stream.item) {
        renderer_.reset();
        renderer_ =
            std::make_unique<AudioRenderer>(stream.item->composition, stream.item->audioMix, stream.stop);
        rendererItem_ = stream.item;
    }
    if (stream.direction > 0) {
        const std::span<const float> sound = renderer_->render(stream.startFrame + stream.produced, frames);
        std::copy(sound.begin(), sound.end(), block_.begin());
        return;
    }
    // Backwards: the frames just before the stream's position, last first.
    const std::int64_t end = stream.startFrame - stream.produced;
    const std::int64_t first = std::max<std::int64_t>(end - frames, 0);
    std::fill(block_.begin(), block_.end(), 0.0f);
    if (end <= first) return;
    const std::span<const float> sound = renderer_->render(first, end - first);
    const std::int64_t count = end - first;
    for (std::int64_t i = 0; i < count; ++i) {
        const float* from = sound.data() + (count - 1 - i) * audioChannelCount;
        std::copy(from, from + audioChannelCount, block_.data() + i * audioChannelCount);
    }
}

void PlayerAudioStream::run(std::stop_token quit) {
    while (true) {
        Stream stream;
        {
            std::unique_lock lock(mutex_);
            if (!wake_.wait(lock, quit, [this] { return hasWork(); })) break;
            // The stream is copied so that rendering runs without the lock and readData never
            // waits for it.
            stream = stream_;
        }
        try {
            renderBlock(stream, blockFrames);
        } catch (const CancellationError&) {
            // The item is going away: this stream renders no more.
            const std::lock_guard lock(mutex_);
            // Unlike other errors, a cancellation leaves failure_ empty, so takeFailure reports
            // nothing.
            if (stream.generation == stream_.generation) failed_ = true;
            continue;
        } catch (const std::exception&) {
            const std::lock_guard lock(mutex_);
            if (stream.generation == stream_.generation) {
                failure_ = std::current_exception();
                failed_ = true;
            }
            continue;
        }
        bool wakeReader = false;
        {
            const std::lock_guard lock(mutex_);
            // A block for a stream that begin or end replaced in the meantime is discarded.
            if (stream.generation != stream_.generation) continue;
            queue_.append(block_.data(), blockFrames);
            stream_.produced += blockFrames;
            wakeReader = std::exchange(starved_, false);
        }
        if (wakeReader) emit readyRead();
    }
    // The renderer is destroyed here, on the thread that used it.
    renderer_.reset();
}

} // namespace norvo::media
