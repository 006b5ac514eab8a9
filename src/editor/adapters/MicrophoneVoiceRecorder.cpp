/*
 * Records the microphone into a new WAV file in the Recordings folder under the data folder. start
 * opens the capture, finds an unused file name and begins a Take. The Take's capture callback
 * appends samples to the writer and feeds the level meter, while a scheduler timer reports
 * duration and level to the caller. stop ends the capture and keeps the file unless it is shorter
 * than minimumDuration; cancel discards it. Only one take runs at a time, and the destructor
 * cancels it.
 */
#include "editor/adapters/MicrophoneVoiceRecorder.h"

#include "editor/adapters/VoiceRecorderError.h"
#include "media/record/InputLevelMeter.h"
#include "media/record/WaveFileWriter.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <system_error>

namespace norvo::editor {

namespace {

// Names tried for one second before giving up.
constexpr int maximumCopies = 1000;

// QFile::encodeName gives the file system's byte form of the name, so that std::filesystem
// receives the path as the platform stores it.
std::filesystem::path filePath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString recordingsFolder(const AppFolders& folders) {
    return QDir(folders.dataFolder()).filePath(QStringLiteral("Recordings"));
}

// An existing folder is not an error; any other failure becomes a system_error.
void makeFolder(const QString& folder) {
    std::error_code error;
    std::filesystem::create_directories(filePath(folder), error);
    if (error) throw std::system_error(error, "The recordings folder could not be created");
}

// "Voice-over 2026-03-14 at 09.26.53.wav", with " 2", " 3"… before the
// extension for later copies.
QString recordingFileName(const QDateTime& time, int copy) {
    QString name = QStringLiteral("Voice-over ") +
                   time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd 'at' HH.mm.ss"));
    // Copy 1 gets no number. Copy 3, for example, ends in "09.26.53 3.wav".
    if (copy > 1) name += QLatin1Char(' ') + QString::number(copy);
    return name + QStringLiteral(".wav");
}

media::AudioCaptureOpener defaultOpener(media::AudioCaptureOpener opener) {
    // A null opener falls back to the default audio capture.
    return opener ? std::move(opener) : media::AudioCaptureOpener(media::openDefaultAudioCapture);
}

} // namespace

// The running recording: the input, the file it goes to and its meter.
struct MicrophoneVoiceRecorder::Take {
    Take(std::unique_ptr<media::AudioCapture> capture, media::WaveFileWriter writer, QString path,
         Update update)
        : capture(std::move(capture)), writer(std::move(writer)), path(std::move(path)),
          update(std::move(update)) {}

    std::unique_ptr<media::AudioCapture> capture;
    media::WaveFileWriter writer;
    QString path;
    Update update;
    media::InputLevelMeter meter;
    TimerHandle meterTimer;
    // Why writing failed: the file keeps the sound up to there, the rest is
    // dropped and stopping tells why.
    std::optional<std::system_error> writeError;

    void receive(std::span<const float> samples) {
        // After a write failure, later samples reach neither the writer nor the meter.
        if (writeError) return;
        try {
            writer.append(samples);
        } catch (const std::system_error& error) {
            writeError = error;
            return;
        }
        // The meter sees only samples that reached the file.
        meter.add(samples);
    }

    void report() {
        // The reader may stop the recording and so end this take.
        const Update reader = update;
        if (reader) reader(writer.duration(), meter.level());
    }
};

MicrophoneVoiceRecorder::MicrophoneVoiceRecorder(std::shared_ptr<Scheduler> scheduler,
                                                 std::shared_ptr<Clock> clock,
                                                 std::shared_ptr<AppFolders> folders,
                                                 media::AudioCaptureOpener openCapture)
    : scheduler_(std::move(scheduler)), clock_(std::move(clock)), folders_(std::move(folders)),
      openCapture_(defaultOpener(std::move(openCapture))) {}

MicrophoneVoiceRecorder::~MicrophoneVoiceRecorder() {
    cancel();
}

void MicrophoneVoiceRecorder::start(Update onUpdate) {
    // A second start while recording is refused as couldNotStart.
    if (take_) throw VoiceRecorderError(VoiceRecorderError::Case::couldNotStart);
    std::unique_ptr<media::AudioCapture> capture;
    try {
        capture = openCapture_();
    } catch (const media::AudioCaptureError& error) {
        // noDevice maps to noMicrophone; every other capture error kind is reported as
        // permissionDenied.
        throw VoiceRecorderError(error.kind() == media::AudioCaptureError::Kind::noDevice
                                     ? VoiceRecorderError::Case::noMicrophone
                                     : VoiceRecorderError::Case::permissionDenied);
    }
    // An opener that returns null also counts as no microphone.
    if (!capture) throw VoiceRecorderError(VoiceRecorderError::Case::noMicrophone);

    const QString folder = recordingsFolder(*folders_);
    makeFolder(folder);
    const QDateTime now = clock_->now();
    // All names share one timestamp. When createNew yields nothing, the next copy number is tried,
    // up to maximumCopies.
    for (int copy = 1; copy <= maximumCopies; ++copy) {
        const QString path = QDir(folder).filePath(recordingFileName(now, copy));
        std::optional<media::WaveFileWriter> writer = media::WaveFileWriter::createNew(filePath(path));
        if (!writer) continue;
        auto take = std::make_unique<Take>(std::move(capture), std::move(*writer), path, std::move(onUpdate));
        Take* running = take.get();
        // The callback keeps a raw pointer to the Take. stop ends the capture, and cancel resets
        // it, before the Take itself goes.
        if (!running->capture->begin(
                [running](std::span<const float> samples) { running->receive(samples); })) {
            // The Take, and with it the writer, goes before its file is removed.
            take.reset();
            QFile::remove(path);
            throw VoiceRecorderError(VoiceRecorderError::Case::couldNotStart);
        }
        // take_ is set last, so any throw above leaves the recorder with no take.
        running->meterTimer = scheduler_->every(meterInterval, [running] { running->report(); });
        take_ = std::move(take);
        return;
    }
    // This is reached only when all maximumCopies names were refused, and it is reported as an
    // existing file.
    throw std::system_error(EEXIST, std::generic_category(), "The recording file could not be created");
}

std::optional<VoiceRecorder::Recording> MicrophoneVoiceRecorder::stop() {
    if (!take_) return std::nullopt;
    std::unique_ptr<Take> take = std::move(take_);
    // The timer is cancelled first, so no report reaches a Take that is being taken apart.
    take->meterTimer.cancel();
    // What the input still holds belongs to the recording.
    take->capture->end();
    const QString path = take->path;
    const double duration = take->writer.duration();
    const std::optional<std::system_error> writeError = take->writeError;
    // A take that is too short is discarded. A write error, if there was one, is then thrown
    // rather than lost.
    if (duration < minimumDuration) {
        take.reset(); // closes the file before it goes
        QFile::remove(path);
        if (writeError) throw *writeError;
        return std::nullopt;
    }
    // finish runs only for kept files, before the Recording is returned.
    take->writer.finish();
    // Sound written before a failure is kept, and the failure told.
    return Recording{path, duration, writeError ? QString::fromStdString(writeError->what()) : QString()};
}

void MicrophoneVoiceRecorder::cancel() {
    if (!take_) return;
    std::unique_ptr<Take> take = std::move(take_);
    take->meterTimer.cancel();
    // The capture is released before the rest of the Take.
    take->capture.reset();
    const QString path = take->path;
    // The file is removed only after the Take, and its writer, are gone.
    take.reset();
    QFile::remove(path);
}

} // namespace norvo::editor
