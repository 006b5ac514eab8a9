#pragma once

#include "editor/ports/Executor.h"

namespace norvo::editor {

// Posts tasks to the application's event loop on the GUI thread. Tasks posted
// after the application object is gone are dropped.
class GuiThreadExecutor final : public Executor {
public:
    void post(Task task) override;
};

} // namespace norvo::editor
