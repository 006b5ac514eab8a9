/*
 * Turns a media file into timed caption words and lists the recogniser's languages. A
 * transcription runs as a chain: transcribe asks for authorisation, authorized prepares the
 * locale's recogniser and media length on a background job, prepared runs the recognition under a
 * time limit, and finish hands the outcome to the caller once. Each job's own stop source is
 * requested by the caller's token or by the transcriber's destruction, and each step checks it
 * before starting work.
 */
#include "editor/speech/SpeechTranscriber.h"

#include "editor/speech/RecognitionState.h"

#include "core/values/UnicodeText.h"

#include <QCollator>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace norvo::editor {

namespace {

// The words of a final result: trimmed, blanks dropped, no word too short.
SpeechTranscriber::Segments captionSegments(const std::vector<SpeechSegment>& segments) {
    SpeechTranscriber::Segments words;
    for (const SpeechSegment& segment : segments) {
        const std::string_view text = trimmedWhitespaceAndNewlines(segment.substring);
        // Whitespace-only segments are dropped, keeping CaptionSegment's rule that text is never
        // empty; a kept segment of 0 seconds is stretched to minimumWordDuration.
        if (text.empty()) continue;
        words.push_back({std::string(text), segment.timestamp,
                         std::max(segment.duration, SpeechTranscriber::minimumWordDuration)});
    }
    return words;
}

// Recognises one file: resumes `resume` once, with the final result's words,
// the recogniser's error, or the cancellation once `stop` is requested.
void recognize(const std::shared_ptr<LocaleSpeechRecognizer>& recognizer, SpeechRecognitionRequest request,
               std::stop_token stop, RecognitionState::ResumeHandle resume) {
    // Shared by the stop callback, the recogniser's callback and the resume handle, so it outlives
    // whichever side completes first.
    auto state = std::make_shared<RecognitionState>();
    // The cancellation handler lasts while the job waits: the resume handle
    // keeps it, and resuming lets it go.
    struct CancelRecognition {
        std::shared_ptr<RecognitionState> state;
        void operator()() noexcept { state->cancel(); }
    };
    // If `stop` was already requested, cancel runs at once on this thread; the handle installed
    // next resumes with the cancellation, and the task is cancelled on installation.
    auto onCancel =
        std::make_shared<std::stop_callback<CancelRecognition>>(std::move(stop), CancelRecognition{state});

    state->install([resume = std::move(resume), onCancel](RecognitionState::Outcome outcome) mutable {
        resume(std::move(outcome));
    });
    auto task =
        recognizer->recognitionTask(std::move(request), [state](std::optional<SpeechRecognitionResult> result,
                                                                std::optional<SpeechRecognitionError> error) {
            // An error wins even when a result comes with it: unavailable means the model could
            // not load, anything else carries the recogniser's own text.
            if (error) {
                state->finish(RecognitionState::Outcome::failure(std::make_exception_ptr(
                    error->kind == SpeechRecognitionError::Kind::unavailable
                        ? SpeechTranscriberError::unavailable()
                        : SpeechTranscriberError::failed(error->localizedDescription))));
                return;
            }
            if (!result || !result->isFinal) return;
            state->finish(RecognitionState::Outcome::success(captionSegments(result->segments)));
        });
    state->install(std::move(task));
}

// A locale identifier's territory subtag, if it names one ("en-US", "en_GB").
bool namesTerritory(const QString& id) {
    // Underscores become hyphens and subtags after the first are tested: "en_GB" and "es-419" name
    // a territory, "zh-Hans" and a bare "en" do not.
    const QStringList parts = QString(id).replace(QLatin1Char('_'), QLatin1Char('-')).split(QLatin1Char('-'));
    return std::any_of(parts.begin() + 1, parts.end(), [](const QString& part) {
        const bool letters = part.size() == 2 && part[0].isLetter() && part[1].isLetter();
        const bool digits =
            part.size() == 3 && std::all_of(part.begin(), part.end(), [](QChar c) { return c.isDigit(); });
        return letters || digits;
    });
}

// The English name of a locale identifier ("English (United States)"), or
// the identifier itself when it names no known language.
std::string languageName(const std::string& id) {
    const QString identifier = QString::fromStdString(id);
    const QLocale locale(identifier);
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage) return id;
    QString name = QLocale::languageToString(locale.language());
    // QLocale fills in a likely territory for a bare language, so without this test "fr" would be
    // named with a country it does not state.
    if (namesTerritory(identifier) && locale.territory() != QLocale::AnyTerritory)
        name += QStringLiteral(" (") + QLocale::territoryToString(locale.territory()) + QLatin1Char(')');
    return name.toStdString();
}

} // namespace

struct SpeechTranscriber::Transcription {
    std::string path;
    std::string locale;
    std::stop_source stop; // requested by the caller's stop or the transcriber's end
    // Each forwards its token's stop request into `stop`; finish resets both so neither the
    // caller's token nor the transcriber's lifetime reaches the job any more.
    std::optional<std::stop_callback<detail::RequestStop>> byCaller;
    std::optional<std::stop_callback<detail::RequestStop>> byTranscriber;
    Completion then;
};

struct SpeechTranscriber::Prepared {
    std::shared_ptr<LocaleSpeechRecognizer> recognizer;
    double duration = 0;
};

