#include "editor/model/MissingMedia.h"

#include "editor/model/Document.h"

namespace norvo::editor {

MissingMedia::MissingMedia(const Document& document, JobRunner& jobs) : document_(document), jobs_(jobs) {}

MissingMedia::~MissingMedia() {
    if (missingMediaTask_) missingMediaTask_->cancel();
}

void MissingMedia::refreshMissingMedia(std::function<void()> completion) {
    if (missingMediaTask_) missingMediaTask_->cancel();
    const JobHandle job;
    missingMediaTask_ = job;
    checkMissingMedia(job, document_.project(), std::move(completion));
}

int MissingMedia::missingMediaCount() const {
    return static_cast<int>(missingSceneIDs().size() + missingOverlayIDs().size() +
                            missingAudioIDs().size()) +
           (isMusicMissing() ? 1 : 0);
}

// Looks for the media files of the snapshot that no longer exist. Not built
// yet: the check finds nothing and never completes.
void MissingMedia::checkMissingMedia(JobHandle, FramblyProject, std::function<void()>) {}

} // namespace norvo::editor
