/*
 * Checks the microphone recorder, which writes sound as WAV files into a Recordings folder under
 * the data folder. A fake microphone supplies samples and a test environment supplies the
 * scheduler, clock and folders. Time advances only through environment.advance, so tick updates
 * can be counted exactly. The helpers build constant 48 kHz sample runs and read back the frame
 * count from a file's header. The tests cover file naming, level and time updates, stopping,
 * cancelling, the minimum length, and failures when opening, making folders or writing.
 */
#include "editor/adapters/MicrophoneVoiceRecorder.h"
#include "editor/adapters/VoiceRecorderError.h"

#include "support/FileSizeLimit.h"
#include "support/editor/FakeMicrophone.h"
#include "support/editor/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <system_error>
#include <utility>
#include <vector>

namespace norvo::editor {
namespace {

using testing::FakeMicrophone;
using testing::TestEnvironment;

// At 48 kHz, for example, 0.25 s becomes 12000 samples. llround keeps values such as 0.35 × 48000
// from losing a sample to truncation.
std::vector<float> sound(double seconds, float amplitude = 0.1F) {
    return std::vector<float>(static_cast<std::size_t>(std::llround(seconds * 48000)), amplitude);
}

QByteArray contents(const QString& path) {
    QFile file(path);
    // An unreadable file reads as empty, which statedFrames then reports as 0.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The frame count a finished file states in its header.
std::uint32_t statedFrames(const QString& path) {
    const QByteArray bytes = contents(path);
    // The canonical WAV header is 44 bytes, and bytes 40–43 hold the little-endian data size. That
    // size is divided by 3 bytes per frame, so 16800 frames is 50400 bytes.
    if (bytes.size() < 44) return 0;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
    // The top byte is widened to 32 bits before shifting by 24 so that a value of 128 or more does
    // not overflow a signed int.
    return (b[40] | b[41] << 8 | b[42] << 16 | static_cast<std::uint32_t>(b[43]) << 24) / 3;
}

class MicrophoneVoiceRecorderTest : public ::testing::Test {
protected:
    void start() {
        // Every tick appends its (seconds written, level) pair.
        recorder.start([this](double seconds, double level) { updates.emplace_back(seconds, level); });
    }
    QString folder() const {
        return QDir(environment.folders->dataFolder()).filePath(QStringLiteral("Recordings"));
    }
    // Sorted by name, so a comparison does not depend on the directory's order.
    QStringList files() const { return QDir(folder()).entryList(QDir::Files, QDir::Name); }

    TestEnvironment environment;
    std::shared_ptr<FakeMicrophone> microphone = FakeMicrophone::make();
    MicrophoneVoiceRecorder recorder{environment.scheduler, environment.clock, environment.folders,
                                     microphone->opener()};
    std::vector<std::pair<double, double>> updates; // (seconds, level)
};

TEST_F(MicrophoneVoiceRecorderTest, FilesAreNamedForTheLocalTimeAndNeverReplaceAnEarlierOne) {
    environment.clock->setNow(QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53)));
    // Three recordings in the same local second take suffixes 2 and 3 instead of overwriting the
    // first.
    const QStringList names = {QStringLiteral("Voice-over 2026-03-14 at 09.26.53.wav"),
                               QStringLiteral("Voice-over 2026-03-14 at 09.26.53 2.wav"),
                               QStringLiteral("Voice-over 2026-03-14 at 09.26.53 3.wav")};
    std::vector<QByteArray> written;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        start();
        // The lengths 0.2, 0.3 and 0.4 s differ, so each file's bytes show which recording it
        // holds.
        microphone->speak(sound(0.2 + 0.1 * i));
        const std::optional<VoiceRecorder::Recording> recording = recorder.stop();
        ASSERT_TRUE(recording);
        EXPECT_EQ(recording->path, QDir(folder()).filePath(names[i]));
        written.push_back(contents(recording->path));
    }
    QStringList expected = names;
    // files() lists in name order, so the expected names are sorted the same way.
    expected.sort();
    EXPECT_EQ(files(), expected);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(contents(QDir(folder()).filePath(names[i])), written[static_cast<std::size_t>(i)]) << i;
}

