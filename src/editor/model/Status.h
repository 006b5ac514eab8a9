#pragma once

#include "editor/model/Observed.h"

#include <QString>

#include <optional>

namespace norvo::editor {

// What the windows show about the editor as a whole: the error alert, the
// status line, long media work under way, a drag over the window and the UI
// tests' readiness.
class Status {
public:
    // Text of the error alert; none means no alert is shown.
    Observed<std::optional<QString>> errorMessage;
    // One-line caption for outcomes and cancellations.
    Observed<std::optional<QString>> statusMessage;
    // A long media operation runs; conflicting commands refuse meanwhile.
    Observed<bool> isLoading{false};
    // A drag of files hovers over the window.
    Observed<bool> isDropTargeted{false};
    // The UI-test fixture project is loaded and plays.
    Observed<bool> uiTestingReady{false};
};

} // namespace norvo::editor
