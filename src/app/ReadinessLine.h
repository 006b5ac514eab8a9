#pragma once

#include <QObject>

#include <functional>
#include <string_view>

namespace norvo::editor {
class AppModel;
}

namespace norvo::app {

// Tells a test runner outside the process that the UI-test fixture is
// ready: under "--ui-testing" only, the line "ui-test-state ready" is
// written once, when `uiTestingReady` first becomes true.
class ReadinessLine final : public QObject {
    Q_OBJECT
public:
    static constexpr std::string_view line = "ui-test-state ready\n";

    // `write` receives the line; by default it goes to standard output,
    // flushed at once.
    explicit ReadinessLine(const editor::AppModel& model, std::function<void(std::string_view)> write = {},
                           QObject* parent = nullptr);

private:
    void follow();

    const editor::AppModel& model_;
    std::function<void(std::string_view)> write_;
    bool written_ = false;
};

} // namespace norvo::app