TEST_F(MicrophoneVoiceRecorderTest, EveryTickReportsTheSoundWrittenAndItsLevel) {
    start();
    EXPECT_TRUE(updates.empty());
    microphone->speak(sound(0.02, 0.1F));
    // The first tick after 0.05 s reports the 0.02 s written so far.
    environment.advance(0.05);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_DOUBLE_EQ(updates[0].first, 0.02);
    EXPECT_EQ(updates[0].second, 0); // no whole window yet

    microphone->speak(sound(0.05, 0.1F));
    environment.advance(0.05);
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_DOUBLE_EQ(updates[1].first, 0.07);
    // At 0.07 s the window from 0 to 0.05 s is whole, and its level equals the constant amplitude
    // 0.1.
    EXPECT_NEAR(updates[1].second, 0.1, 1e-6);

    // A second without sound: the ticks go on, the time recorded does not.
    environment.advance(1.0);
    // 1 s at one tick per 0.05 s adds 20 updates to the 2 already there.
    ASSERT_EQ(updates.size(), 22u);
    EXPECT_DOUBLE_EQ(updates.back().first, 0.07);

    // Windows count from the first sample: the one ending at 0.1 s holds
    // both levels, the one ending at 0.15 s the quiet one alone.
    microphone->speak(sound(0.1, 0.01F));
    environment.advance(0.05);
    EXPECT_DOUBLE_EQ(updates.back().first, 0.17);
    // 0.07 + 0.1 = 0.17 s written. The last whole window, from 0.10 to 0.15 s, holds only the 0.01
    // samples.
    EXPECT_NEAR(updates.back().second, 0.01, 1e-6);
}

TEST_F(MicrophoneVoiceRecorderTest, StoppingKeepsWhatTheInputStillHeld) {
    start();
    microphone->speak(sound(0.3));
    // Held samples are still in the input at stop. They must end up in the file: 0.3 + 0.05 = 0.35
    // s, or 16800 frames.
    microphone->hold(sound(0.05));
    const std::optional<VoiceRecorder::Recording> recording = recorder.stop();
    ASSERT_TRUE(recording);
    EXPECT_DOUBLE_EQ(recording->duration, 0.35);
    EXPECT_EQ(statedFrames(recording->path), 16800u);
    EXPECT_EQ(microphone->openCaptures, 0);

    const std::size_t reported = updates.size();
    environment.advance(1);
    // No more ticks after stop, and a second stop gives nothing.
    EXPECT_EQ(updates.size(), reported);
    EXPECT_FALSE(recorder.stop());
}

TEST_F(MicrophoneVoiceRecorderTest, RecordingsShorterThanATenthOfASecondAreThrownAway) {
    struct Case {
        int frames;
        bool kept;
    };
    // 4800 frames is exactly 0.1 s at 48 kHz and is kept. One frame fewer, or none at all, leaves
    // no file.
    for (const Case c : {Case{4319, false}, Case{4799, false}, Case{4800, true}, Case{0, false}}) {
        SCOPED_TRACE(c.frames);
        start();
        microphone->speak(std::vector<float>(static_cast<std::size_t>(c.frames), 0.1F));
        const std::optional<VoiceRecorder::Recording> recording = recorder.stop();
        EXPECT_EQ(recording.has_value(), c.kept);
        EXPECT_EQ(files().size(), c.kept ? 1 : 0);
        // Each case removes its file so the next one counts only its own.
        for (const QString& name : files())
            QFile::remove(QDir(folder()).filePath(name));
    }
}

TEST_F(MicrophoneVoiceRecorderTest, CancellingDeletesTheFileAndEndsTheTicks) {
    start();
    microphone->speak(sound(0.5));
    environment.advance(0.1);
    // The file exists while recording, so cancel has something to delete.
    ASSERT_EQ(files().size(), 1);
    recorder.cancel();
    EXPECT_TRUE(files().isEmpty());
    EXPECT_EQ(microphone->openCaptures, 0);
    const std::size_t reported = updates.size();
    environment.advance(1);
    EXPECT_EQ(updates.size(), reported);
    EXPECT_FALSE(recorder.stop());
    // A second cancel must be harmless.
    recorder.cancel(); // nothing left to cancel
}

TEST_F(MicrophoneVoiceRecorderTest, ARecorderThatGoesCancelsItsRecording) {
    {
        MicrophoneVoiceRecorder other(environment.scheduler, environment.clock, environment.folders,
                                      microphone->opener());
        other.start([](double, double) {});
        microphone->speak(sound(0.5));
    }
    EXPECT_TRUE(files().isEmpty());
    EXPECT_EQ(microphone->openCaptures, 0);
    // Destroying the recorder also stops its tick timer.
    EXPECT_EQ(environment.scheduler->activeTimerCount(), 0u);
}

