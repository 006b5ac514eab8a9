#include "media/playback/PlayerAudioOutput.h"

#include "media/audio/AudioFormat.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

namespace norvo::media {

namespace {

// The sink keeps about this much sound queued: enough to ride out a busy GUI
// thread, little enough that a pause or a seek is heard at once.
constexpr double sinkBufferSeconds = 0.1;

class SinkOutput final : public PlayerAudioOutput {
public:
    SinkOutput(const QAudioDevice& device, const QAudioFormat& format) : sink_(device, format) {
        sink_.setBufferSize(static_cast<qsizetype>(sinkBufferSeconds * format.bytesForDuration(1000000)));
    }

    bool start(QIODevice* source) override {
        sink_.start(source);
        return sink_.error() == QAudio::NoError && sink_.state() != QAudio::StoppedState;
    }
    void stop() override { sink_.reset(); }
    std::int64_t playedMicroseconds() const override { return sink_.processedUSecs(); }

private:
    QAudioSink sink_;
};

} // namespace

std::unique_ptr<PlayerAudioOutput> openDefaultAudioOutput() {
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) return nullptr;
    QAudioFormat format;
    format.setSampleRate(audioSampleRate);
    format.setChannelCount(audioChannelCount);
    format.setSampleFormat(QAudioFormat::Float);
    if (!device.isFormatSupported(format)) return nullptr;
    return std::make_unique<SinkOutput>(device, format);
}

} // namespace norvo::media
