/*
 * Loads the preference flags and saved text styles from the settings store, and hooks each flag so
 * that it writes itself back. Each flag's Observed receives an after-write callback from writer
 * that stores the flag's current value under its own key.
 */
#include "editor/model/UserSettings.h"

#include "editor/ports/SettingsStore.h"

namespace norvo::editor {

namespace {

bool storedFlag(const SettingsStore& store, const char* key, bool fallback) {
    // A key that was never stored takes the fallback, so snapping starts on and the other two
    // flags start off.
    return store.boolean(QString::fromLatin1(key)).value_or(fallback);
}

// Bytes that do not decode give no styles and stay stored as they are.
std::vector<SavedTextStyle> storedTextStyles(const SettingsStore& store) {
    const std::optional<QByteArray> bytes = store.bytes(QString::fromLatin1(UserSettings::textStylesKey));
    if (!bytes) return {};
    return decodeSavedTextStyles(*bytes).value_or(std::vector<SavedTextStyle>{});
}

} // namespace

UserSettings::UserSettings(SettingsStore& store)
    : snappingEnabled(storedFlag(store, snappingKey, true), writer(snappingKey, snappingEnabled)),
      isLoopPlayback(storedFlag(store, loopPlaybackKey, false), writer(loopPlaybackKey, isLoopPlayback)),
      showsSafeArea(storedFlag(store, safeAreaKey, false), writer(safeAreaKey, showsSafeArea)),
      savedTextStyles(storedTextStyles(store)), store_(store) {}

Observed<bool>::AfterWrite UserSettings::writer(const char* key, const Observed<bool>& flag) {
    // Captures this and the flag by reference, so the callback is valid only while this
    // UserSettings lives. It stores flag() rather than the value passed in.
    return [this, key, &flag](const bool&) { store_.setBoolean(QString::fromLatin1(key), flag()); };
}

} // namespace norvo::editor
