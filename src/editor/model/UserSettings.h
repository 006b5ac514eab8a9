#pragma once

#include "editor/model/Observed.h"
#include "editor/model/SavedTextStyle.h"

#include <vector>

namespace norvo::editor {

class SettingsStore;

// The user's editing preferences, read from the settings store at start. The
// three flags are written back on every assignment, also of an equal value;
// the saved styles are written by the commands that change them.
class UserSettings {
public:
    static constexpr const char* snappingKey = "norvo.video-frambly.snapping";
    static constexpr const char* loopPlaybackKey = "norvo.video-frambly.loopPlayback";
    static constexpr const char* safeAreaKey = "norvo.video-frambly.safeArea";
    static constexpr const char* textStylesKey = "norvo.video-frambly.textStyles";

    explicit UserSettings(SettingsStore& store);

    // Snapping of timeline drags and seeks to boundaries and beat markers.
    Observed<bool> snappingEnabled;
    // Playback starts again at the end.
    Observed<bool> isLoopPlayback;
    // The canvas draws the safe-area guide.
    Observed<bool> showsSafeArea;
    Observed<std::vector<SavedTextStyle>> savedTextStyles;

private:
    Observed<bool>::AfterWrite writer(const char* key, const Observed<bool>& flag);

    SettingsStore& store_;
};

} // namespace norvo::editor
