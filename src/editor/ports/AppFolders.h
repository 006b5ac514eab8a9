#pragma once

#include <QString>

namespace norvo::editor {

// Where the editor keeps its files. Each folder may not exist yet.
class AppFolders {
public:
    virtual ~AppFolders() = default;
    // The application's cache folder ("…/Norvo Video Frambly" in the user's caches).
    virtual QString cacheFolder() const = 0;
    // The application's folder for the user's own material (recordings).
    virtual QString dataFolder() const = 0;
    // The folder for scratch files.
    virtual QString temporaryFolder() const = 0;
};

} // namespace norvo::editor
