#pragma once

#include "editor/ports/AppFolders.h"

namespace norvo::editor {

// The user's standard cache and data folders, each with a "Norvo Video
// Frambly" folder of the application, and the system's temporary folder.
class StandardAppFolders final : public AppFolders {
public:
    QString cacheFolder() const override;
    QString dataFolder() const override;
    QString temporaryFolder() const override;
};

// Every folder under one root (tests).
class FixedAppFolders final : public AppFolders {
public:
    explicit FixedAppFolders(QString root) : root_(std::move(root)) {}

    QString cacheFolder() const override;
    QString dataFolder() const override;
    QString temporaryFolder() const override;

private:
    QString root_;
};

} // namespace norvo::editor
