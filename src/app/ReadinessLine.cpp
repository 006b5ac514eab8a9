/*
 * Writes a readiness line once, for a runner outside the process, and only in UI-testing mode. It
 * observes the ready flag and also checks it at construction, in case the flag is already true.
 */
#include "app/ReadinessLine.h"

#include "editor/AppModel.h"

#include <cstdio>

namespace norvo::app {

namespace {

void toStandardOutput(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

} // namespace

ReadinessLine::ReadinessLine(const editor::AppModel& model, std::function<void(std::string_view)> write,
                             QObject* parent)
    : QObject(parent), model_(model), write_(write ? std::move(write) : toStandardOutput) {
    if (!model_.isUITesting()) return;
    model_.status().uiTestingReady.observe(this, [this] { follow(); });
    follow();
}

void ReadinessLine::follow() {
    // written_ keeps the line to a single write even if the flag turns true again.
    if (written_ || !model_.status().uiTestingReady()) return;
    written_ = true;
    write_(line);
}

} // namespace norvo::app
