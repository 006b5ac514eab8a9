#pragma once

#include <QString>

namespace norvo::editor {

// Shows a file in the file manager.
class FileRevealer {
public:
    virtual ~FileRevealer() = default;
    virtual void reveal(const QString& path) = 0;
};

} // namespace norvo::editor
