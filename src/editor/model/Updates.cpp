#include "editor/model/Updates.h"

#include "editor/jobs/JobRunner.h"
#include "editor/services/SettingsStore.h"
#include "editor/services/UpdateService.h"

namespace norvo::editor {

Updates::Updates(std::shared_ptr<UpdateService> service, const SettingsStore& settings, JobRunner& jobs,
                 QString version, std::function<void()> prompt)
    : service_(std::move(service)), settings_(settings), jobs_(jobs), version_(std::move(version)),
      prompt_(std::move(prompt)) {}

void Updates::checkForUpdate() {
    jobs_.onMain([this] {
        if (!service_) return;
        jobs_.inBackground(
            [service = service_, version = version_.toStdString()] { return service->check(version); },
            [this](JobOutcome<std::optional<UpdateInfo>> outcome) {
                std::optional<UpdateInfo> found = outcome.succeeded() ? outcome.value() : std::nullopt;
                availableUpdate.set(found);
                if (!found) return;
                const std::optional<QString> prompted =
                    settings_.string(QString::fromLatin1(updatePromptedVersionKey));
                if (!prompted || prompted->toStdString() != found->version) prompt_();
            });
    });
}

} // namespace norvo::editor