TEST_F(MicrophoneVoiceRecorderTest, AnInputThatFailsLeavesNoFile) {
    using Kind = media::AudioCaptureError::Kind;
    struct Case {
        const char* name;
        std::optional<Kind> refusal;
        bool failsToBegin;
        VoiceRecorderError::Case error;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"no input at all", Kind::noDevice, false, VoiceRecorderError::Case::noMicrophone,
         "No microphone was found."},
        {"an input that would not open", Kind::refused, false, VoiceRecorderError::Case::permissionDenied,
         "Microphone access is required for voice-over recording. Enable Norvo Video Frambly in system "
         "settings \u2192 Privacy & Security \u2192 Microphone."},
        {"an input that failed once open", std::nullopt, true, VoiceRecorderError::Case::couldNotStart,
         "The selected microphone could not start recording."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's microphone is shared across cases, so both settings are set anew on each
        // pass.
        microphone->refusal = c.refusal;
        microphone->failsToBegin = c.failsToBegin;
        try {
            start();
            ADD_FAILURE() << "started";
        } catch (const VoiceRecorderError& error) {
            EXPECT_EQ(error.errorCase(), c.error);
            EXPECT_EQ(error.what(), c.message);
        }
        EXPECT_TRUE(files().isEmpty());
        EXPECT_EQ(microphone->openCaptures, 0);
        // Each failure must leave the recorder idle, with no capture open and no timer running.
        EXPECT_FALSE(recorder.isRecording());
        EXPECT_EQ(environment.scheduler->activeTimerCount(), 0u);
    }
}

TEST_F(MicrophoneVoiceRecorderTest, AFolderThatCannotBeMadeIsAnErrorWithTheSystemsReason) {
    // The parent must exist so that a plain file can take the data folder's name, which makes
    // creating the Recordings folder fail.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(environment.folders->dataFolder()).path()));
    QFile blocker(environment.folders->dataFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder belongs
    blocker.close();
    try {
        start();
        ADD_FAILURE() << "started";
    } catch (const std::system_error& error) {
        EXPECT_NE(std::string(error.what()).find("The recordings folder could not be created"),
                  std::string::npos)
            << error.what();
    }
    EXPECT_EQ(microphone->openCaptures, 0);
    EXPECT_FALSE(recorder.isRecording());
}

TEST_F(MicrophoneVoiceRecorderTest, AFileThatStopsGrowingKeepsWhatWasWrittenAndTellsWhy) {
    start();
    {
        // Room for 0.5 s of sound, as on a disk that fills up.
        const norvo::testing::FileSizeLimit limit(44 + 72000);
        microphone->speak(sound(0.25));
        microphone->speak(sound(0.25));
        microphone->speak(sound(0.25));
        environment.advance(0.05);
        microphone->speak(sound(0.25));
    }
    // The limit is lifted before this tick and before stop, yet the time written stays at 0.5 s.
    environment.advance(0.05);
    EXPECT_DOUBLE_EQ(updates.back().first, 0.5);
    const std::optional<VoiceRecorder::Recording> recording = recorder.stop();
    ASSERT_TRUE(recording);
    EXPECT_DOUBLE_EQ(recording->duration, 0.5);
    EXPECT_TRUE(recording->failure.startsWith(QStringLiteral("The recording could not be written: ")))
        << recording->failure.toStdString();
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_EQ(microphone->openCaptures, 0);
    // The header states exactly the frames that fit, and the file is no bigger than the limit.
    EXPECT_EQ(statedFrames(recording->path), 24000u);
    EXPECT_EQ(QFileInfo(recording->path).size(), 44 + 72000);
}

TEST_F(MicrophoneVoiceRecorderTest, AFileThatStopsGrowingTooSoonIsAnErrorAndLeavesNoFile) {
    start();
    {
        // 2400 frames × 3 bytes is 0.05 s. That is under the 0.1 s minimum, so a failed write this
        // early cannot leave a usable recording.
        const norvo::testing::FileSizeLimit limit(44 + 3 * 2400); // room for 0.05 s
        microphone->speak(sound(0.04));
        microphone->speak(sound(0.04));
    }
    try {
        recorder.stop();
        ADD_FAILURE() << "stopped without an error";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code(), std::errc::file_too_large);
    }
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_EQ(microphone->openCaptures, 0);
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(MicrophoneVoiceRecorderTest, ASecondStartLeavesTheRunningRecordingAlone) {
    start();
    microphone->speak(sound(0.2));
    // The failed second start must not open the microphone again or touch the first recording,
    // which goes on to 0.2 + 0.2 = 0.4 s.
    EXPECT_THROW(start(), VoiceRecorderError);
    microphone->speak(sound(0.2));
    const std::optional<VoiceRecorder::Recording> recording = recorder.stop();
    ASSERT_TRUE(recording);
    EXPECT_DOUBLE_EQ(recording->duration, 0.4);
    EXPECT_EQ(microphone->openCount, 1);
    EXPECT_EQ(files().size(), 1);
}

} // namespace
} // namespace norvo::editor
