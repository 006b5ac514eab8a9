/*
 * Panels and alerts answer from queues the test fills and record every request. The voice recorder
 * and update service record their state and throw when the test asks. takeFront pops a queued
 * answer, or returns the given default when the queue is empty, so a panel with nothing queued
 * reads as cancelled.
 */
#include "support/editor/FakeDesktop.h"

#include <stdexcept>

namespace norvo::editor::testing {

namespace {
template <class T> T takeFront(std::deque<T>& queue, T fallback) {
    if (queue.empty()) return fallback;
    // Swapping moves the queued answer into the return value without copying it before the pop.
    std::swap(fallback, queue.front());
    queue.pop_front();
    return fallback;
}
} // namespace

std::vector<QString> FakeFilePanels::chooseFilesToOpen(const OpenPanelRequest& request) {
    openRequests.push_back(request);
    return takeFront(openAnswers, std::vector<QString>{});
}

std::optional<QString> FakeFilePanels::chooseSaveLocation(const SavePanelRequest& request) {
    saveRequests.push_back(request);
    return takeFront(saveAnswers, std::optional<QString>{});
}

std::optional<QString> FakeFilePanels::chooseFolder(const FolderPanelRequest& request) {
    folderRequests.push_back(request);
    return takeFront(folderAnswers, std::optional<QString>{});
}

AlertResponse FakeAlerts::run(const AlertRequest& request) {
    requests.push_back(request);
    // Runs before the answer is chosen, like work done while a modal alert is open.
    if (whileShown) whileShown();
    if (pressesEscape) {
        // With two buttons and no escape button the answer is -1; with one button or none it is 0.
        const int lone = request.buttons.size() <= 1 ? 0 : -1;
        // The text field is returned exactly as the request filled it.
        return {request.escapeButton.value_or(lone), request.textField.value_or(QString())};
    }
    return takeFront(answers, AlertResponse{0, request.textField.value_or(QString())});
}

void FakeVoiceRecorder::start(Update onUpdate) {
    // Runs before any state changes, so a throwing startError leaves the recorder idle.
    if (startError) startError();
    update = std::move(onUpdate);
    isRecording = true;
}

std::optional<VoiceRecorder::Recording> FakeVoiceRecorder::stop() {
    if (!isRecording) return std::nullopt;
    isRecording = false;
    // State is cleared before stopError runs, so a throw still leaves the recording over.
    update = {};
    if (stopError) stopError();
    return recording;
}

void FakeVoiceRecorder::cancel() {
    // Counted even when nothing was recording.
    ++cancelCount;
    isRecording = false;
    update = {};
}

UpdateCheckOutcome FakeUpdateService::check(const std::string& currentVersion, std::stop_token) {
    const std::lock_guard lock(mutex_);
    // The version is recorded even when the check fails, and fails takes precedence over answer.
    checked_.push_back(currentVersion);
    if (fails) return UpdateCheckOutcome::failed();
    return answer ? UpdateCheckOutcome::newer(*answer) : UpdateCheckOutcome::upToDate();
}

void FakeUpdateService::install(const UpdateInfo& entry, const std::optional<QString>& reopening,
                                std::stop_token stop) {
    const std::lock_guard lock(mutex_);
    // The install is recorded before either throw, and a stop request is checked before
    // installFails.
    installs_.push_back({entry, reopening, stop});
    if (stop.stop_requested()) throw std::runtime_error("the install was stopped");
    if (installFails) throw std::runtime_error("the archive's checksum does not match");
}

std::vector<FakeUpdateService::Install> FakeUpdateService::installs() const {
    const std::lock_guard lock(mutex_);
    // Returns a copy taken under the lock, so callers never hold the mutex.
    return installs_;
}

int FakeUpdateService::checkCount() const {
    const std::lock_guard lock(mutex_);
    return static_cast<int>(checked_.size());
}

std::vector<std::string> FakeUpdateService::checkedVersions() const {
    const std::lock_guard lock(mutex_);
    return checked_;
}

void FakeUITestFixture::configureUITestProject(AppModel& model) {
    ++callCount;
    if (onConfigure) onConfigure(model);
}

} // namespace norvo::editor::testing
