/*
 * Reads the editor's stored preferences and writes three toggles back. Reads go through the
 * settings store and fall back when a value is absent. Each toggle setter assigns its field with
 * change notification, then persists the field through its after-write hook.
 */
#include "editor/AppModel.h"

namespace norvo::editor {

namespace {
QString key(const char* name) {
    return QString::fromLatin1(name);
}
} // namespace

PreviewQuality AppModel::storedPreviewQuality() const {
    // Only a stored value of exactly "full" picks full quality; an absent value or any other value
    // gives half.
    return settings_->string(key(previewQualityKey)).value_or(QString()) == QLatin1String("full")
               ? PreviewQuality::full
               : PreviewQuality::half;
}

bool AppModel::storedFlag(const char* name, bool fallback) const {
    // The fallback applies only when no boolean is stored under the key.
    return settings_->boolean(key(name)).value_or(fallback);
}

// Bytes that do not decode give no styles and stay stored as they are.
std::vector<SavedTextStyle> AppModel::storedTextStyles() const {
    const std::optional<QByteArray> bytes = settings_->bytes(key(textStylesKey));
    if (!bytes) return {};
    // Absent bytes and bytes that fail to decode both give an empty list.
    return decodeSavedTextStyles(*bytes).value_or(std::vector<SavedTextStyle>{});
}

void AppModel::setSnappingEnabled(bool value) {
    // The old value is captured before assignment and handed to the hook, which ignores it.
    const bool old = snappingEnabled_;
    assignObserved(snappingEnabled_, value, &AppModel::snappingEnabledChanged);
    afterSnappingEnabledWrite(old);
}

void AppModel::setIsLoopPlayback(bool value) {
    const bool old = isLoopPlayback_;
    assignObserved(isLoopPlayback_, value, &AppModel::isLoopPlaybackChanged);
    afterIsLoopPlaybackWrite(old);
}

void AppModel::setShowsSafeArea(bool value) {
    const bool old = showsSafeArea_;
    assignObserved(showsSafeArea_, value, &AppModel::showsSafeAreaChanged);
    afterShowsSafeAreaWrite(old);
}

// These three settings are written on every write, also of an equal value.
void AppModel::afterSnappingEnabledWrite(bool) {
    settings_->setBoolean(key(snappingKey), snappingEnabled_);
}

void AppModel::afterIsLoopPlaybackWrite(bool) {
    settings_->setBoolean(key(loopPlaybackKey), isLoopPlayback_);
}

void AppModel::afterShowsSafeAreaWrite(bool) {
    settings_->setBoolean(key(safeAreaKey), showsSafeArea_);
}

} // namespace norvo::editor
