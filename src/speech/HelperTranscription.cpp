/*
 * Runs a speech helper on a detached thread, turns its output into one result or error, and hands
 * that to the caller's handler at most once. The thread and the returned task share a Shared, so
 * the run can outlive the task. cancel sets the flag and writes the eventfd, which ends the
 * helper's blocking reads and waits. run checks the file, starts the helper, expects "ready" and
 * then word lines, and chooses the message from what it read and from the exit status.
 */
#include "speech/HelperTranscription.h"

#include "speech/HelperProcess.h"
#include "speech/HelperProtocol.h"

#include "media/decode/MediaInput.h"

#include <sys/eventfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace norvo::speech {

namespace {

using editor::SpeechRecognitionError;
using editor::SpeechRecognitionResult;
using editor::SpeechSegment;

// More output than any transcription gives: a helper gone wrong.
constexpr std::size_t outputLimit = 16 * 1024 * 1024;

constexpr std::string_view openQuote = "\u201C";
constexpr std::string_view closeQuote = "\u201D";

// Only the last path component is shown: "/videos/clip.mov" gives “clip.mov”.
std::string quotedName(const std::string& path) {
    return std::string(openQuote) + std::filesystem::path(path).filename().string() + std::string(closeQuote);
}

const std::string stoppedUnexpectedly = "Speech recognition stopped unexpectedly.";

SpeechRecognitionError failure(std::string text) {
    return {SpeechRecognitionError::Kind::failed, std::move(text)};
}

SpeechRecognitionError unavailability(std::string text) {
    return {SpeechRecognitionError::Kind::unavailable, std::move(text)};
}

// What a helper that said "ready" and then exited with `status` means.
SpeechRecognitionError exitFailure(int status, const std::string& path) {
    // A helper killed by a signal, and any status without a message of its own, such as usage or
    // decoderFailed, gives the generic text.
    if (!WIFEXITED(status)) return failure(stoppedUnexpectedly);
    switch (WEXITSTATUS(status)) {
    case protocol::fileRefused:
        return failure(quotedName(path) + " is not a media file that can be read.");
    case protocol::fileUnreadable:
        return failure(quotedName(path) + " could not be read.");
    case protocol::noAudio:
        return failure(quotedName(path) + " has no sound.");
    case protocol::audioUndecodable:
        return failure("The sound of " + quotedName(path) + " could not be decoded.");
    default:
        return failure(stoppedUnexpectedly);
    }
}

} // namespace

struct HelperTranscription::Shared {
    editor::LocaleSpeechRecognizer::ResultHandler handler;
    FileDescriptor wake{::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)};
    std::atomic<bool> cancelled{false};
    // Compared in cancel, so that a cancel made from inside the handler, on this thread while
    // callbackLock is held, does not lock that mutex a second time.
    std::atomic<std::thread::id> worker{};
    std::mutex callbackLock; // held while the handler runs

    // Reports once, unless cancelled.
    void deliver(SpeechRecognitionResult result) {
        report([&](auto& handler) { handler(std::move(result), std::nullopt); });
    }
    void deliver(SpeechRecognitionError error) {
        report([&](auto& handler) { handler(std::nullopt, std::move(error)); });
    }

    template <class Call> void report(Call call) {
        std::lock_guard guard(callbackLock);
        // The handler is moved out before it is called, so a second report finds it empty; since
        // cancelled is checked under the lock, no report starts after a cancel has returned.
        if (cancelled || !handler) return;
        auto once = std::exchange(handler, {});
        call(once);
    }

    void run(std::vector<std::string> command, const std::string& path);
};

std::shared_ptr<HelperTranscription>
HelperTranscription::start(std::vector<std::string> command, std::string path,
                           editor::LocaleSpeechRecognizer::ResultHandler handler) {
    auto shared = std::make_shared<Shared>();
    shared->handler = std::move(handler);
    // The thread captures only `shared`, never the task, so dropping the task does not end the
    // run.
    auto task = std::make_shared<HelperTranscription>(shared);
    try {
        if (!shared->wake) throw std::system_error(errno, std::generic_category(), "eventfd");
        std::thread([shared, command = std::move(command), path = std::move(path)]() mutable {
            shared->worker = std::this_thread::get_id();
            try {
                shared->run(std::move(command), path);
            } catch (...) {
                // The helper, if any, is gone with the run; nothing escapes this thread.
                try {
                    shared->deliver(failure(stoppedUnexpectedly));
                } catch (...) {
                }
            }
        }).detach();
    } catch (const std::system_error&) {
        // Reached when the eventfd or the thread cannot be made; the handler is then called before
        // start returns.
        shared->deliver(unavailability("The speech recogniser could not be started."));
    }
    return task;
}

void HelperTranscription::cancel() {
    // The flag is set before the write, so whatever the wake-up stirs finds it set; nothing reads
    // the eventfd, so it stays readable and every later wait is interrupted.
    shared_->cancelled = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(shared_->wake.get(), &one, sizeof one);
    // A report under way finishes before cancel returns (unless this is it).
    if (std::this_thread::get_id() != shared_->worker.load()) {
        std::lock_guard guard(shared_->callbackLock);
    }
}

void HelperTranscription::Shared::run(std::vector<std::string> command, const std::string& path) {
    try {
        media::checkRegularFile(path);
    } catch (const media::MediaPathError& error) {
        return deliver(failure(error.reason() == media::MediaPathError::Reason::missingFile
                                   ? "The file " + quotedName(path) + " could not be found."
                                   : quotedName(path) + " is not a regular file."));
    }
    // A cancel during the file check keeps the helper from being started.
    if (cancelled) return;
    command.push_back(path);
    std::optional<HelperProcess> process;
    try {
        process.emplace(command);
    } catch (const std::exception&) {
        return deliver(unavailability("The speech recogniser could not be started."));
    }

    bool ready = false;
    bool garbled = false;
    std::size_t received = 0;
    SpeechRecognitionResult result;
    result.isFinal = true;
    std::string line;
    for (;;) {
        const HelperProcess::Read read = process->readLine(line, wake.get());
        // Cancelled: the helper is ended and nothing is reported.
        if (read == HelperProcess::Read::interrupted) return process->stop();
        if (read == HelperProcess::Read::endOfOutput) break;
        // Each line counts its break as one byte; once the total passes outputLimit, the output is
        // treated as garbled.
        received += line.size() + 1;
        if (received > outputLimit) {
            garbled = true;
        } else if (!ready) {
            // Only an exact first line "ready" is accepted; any other line ends the reading as
            // garbled.
            ready = line == protocol::readyLine;
            garbled = !ready;
        } else if (const auto word = protocol::parseWordLine(line)) {
            if (word->probability >= leastWordProbability)
                result.segments.push_back(SpeechSegment{word->text, word->start, word->duration});
        } else {
            garbled = true;
        }
        if (garbled) break;
    }
    // A garbled helper is told to end, so the wait below does not hang on it.
    if (garbled) process->stop();
    const std::optional<int> status = process->waitForExit(wake.get());
    if (!status) return process->stop();
    // This is checked before garbled, so a wrong first line or an exit before "ready" counts as a
    // model that did not load.
    if (!ready) return deliver(unavailability("The speech model could not be loaded."));
    if (garbled) return deliver(failure(stoppedUnexpectedly));
    // Exit status 0 delivers the words kept so far, which may be none.
    if (WIFEXITED(*status) && WEXITSTATUS(*status) == protocol::success) return deliver(std::move(result));
    deliver(exitFailure(*status, path));
}

} // namespace norvo::speech
