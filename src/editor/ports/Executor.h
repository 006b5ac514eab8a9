#pragma once

#include <functional>

namespace norvo::editor {

// Runs tasks somewhere else: the GUI thread's executor runs them one at a time
// on the GUI thread, after the current task has returned; a background
// executor runs them on worker threads. `post` may be called from any thread.
class Executor {
public:
    using Task = std::function<void()>;

    virtual ~Executor() = default;
    virtual void post(Task task) = 0;
};

} // namespace norvo::editor
