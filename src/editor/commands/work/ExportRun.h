#pragma once

#include "core/project/FramblyProject.h"
#include "engine/VideoComposer.h"

#include <QString>

#include <exception>
#include <functional>
#include <memory>

namespace norvo::editor {

class AppModel;

// Exporting the project to a movie: the command that checks the project and
// asks for a destination, the background job that prepares, builds and
// renders the movie into a hidden staging file beside the destination and
// then puts it in the destination's place, its phases and progress, and
// cancelling it. A movie that is not complete never stands at the
// destination: a failed or cancelled export leaves whatever was there as it
// was, and no staging file or scratch folder behind.
class ExportRun {
public:
    // The export proxies' folder in the application's cache folder.
    static constexpr const char* proxyCacheFolderName = "Export Proxies";
    static constexpr const char* cancelledMessage = "Export cancelled.";

    explicit ExportRun(AppModel& model) : model_(model) {}

    // Export Video: when an export may start, checks the project (an invalid
    // one shows its error and no panel), asks for the destination and starts
    // the export of the project as it is now; later edits do not reach it. A
    // destination that is one of the project's own files is refused.
    void exportVideo();
    // Asks a running export to stop; `onFinished`, when given, runs once the
    // export has ended and cleaned up, after the handlers given before it, or
    // at once when no export runs.
    void cancelExport(std::function<void()> onFinished = {});

    // Where export proxies are cached.
    QString exportProxyCacheFolder() const;

private:
    struct Job;

    void prepare(std::shared_ptr<Job> job);
    void build(std::shared_ptr<Job> job, engine::RenderPlan plan);
    void render(std::shared_ptr<Job> job);
    void save(std::shared_ptr<Job> job);
    // The one end of every export: reports the outcome (cancelled whenever the
    // job was, else the error when there is one, else success), removes the
    // export's files and finishes.
    void end(const std::shared_ptr<Job>& job, const std::exception_ptr& error);
    // Clears the running export and runs the handlers waiting for its end.
    void finishExport();

    AppModel& model_;
};

} // namespace norvo::editor
