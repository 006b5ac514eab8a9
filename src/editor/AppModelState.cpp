#include "editor/AppModel.h"

namespace norvo::editor {

void AppModel::setPreviewQuality(PreviewQuality value) {
    const PreviewQuality old = previewQuality_;
    assignObserved(previewQuality_, value, &AppModel::previewQualityChanged);
    afterPreviewQualityWrite(old);
}

void AppModel::afterPreviewQualityWrite(PreviewQuality old) {
    if (previewQuality_ == old) return;
    settings_->setString(QString::fromLatin1(previewQualityKey),
                         QString::fromLatin1(rawValue(previewQuality_)));
    schedulePreview();
}

void AppModel::setSelectedSceneID(std::optional<Uuid> value) {
    const std::optional<Uuid> old = selectedSceneID_;
    assignObserved(selectedSceneID_, std::move(value), &AppModel::selectedSceneIDChanged);
    afterSelectedSceneIDWrite(old);
}

// Selecting one scene as the primary one makes it the only selected scene,
// also when it was selected already, unless a multiple selection is being
// written.
void AppModel::afterSelectedSceneIDWrite(const std::optional<Uuid>&) {
    if (isApplyingSceneSelection) return;
    std::set<Uuid> selection;
    if (selectedSceneID_) selection.insert(*selectedSceneID_);
    setSelectedSceneIDs(std::move(selection));
}

} // namespace norvo::editor
