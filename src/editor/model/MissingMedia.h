#pragma once

#include "core/project/FramblyProject.h"
#include "core/values/Uuid.h"
#include "editor/jobs/JobHandle.h"
#include "editor/model/Observed.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

namespace norvo::editor {

class Document;
class JobRunner;

// The elements whose media file is gone, found by a check that runs after
// every commit. The sets describe the project as of the last check that
// completed; a check whose project was edited before it ended stores nothing.
class MissingMedia {
public:
    MissingMedia(const Document& document, JobRunner& jobs);
    ~MissingMedia();

    Observed<std::set<Uuid>> missingSceneIDs;
    Observed<std::set<Uuid>> missingAudioIDs;
    Observed<std::set<Uuid>> missingOverlayIDs;
    Observed<bool> isMusicMissing{false};

    // Cancels the running check and starts a new one on a copy of the
    // project, looked at off the GUI thread. Its results are stored, and then
    // `completion` runs, only when the project still equals that copy.
    void refreshMissingMedia(std::function<void()> completion = {});
    // Drops the running check's results; the sets keep what they hold.
    void cancelCheck();
    // For a new project: cancels the running check and empties the sets.
    void reset();

    // Missing elements, the music counting as one.
    int missingMediaCount() const;
    // The paths of `project`'s elements that the last check found missing,
    // each once, in the order the elements come: views of `project`'s own
    // strings, valid while it is unchanged. A path can be as long as the file
    // it came from, so none is copied.
    std::vector<std::string_view> missingPaths(const FramblyProject& project) const;

    const std::optional<JobHandle>& missingMediaTask() const { return missingMediaTask_; }

private:
    void checkMissingMedia(JobHandle job, std::shared_ptr<const FramblyProject> snapshot,
                           std::function<void()> completion);

    const Document& document_;
    JobRunner& jobs_;
    std::optional<JobHandle> missingMediaTask_;
};

} // namespace norvo::editor
