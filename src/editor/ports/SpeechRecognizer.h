#pragma once

// The speech recogniser as the transcriber uses it: authorisation, a
// recogniser per locale, and whole-file recognition tasks that call back with
// timed words. The editor knows recognisers only through these interfaces; the
// speech layer implements them with PocketSphinx, tests with a scripted fake.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace norvo::editor {

enum class SpeechAuthorizationStatus { notDetermined, denied, restricted, authorized };

// One segment of the recogniser's best transcription; times in seconds from
// the start of the file.
struct SpeechSegment {
    std::string substring;
    double timestamp = 0;
    double duration = 0;
};

struct SpeechRecognitionResult {
    // Only a final result holds the transcription of the whole file.
    bool isFinal = false;
    std::vector<SpeechSegment> segments;
};

struct SpeechRecognitionError {
    enum class Kind {
        failed,      // this file could not be transcribed
        unavailable, // the recogniser turned out unable to run at all (its model does not load)
    };
    Kind kind = Kind::failed;
    std::string localizedDescription;
};

// A request to transcribe one whole media file.
struct SpeechRecognitionRequest {
    std::string path;
    bool requiresOnDeviceRecognition = true;
    bool shouldReportPartialResults = false;
    bool addsPunctuation = true;
};

// A running recognition. Cancelling stops it; once `cancel` has returned the
// task calls its handler no more.
class SpeechRecognitionTask {
public:
    virtual ~SpeechRecognitionTask() = default;
    virtual void cancel() = 0;
};

// The recogniser of one locale. May be used from any thread.
class LocaleSpeechRecognizer {
public:
    // Called zero or more times, on a thread of the recogniser's, with a
    // result, an error, or both.
    using ResultHandler =
        std::function<void(std::optional<SpeechRecognitionResult>, std::optional<SpeechRecognitionError>)>;

    virtual ~LocaleSpeechRecognizer() = default;
    // Whether it can recognise right now.
    virtual bool isAvailable() const = 0;
    // Whether it runs on this computer, without a server.
    virtual bool supportsOnDeviceRecognition() const = 0;
    // Starts recognising; returns at once.
    virtual std::shared_ptr<SpeechRecognitionTask> recognitionTask(SpeechRecognitionRequest request,
                                                                   ResultHandler handler) = 0;
};

// The recogniser's entry points. May be used from any thread.
class SpeechRecognizer {
public:
    virtual ~SpeechRecognizer() = default;
    // Calls back once, on any thread, with the user's decision; asks the user
    // when the decision is still open.
    virtual void requestAuthorization(std::function<void(SpeechAuthorizationStatus)> handler) = 0;
    // The recogniser for a locale identifier ("en-US", "en_GB", "C"), or none
    // when the locale is not supported.
    virtual std::shared_ptr<LocaleSpeechRecognizer> recognizer(const std::string& locale) = 0;
    // The identifiers of the supported locales.
    virtual std::vector<std::string> supportedLocales() = 0;
    // The length in seconds of the media in a file, 0 when it cannot be told.
    // May read the file, so it is not called on the GUI thread.
    virtual double mediaDuration(const std::string& path) = 0;
};

} // namespace norvo::editor
