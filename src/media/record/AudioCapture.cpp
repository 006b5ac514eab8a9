/*
 * openDefaultAudioCapture takes the default input, asks for mono float samples and falls back to
 * mono 32-bit integers, then returns a SourceCapture whose input is already started. begin
 * connects readyRead to deliver, which drains the device, turns whole 4-byte samples into floats
 * and passes them to the receiver. end drains once more, disconnects and stops the source. open
 * must succeed before begin, because begin refuses a source that is stopped or in error.
 */
#include "media/record/AudioCapture.h"

#include "media/audio/AudioFormat.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QIODevice>
#include <QMediaDevices>

#include <cstdint>
#include <cstring>
#include <vector>

namespace norvo::media {

namespace {

// Bytes taken from the input per read.
constexpr std::size_t readChunkBytes = 16384;

QAudioFormat monoFormat(QAudioFormat::SampleFormat sampleFormat) {
    QAudioFormat format;
    format.setSampleRate(audioSampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(sampleFormat);
    return format;
}

class SourceCapture final : public AudioCapture {
public:
    SourceCapture(const QAudioDevice& device, const QAudioFormat& format)
        : source_(device, format), isFloat_(format.sampleFormat() == QAudioFormat::Float) {
        // Each read fills at most readChunkBytes, so samples_ never needs more than 4096 floats.
        bytes_.resize(readChunkBytes);
        samples_.reserve(readChunkBytes / 4);
    }

    // Opens the input; false when it would not open.
    bool open() {
        input_ = source_.start();
        // start() can return a device while the source has already failed, so the error state is
        // checked too.
        return input_ != nullptr && isRunning();
    }

    bool begin(Receiver receiver) override {
        if (!isRunning()) return false;
        receiver_ = std::move(receiver);
        QObject::connect(input_, &QIODevice::readyRead, &source_, [this] { deliver(); });
        // Bytes that arrived before the connection raise no new readyRead, so they are drained
        // here.
        deliver();
        return true;
    }

    void end() override {
        if (input_ != nullptr) {
            // This drains while receiver_ is still set, so the samples buffered before stopping
            // still reach the receiver.
            deliver();
            QObject::disconnect(input_, nullptr, &source_, nullptr);
        }
        receiver_ = {};
        source_.stop();
        input_ = nullptr;
    }

private:
    bool isRunning() const {
        return source_.error() == QAudio::NoError && source_.state() != QAudio::StoppedState;
    }

    // Reads everything waiting and hands it over as samples; a partial sample
    // waits for the rest of its bytes.
    void deliver() {
        if (input_ == nullptr || !receiver_) return;
        for (;;) {
            // Reading in after the pending bytes joins a split sample with its rest. For example,
            // 10 bytes read with none pending convert 2 samples and move 2 bytes to the front.
            const qint64 read = input_->read(reinterpret_cast<char*>(bytes_.data()) + pending_,
                                             static_cast<qint64>(bytes_.size() - pending_));
            if (read <= 0) return;
            const std::size_t available = pending_ + static_cast<std::size_t>(read);
            const std::size_t whole = available / 4;
            convert(whole);
            pending_ = available - whole * 4;
            std::memmove(bytes_.data(), bytes_.data() + whole * 4, pending_);
            // samples_ is reused and overwritten on the next pass.
            if (!samples_.empty()) receiver_(samples_);
        }
    }

    void convert(std::size_t count) {
        samples_.resize(count);
        const unsigned char* in = bytes_.data();
        if (isFloat_) {
            std::memcpy(samples_.data(), in, count * sizeof(float));
            return;
        }
        // This scale is 2^-31, so INT32_MIN maps to -1.0 and INT32_MAX to just under 1.0.
        constexpr float scale = 1.0F / 2147483648.0F;
        for (std::size_t i = 0; i < count; ++i) {
            std::int32_t value;
            std::memcpy(&value, in + i * 4, 4);
            samples_[i] = static_cast<float>(value) * scale;
        }
    }

    QAudioSource source_;
    bool isFloat_;
    QIODevice* input_ = nullptr;
    Receiver receiver_;
    std::vector<unsigned char> bytes_;
    std::size_t pending_ = 0;
    std::vector<float> samples_;
};

} // namespace

std::unique_ptr<AudioCapture> openDefaultAudioCapture() {
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull()) throw AudioCaptureError(AudioCaptureError::Kind::noDevice, "No audio input exists.");
    QAudioFormat format = monoFormat(QAudioFormat::Float);
    // Both formats use 4 bytes per sample, which matches the stride that deliver and convert
    // assume.
    if (!device.isFormatSupported(format)) format = monoFormat(QAudioFormat::Int32);
    if (!device.isFormatSupported(format))
        throw AudioCaptureError(AudioCaptureError::Kind::refused,
                                "The audio input cannot record 48 kHz mono sound.");
    auto capture = std::make_unique<SourceCapture>(device, format);
    if (!capture->open())
        throw AudioCaptureError(AudioCaptureError::Kind::refused, "The audio input would not open.");
    return capture;
}

} // namespace norvo::media
