#pragma once

#include "editor/AppModel.h"
#include "support/editor/FakeDesktop.h"

#include <filesystem>
#include <functional>
#include <memory>

namespace norvo::editor::testing {

// What an AppModel needs to render for real: the engine, the preview player
// (without an audio device, so it runs on its monotonic clock), the GUI
// thread's event loop, the model's thread pools, timers and the system clock, with a
// settings file and application folders in `root`. Panels, alerts, the file
// revealer and the recorder are the fakes, so a test scripts what the user
// answers. Needs the application object (ensureGuiApplication).
class RealEngineEnvironment {
public:
    explicit RealEngineEnvironment(const std::filesystem::path& root);

    // A model made with these services.
    std::unique_ptr<AppModel> makeModel() const;

    std::filesystem::path root;
    std::shared_ptr<AppFolders> folders;
    std::shared_ptr<FakeFilePanels> panels = std::make_shared<FakeFilePanels>();
    std::shared_ptr<FakeFileRevealer> revealer = std::make_shared<FakeFileRevealer>();
};

// Runs the event loop until `done` holds or `seconds` pass; whether it held.
bool runEventsUntil(const std::function<bool()>& done, double seconds);

} // namespace norvo::editor::testing