SpeechTranscriber::SpeechTranscriber(Services services)
    : services_(std::move(services)),
      jobs_(services_.mainExecutor, services_.backgroundExecutor, services_.scheduler) {}

// Stops every transcription still running through its byTranscriber callback.
SpeechTranscriber::~SpeechTranscriber() {
    lifetime_.request_stop();
}

// Wraps a task so it runs on the main executor only while this transcriber's alive_ pointer still
// exists; tasks reaching the executor after destruction do nothing.
std::function<void(std::function<void()>)> SpeechTranscriber::poster() const {
    return [main = services_.mainExecutor, alive = std::weak_ptr<int>(alive_)](std::function<void()> task) {
        main->post([alive, task = std::move(task)] {
            if (!alive.expired()) task();
        });
    };
}

std::string SpeechTranscriber::resolvedLocale(const std::string& locale) const {
    if (!locale.empty()) return locale;
    if (services_.currentLocale) return services_.currentLocale();
    return QLocale::system().name().toStdString();
}

void SpeechTranscriber::transcribe(std::string path, std::string locale, std::stop_token stop,
                                   Completion then) {
    auto job = std::make_shared<Transcription>();
    job->path = std::move(path);
    job->locale = resolvedLocale(locale);
    job->then = std::move(then);
    // A caller's token that is already stopped requests job->stop right here, so once
    // authorisation is granted, authorized ends the job with the cancellation.
    job->byCaller.emplace(std::move(stop), detail::RequestStop{job->stop});
    job->byTranscriber.emplace(lifetime_.get_token(), detail::RequestStop{job->stop});

    // Asked on every transcription: the user may have changed their mind.
    services_.recognizer->requestAuthorization(
        [this, post = poster(), job](SpeechAuthorizationStatus status) {
            post([this, job, status] { authorized(job, status); });
        });
}

void SpeechTranscriber::authorized(const std::shared_ptr<Transcription>& job,
                                   SpeechAuthorizationStatus status) {
    if (status != SpeechAuthorizationStatus::authorized)
        return finish(
            job, JobOutcome<Segments>::failure(std::make_exception_ptr(SpeechTranscriberError::denied())));
    if (job->stop.stop_requested()) return finish(job, RecognitionState::cancellation());
    // Looking up the recogniser and reading the media length run on a background job, since
    // mediaDuration may read the file.
    jobs_.inBackground(
        [recognizer = services_.recognizer, locale = job->locale, path = job->path] {
            auto forLocale = recognizer->recognizer(locale);
            // A missing locale, an unavailable recogniser or one needing a server all end as
            // unavailable, which prepared passes on as the job's failure.
            if (!forLocale || !forLocale->isAvailable() || !forLocale->supportsOnDeviceRecognition())
                throw SpeechTranscriberError::unavailable();
            return Prepared{std::move(forLocale), recognizer->mediaDuration(path)};
        },
        [this, job](JobOutcome<Prepared> outcome) { prepared(job, std::move(outcome)); });
}

void SpeechTranscriber::prepared(const std::shared_ptr<Transcription>& job, JobOutcome<Prepared> outcome) {
    if (!outcome.succeeded()) return finish(job, JobOutcome<Segments>::failure(outcome.error()));
    if (job->stop.stop_requested()) return finish(job, RecognitionState::cancellation());
    const Prepared& ready = outcome.value();
    // A NaN, infinite or negative length counts as 0; a 90-second file allows baseTimeLimit plus
    // 90 seconds.
    const double length = std::isfinite(ready.duration) ? std::max(ready.duration, 0.0) : 0.0;
    SpeechRecognitionRequest request;
    request.path = job->path;
    withTimeout<Segments>(
        baseTimeLimit + length, job->stop.get_token(),
        [recognizer = ready.recognizer, request](std::stop_token stop,
                                                 RecognitionState::ResumeHandle resume) {
            recognize(recognizer, request, std::move(stop), std::move(resume));
        },
        [job](JobOutcome<Segments> result) { finish(job, std::move(result)); });
}

// Detaches the stop callbacks first, then takes the completion out so a second finish on the same
// job calls nothing.
void SpeechTranscriber::finish(const std::shared_ptr<Transcription>& job, JobOutcome<Segments> outcome) {
    job->byCaller.reset();
    job->byTranscriber.reset();
    if (auto then = std::exchange(job->then, {})) then(std::move(outcome));
}

bool SpeechTranscriber::supportsOnDeviceRecognition(const std::string& language) const {
    const auto recognizer = services_.recognizer->recognizer(resolvedLocale(language));
    return recognizer && recognizer->supportsOnDeviceRecognition();
}

std::vector<SpeechLanguage> SpeechTranscriber::languageChoices() const {
    std::vector<SpeechLanguage> languages;
    for (const std::string& id : services_.recognizer->supportedLocales())
        languages.push_back({id, languageName(id)});
    // Names compare in English, ignoring case and reading digit runs as numbers; the stable sort
    // keeps the recogniser's order among equal names.
    QCollator collator{QLocale(QLocale::English)};
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(
        languages.begin(), languages.end(), [&](const SpeechLanguage& a, const SpeechLanguage& b) {
            return collator.compare(QString::fromStdString(a.name), QString::fromStdString(b.name)) < 0;
        });
    return languages;
}

} // namespace norvo::editor
