#pragma once

#include "editor/ports/Alerts.h"
#include "editor/ports/FilePanels.h"
#include "editor/ports/FileRevealer.h"
#include "editor/ports/UITestFixture.h"
#include "editor/ports/UpdateService.h"
#include "editor/ports/VoiceRecorder.h"

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace norvo::editor::testing {

// Panels that answer with what the test queued (cancelled when nothing is
// queued) and remember what they were asked.
class FakeFilePanels final : public FilePanels {
public:
    std::vector<QString> chooseFilesToOpen(const OpenPanelRequest& request) override;
    std::optional<QString> chooseSaveLocation(const SavePanelRequest& request) override;
    std::optional<QString> chooseFolder(const FolderPanelRequest& request) override;

    std::deque<std::vector<QString>> openAnswers;
    std::deque<std::optional<QString>> saveAnswers;
    std::deque<std::optional<QString>> folderAnswers;
    std::vector<OpenPanelRequest> openRequests;
    std::vector<SavePanelRequest> saveRequests;
    std::vector<FolderPanelRequest> folderRequests;
};

// Alerts answered with the queued responses (the first button when nothing is
// queued), or, while `pressesEscape` is set, as Escape answers them: with the
// alert's escape button, or a lone button; -1 when Escape has no answer.
class FakeAlerts final : public Alerts {
public:
    AlertResponse run(const AlertRequest& request) override;

    std::deque<AlertResponse> answers;
    std::vector<AlertRequest> requests;
    // Runs while each alert shows, as the desktop's nested event loop runs
    // what was posted to the GUI thread meanwhile.
    std::function<void()> whileShown;
    bool pressesEscape = false;
};

class FakeFileRevealer final : public FileRevealer {
public:
    void reveal(const QString& path) override { revealed.push_back(path); }
    std::vector<QString> revealed;
};

// A recorder without a microphone: `start` throws `startError` and `stop`
// `stopError` when they are set (the recording is over then).
class FakeVoiceRecorder final : public VoiceRecorder {
public:
    void start(Update onUpdate) override;
    std::optional<Recording> stop() override;
    void cancel() override;

    bool isRecording = false;
    Update update;
    std::function<void()> startError;
    std::function<void()> stopError;
    Recording recording;
    int cancelCount = 0;
};

// Answers update checks with `answer` (none: nothing newer), or as failed
// with `fails`, and installs by recording what it was asked (throwing with
// `installFails`). Checks and installs run on background threads.
class FakeUpdateService final : public UpdateService {
public:
    struct Install {
        UpdateInfo entry;
        std::optional<QString> reopening;
        std::stop_token stop;
    };

    UpdateCheckOutcome check(const std::string& currentVersion, std::stop_token stop) override;
    void install(const UpdateInfo& entry, const std::optional<QString>& reopening,
                 std::stop_token stop) override;

    int checkCount() const;
    std::vector<std::string> checkedVersions() const;
    std::vector<Install> installs() const;

    std::optional<UpdateInfo> answer;
    bool fails = false;
    bool installFails = false;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> checked_;
    std::vector<Install> installs_;
};

class FakeUITestFixture final : public UITestFixture {
public:
    void configureUITestProject(AppModel& model) override;

    int callCount = 0;
    std::function<void(AppModel&)> onConfigure;
};

} // namespace norvo::editor::testing
