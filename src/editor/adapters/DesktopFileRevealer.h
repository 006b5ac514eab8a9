#pragma once

#include "editor/ports/FileRevealer.h"

namespace norvo::editor {

// Opens the folder that holds the file in the desktop's file manager.
class DesktopFileRevealer final : public FileRevealer {
public:
    void reveal(const QString& path) override;
};

} // namespace norvo::editor
