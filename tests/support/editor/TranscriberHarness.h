#pragma once

// A SpeechTranscriber over a recogniser, in virtual time: its GUI-thread and
// background tasks run when the test runs them, on the test's thread.

#include "editor/speech/SpeechTranscriber.h"
#include "support/editor/FakeClock.h"
#include "support/editor/ManualExecutor.h"
#include "support/editor/VirtualScheduler.h"

#include "media/jobs/Cancellation.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

namespace norvo::editor::testing {

using Segments = editor::SpeechTranscriber::Segments;
using TranscriptionOutcome = editor::JobOutcome<Segments>;

// One transcription as the caller sees it: how often its completion ran, and
// with what.
struct TranscriptionCall {
    std::optional<TranscriptionOutcome> outcome;
    int completions = 0;
};

class TranscriberHarness {
public:
    explicit TranscriberHarness(std::shared_ptr<editor::SpeechRecognizer> recognizer)
        : transcriber(std::make_unique<editor::SpeechTranscriber>(editor::SpeechTranscriber::Services{
              std::move(recognizer), main, background, scheduler, [this] { return currentLocale; }})) {}

    std::shared_ptr<TranscriptionCall> start(const std::string& path, const std::string& locale = "",
                                             std::stop_token stop = {}) {
        auto call = std::make_shared<TranscriptionCall>();
        transcriber->transcribe(path, locale, std::move(stop), [call](TranscriptionOutcome outcome) {
            ++call->completions;
            call->outcome.emplace(std::move(outcome));
        });
        return call;
    }

    // Runs the waiting tasks of both executors, and those they post.
    void settle() {
        while (main->runUntilIdle() + background->runUntilIdle() > 0) {
        }
    }

    // Moves virtual time on and settles.
    void advance(double seconds) {
        scheduler->advance(seconds);
        settle();
    }

    // Runs tasks as other threads post them until `call` has its outcome or
    // `seconds` of real time have passed; whether it has.
    bool waitFor(const TranscriptionCall& call, double seconds) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            settle();
            if (call.outcome || std::chrono::steady_clock::now() > deadline) return call.outcome.has_value();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    std::string currentLocale = "en_US";
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<ManualExecutor> main = std::make_shared<ManualExecutor>();
    std::shared_ptr<ManualExecutor> background = std::make_shared<ManualExecutor>();
    std::shared_ptr<VirtualScheduler> scheduler = std::make_shared<VirtualScheduler>(clock, main);
    std::unique_ptr<editor::SpeechTranscriber> transcriber;
};

// A short text for an outcome, to compare with what a case expects:
// "words: go@0.46+0.12 end.@1.20+0.30", "words:" for none, "failed: x",
// "denied", "unavailable", "timedOut", "cancelled", or "other: <what>".
inline std::string summary(TranscriptionOutcome outcome) {
    if (outcome.succeeded()) {
        std::string text = "words:";
        for (const editor::CaptionSegment& word : outcome.value()) {
            char times[64];
            std::snprintf(times, sizeof times, "@%.2f+%.2f", word.timestamp, word.duration);
            text += " " + word.text + times;
        }
        return text;
    }
    try {
        std::rethrow_exception(outcome.error());
    } catch (const editor::SpeechTranscriberError& error) {
        using Case = editor::SpeechTranscriberErrorCase;
        switch (error.errorCase()) {
        case Case::failed:
            return "failed: " + error.text();
        case Case::denied:
            return "denied";
        case Case::unavailable:
            return "unavailable";
        case Case::timedOut:
            return "timedOut";
        }
    } catch (const media::CancellationError&) {
        return "cancelled";
    } catch (const std::exception& error) {
        return std::string("other: ") + error.what();
    }
    return "other";
}

} // namespace norvo::editor::testing
