#include "media/record/AudioCapture.h"

#include "support/GuiApplication.h"

#include <gtest/gtest.h>

#include <QAudioDevice>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMediaDevices>

#include <cmath>
#include <vector>

namespace norvo::media {
namespace {

bool hasAudioInput() {
    norvo::testing::ensureGuiApplication();
    return !QMediaDevices::audioInputs().isEmpty();
}

// Runs the event loop until `done` or `milliseconds` have gone.
template <class Done> void processEventsUntil(Done done, int milliseconds = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

TEST(AudioCapture, WithoutAnyInputThereIsNoDevice) {
    if (hasAudioInput()) GTEST_SKIP() << "this machine has an audio input";
    try {
        openDefaultAudioCapture();
        ADD_FAILURE() << "opened";
    } catch (const AudioCaptureError& error) {
        EXPECT_EQ(error.kind(), AudioCaptureError::Kind::noDevice);
    }
}

// The pitch of a steady tone, from its upward zero crossings.
double toneFrequency(const std::vector<float>& samples) {
    int crossings = 0;
    std::size_t first = 0, last = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] >= 0 || samples[i] < 0) continue;
        if (crossings++ == 0) first = i;
        last = i;
    }
    return crossings < 2 ? 0 : (crossings - 1) * 48000.0 / static_cast<double>(last - first);
}

// Runs where an input exists, as with a PulseAudio sine source:
// pulseaudio -n -L "module-sine-source rate=48000 frequency=440" -L module-native-protocol-unix
// With NORVO_TEST_INPUT_TONE=440 set, the tone's pitch is checked as well.
TEST(AudioCapture, TheDefaultInputDeliversSamplesUntilItEnds) {
    if (!hasAudioInput()) GTEST_SKIP() << "no audio input";
    const std::unique_ptr<AudioCapture> capture = openDefaultAudioCapture();
    std::vector<float> received;
    ASSERT_TRUE(capture->begin([&](std::span<const float> samples) {
        received.insert(received.end(), samples.begin(), samples.end());
    }));
    processEventsUntil([&] { return received.size() >= 24000; });
    capture->end();
    ASSERT_GE(received.size(), 24000u);
    for (const float sample : received)
        ASSERT_TRUE(std::isfinite(sample));
    if (const QByteArray tone = qgetenv("NORVO_TEST_INPUT_TONE"); !tone.isEmpty()) {
        EXPECT_NEAR(toneFrequency(received), tone.toDouble(), 1.0);
    }

    const std::size_t ended = received.size();
    processEventsUntil([] { return false; }, 200);
    EXPECT_EQ(received.size(), ended);
}

} // namespace
} // namespace norvo::media
