/*
 * Per-locale recognisers from `recognizer` keep the scripted recogniser alive and copy the
 * locale's flags when made. Starting a recognition records a Task under the mutex, copies the
 * reports scripted for the request's path, runs `onTaskStart`, and then delivers those reports
 * inline or as one task posted to `reportsOn`. Tests inspect the recorded tasks and can report
 * through them by hand.
 */
#pragma once

// A speech recogniser that does what the test scripts: authorisation, the
// locales it knows with their availability, file lengths, and what each
// recognition task reports. Tasks can also be driven by hand.

#include "editor/ports/Executor.h"
#include "editor/ports/SpeechRecognizer.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace norvo::editor::testing {

class ScriptedSpeechRecognizer final : public editor::SpeechRecognizer,
                                       public std::enable_shared_from_this<ScriptedSpeechRecognizer> {
public:
    using Result = editor::SpeechRecognitionResult;
    using Error = editor::SpeechRecognitionError;
    using Segment = editor::SpeechSegment;

    // Copied into each per-locale recogniser when it is made, so a later change affects only
    // recognisers obtained afterwards.
    struct Locale {
        bool available = true;
        bool onDevice = true;
    };

    // One call of a task's handler.
    struct Report {
        std::optional<Result> result;
        std::optional<Error> error;
    };

    // `finalWords` and `partialWords` differ only in the Result's first flag, true or false.
    // `failure` carries no result and an error of kind failed.
    static Report finalWords(std::vector<Segment> segments) {
        return {Result{true, std::move(segments)}, {}};
    }
    static Report partialWords(std::vector<Segment> segments) {
        return {Result{false, std::move(segments)}, {}};
    }
    static Report failure(std::string text) { return {{}, Error{Error::Kind::failed, std::move(text)}}; }

    class Task final : public editor::SpeechRecognitionTask {
    public:
        Task(editor::SpeechRecognitionRequest request, editor::LocaleSpeechRecognizer::ResultHandler handler)
            : request(std::move(request)), handler_(std::move(handler)) {}

        // Only sets the flag; scripted reports are still delivered, so tests check `cancelled`
        // themselves.
        void cancel() override { cancelled = true; }
        // Calls the handler as the recogniser would (from any thread).
        void report(Report report) const { handler_(std::move(report.result), std::move(report.error)); }

        const editor::SpeechRecognitionRequest request;
        std::atomic<bool> cancelled = false;

    private:
        editor::LocaleSpeechRecognizer::ResultHandler handler_;
    };

    // The script.
    editor::SpeechAuthorizationStatus authorization = editor::SpeechAuthorizationStatus::authorized;
    std::map<std::string, Locale> locales{{"en-US", {}}};
    std::map<std::string, double> durations; // by path; others last 0 s
    // Reported, in order, by a task for the path once it has started: by a
    // task posted to `reportsOn`, or without it before recognitionTask
    // returns. A path without reports waits for the test.
    std::map<std::string, std::vector<Report>> reports;
    std::shared_ptr<editor::Executor> reportsOn;
    // Runs inside recognitionTask, before the task is returned.
    std::function<void()> onTaskStart;

    // What happened.
    int authorizationRequests = 0;
    std::vector<std::string> requestedLocales;

    // Returns a copy taken under the lock, so the caller may iterate while other threads add
    // tasks.
    std::vector<std::shared_ptr<Task>> tasks() const {
        std::lock_guard guard(mutex_);
        return tasks_;
    }
    std::shared_ptr<Task> lastTask() const {
        std::lock_guard guard(mutex_);
        return tasks_.empty() ? nullptr : tasks_.back();
    }

    void requestAuthorization(std::function<void(editor::SpeechAuthorizationStatus)> handler) override {
        ++authorizationRequests;
        // The handler runs synchronously, inside this call, with the status currently scripted.
        handler(authorization);
    }

    std::shared_ptr<editor::LocaleSpeechRecognizer> recognizer(const std::string& locale) override {
        std::lock_guard guard(mutex_);
        // Every request is recorded, including those for unknown locales, which yield null.
        requestedLocales.push_back(locale);
        const auto found = locales.find(locale);
        if (found == locales.end()) return nullptr;
        // `shared_from_this` needs this object to be owned by a shared_ptr, as `make_shared` gives
        // in TestEnvironment.
        return std::make_shared<ForLocale>(shared_from_this(), found->second);
    }

    std::vector<std::string> supportedLocales() override {
        std::vector<std::string> ids;
        for (const auto& [id, locale] : locales)
            ids.push_back(id);
        return ids;
    }

    double mediaDuration(const std::string& path) override {
        const auto found = durations.find(path);
        return found == durations.end() ? 0 : found->second;
    }

private:
    class ForLocale final : public editor::LocaleSpeechRecognizer {
    public:
        ForLocale(std::shared_ptr<ScriptedSpeechRecognizer> owner, Locale locale)
            : owner_(std::move(owner)), locale_(locale) {}

        bool isAvailable() const override { return locale_.available; }
        bool supportsOnDeviceRecognition() const override { return locale_.onDevice; }

        std::shared_ptr<editor::SpeechRecognitionTask>
        recognitionTask(editor::SpeechRecognitionRequest request, ResultHandler handler) override {
            auto task = std::make_shared<Task>(std::move(request), std::move(handler));
            std::vector<Report> scripted;
            {
                // The task is recorded and its reports copied under the owner's lock, so later
                // edits to `reports` do not change this task's script.
                std::lock_guard guard(owner_->mutex_);
                owner_->tasks_.push_back(task);
                if (const auto found = owner_->reports.find(task->request.path);
                    found != owner_->reports.end())
                    scripted = found->second;
            }
            // Runs once the task is recorded, so `lastTask` already returns it, but before any
            // report is delivered.
            if (owner_->onTaskStart) owner_->onTaskStart();
            // Holds the task by shared pointer and owns its copy of the reports, so a posted
            // delivery outlives this call.
            auto reportAll = [task, scripted]() mutable {
                for (Report& report : scripted)
                    task->report(std::move(report));
            };
            // Posts only when there is something to report. With an executor but no reports, the
            // empty lambda runs inline and does nothing.
            if (owner_->reportsOn && !scripted.empty()) {
                owner_->reportsOn->post(reportAll);
            } else {
                reportAll();
            }
            return task;
        }

    private:
        std::shared_ptr<ScriptedSpeechRecognizer> owner_;
        Locale locale_;
    };

    // Guards `tasks_` and the reading of `reports` by starting tasks. It is mutable so the const
    // accessors can lock it.
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Task>> tasks_;
};

} // namespace norvo::editor::testing
