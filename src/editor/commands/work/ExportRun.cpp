/*
 * Runs one video export as a chain of steps on the GUI thread. exportVideo checks the project and
 * the chosen destination, then builds a shared Job that holds a copy of the project and queues
 * prepare. prepare, build and render each hand their heavy work to onOwnThread, passing copies of
 * what the Job holds. Each completion either sets the next ExportPhase and calls the next step, or
 * calls end. save commits the staging file, and end reports the outcome, removes the export's
 * files and calls finishExport. cancelExport only marks the task as cancelled; the step that is
 * running sees this through its stop token and the completion's isCancelled check.
 */
#include "editor/commands/work/ExportRun.h"

#include "core/project/ProjectError.h"
#include "core/project/Timeline.h"
#include "editor/AppModel.h"
#include "editor/commands/playback/Transport.h"
#include "editor/commands/queries/Predicates.h"
#include "editor/commands/rules/ExportFiles.h"
#include "editor/commands/rules/ProjectOwnFiles.h"
#include "editor/files/ProjectFile.h"
#include "editor/files/UnfinishedExport.h"
#include "editor/jobs/ProgressRelay.h"
#include "editor/model/MediaFailure.h"
#include "engine/build/BuiltVideo.h"
#include "engine/errors/VideoComposerError.h"
#include "media/jobs/Cancellation.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <utility>

namespace norvo::editor {

namespace fs = std::filesystem;

// One export, from the confirmed panel to its end. Read and written on the
// GUI thread; the background steps get copies of what they need.
struct ExportRun::Job {
    // startTask registers this handle with the export state; each background step gets its stop
    // token, and each completion checks isCancelled.
    JobHandle handle;
    // The path the user chose. It has already passed the own-file check, and it is used for the
    // success message and the reveal.
    fs::path destination;
    // Drawn from the export state when the job starts; ExportFiles uses it together with the
    // destination.
    Uuid stagingID;
    // A copy of the project taken when the export starts. It is moved into prepare's background
    // work, so it is not read after that.
    FramblyProject project;
    // Delivers reported values on the main executor, each one passed through shownProgress.
    std::shared_ptr<ProgressRelay> progress;
    // Null until prepare's completion stores it, so end removes files only for a job that got that
    // far.
    std::shared_ptr<ExportFiles> files;
    // Set by build's completion and reset when render completes and again in end, so the built
    // video is released once rendering is over.
    std::shared_ptr<const engine::BuiltVideo> built;
};

namespace {

// The highest progress shown before the movie is in place.
constexpr double progressBeforeSaving = 0.99;

// Goes through QFile's file-name encoding, so the bytes of the path match what Qt uses for local
// files.
fs::path localPath(const QString& path) {
    return fs::path(QFile::encodeName(path).toStdString());
}

// The reverse of localPath, for paths handed back to Qt or shown in messages.
QString shownPath(const fs::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

// The project file, whether the model holds it as a path or as a file URL.
std::optional<fs::path> projectFilePath(const std::optional<QString>& projectURL) {
    // Returns nullopt when the document has no project URL, or an empty one.
    if (!projectURL || projectURL->isEmpty()) return std::nullopt;
    const QUrl url(*projectURL);
    return localPath(url.isLocalFile() ? url.toLocalFile() : *projectURL);
}

double shownProgress(double reported) {
    // The negated test also catches NaN, which fails every comparison. So NaN or -0.2 shows 0, 0.5
    // shows 0.5, and 1.0 shows 0.99 while the movie is not yet in place.
    if (!(reported >= 0)) return 0;
    return std::min(reported, progressBeforeSaving);
}

// Cancellation arrives either as the engine's error with the cancelled case or as the media
// layer's CancellationError. Any other exception, or a null pointer, is not a cancellation.
bool isCancellation(const std::exception_ptr& error) {
    if (!error) return false;
    try {
        std::rethrow_exception(error);
    } catch (const engine::VideoComposerError& failure) {
        return failure.errorCase() == engine::VideoComposerError::Case::cancelled;
    } catch (const media::CancellationError&) {
        return true;
    } catch (...) {
    }
    return false;
}

// A media failure names its file and the items of `project` that use it.
QString errorText(const std::exception_ptr& error, const FramblyProject& project) {
    if (const std::optional<MediaFailure> failure = mediaFailureOf(error))
        return QStringLiteral("The video could not be exported: ") + mediaFailureText(*failure, project);
    // Other failures show the exception's own text when it has some. An empty what() or a non-std
    // exception falls through to the fixed sentence.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        const QString text = QString::fromUtf8(failure.what());
        if (!text.isEmpty()) return text;
    } catch (...) {
    }
    return QStringLiteral("The video could not be exported.");
}

// Only the file name appears in the message, set in curly quotes.
QString usedByProjectMessage(const fs::path& destination) {
    return QStringLiteral("The video could not be exported: \u201C%1\u201D is used by this project. "
                          "Choose another name.")
        .arg(QFile::decodeName(QByteArray::fromStdString(destination.filename().string())));
}

} // namespace

QString ExportRun::exportProxyCacheFolder() const {
    return QDir(model_.services().folders->cacheFolder()).filePath(QString::fromLatin1(proxyCacheFolderName));
}

void ExportRun::exportVideo() {
    // When Predicates says an export may not start now, nothing is shown.
    if (!Predicates(model_).canExport()) return;
    const FramblyProject& project = model_.document().project();
    try {
        // Validation comes before the save panel, so an invalid project never asks for a
        // destination.
        Timeline::validate(project);
    } catch (const ProjectException& invalid) {
        model_.status().errorMessage.set(QString::fromUtf8(invalid.what()));
        return;
    }

    const std::optional<QString> chosen =
        model_.services().panels->chooseSaveLocation({.title = QStringLiteral("Export Video"),
                                                      .prompt = QStringLiteral("Export"),
                                                      .suggestedName = suggestedFileName(project.name, "mp4"),
                                                      .fileTypes = {QStringLiteral("mp4")},
                                                      .folder = PanelFolder::exports});
    // A cancelled panel or an empty choice leaves everything as it was.
    if (!chosen || chosen->isEmpty()) return;
    const fs::path destination = localPath(*chosen);
    // Checked before any export state changes, so a refused destination leaves no trace except the
    // error message.
    if (replacesOneOf(destination,
                      projectOwnFiles(project, projectFilePath(model_.document().projectURL())))) {
        model_.status().errorMessage.set(usedByProjectMessage(destination));
        return;
    }

    ExportState& state = model_.exportState();
    // The flags are set before any work is queued, so the UI shows the preparing phase at 0 at
    // once.
    state.isExporting.set(true);
    state.exportProgress.set(0);
    state.exportPhase.set(ExportPhase::preparing);
    Transport(model_).stop();

    auto job = std::make_shared<Job>();
    job->destination = destination;
    job->stagingID = state.newStagingID();
    // A copy of the project as it is now, so edits made during the export do not reach it.
    job->project = model_.document().project();
    job->progress = ProgressRelay::make(model_.services().mainExecutor, [model = &model_](double reported) {
        model->exportState().exportProgress.set(shownProgress(reported));
    });
    // Registers this job's handle and relay as the export state's current task, which
    // cancelExport's cancelTask acts on.
    state.startTask(job->handle, job->progress);
    // prepare is queued on the main thread rather than called here, so exportVideo returns first.
    // The lambda's copy of the shared pointer keeps the Job alive.
    model_.jobs().onMain([model = &model_, job] { ExportRun(*model).prepare(job); });
}

// Takes the staging file and the scratch folder, then has the engine render
// the proxies the export needs. Files made before a failure go with it.
void ExportRun::prepare(std::shared_ptr<Job> job) {
    // Pairs the ExportFiles with the plan, so the background step returns both as one value.
    struct Prepared {
        std::shared_ptr<ExportFiles> files;
        engine::RenderPlan plan;
    };
    // Every value the background work needs is read here on the GUI thread and captured, so that
    // work touches no model state.
    const AppFolders& folders = *model_.services().folders;
    model_.jobs().onOwnThread(
        [engine = model_.services().engine, destination = job->destination, stagingID = job->stagingID,
         temporary = localPath(folders.temporaryFolder()),
         notes = localPath(
             QDir(folders.cacheFolder()).filePath(QString::fromLatin1(UnfinishedExport::folderName))),
         proxies = exportProxyCacheFolder(), stills = model_.analysis().stillCacheFolder(),
         project = std::move(job->project), stop = job->handle.stopToken()] {
            auto files = std::make_shared<ExportFiles>(destination, stagingID, temporary, notes);
            engine::RenderPlan plan = engine->planExport(project, proxies, stills, stop);
            return Prepared{std::move(files), std::move(plan)};
        },
        [model = &model_, job](JobOutcome<Prepared> outcome) {
            ExportRun run(*model);
            // A failure here reaches end before job->files is set, so end has no files to remove.
            if (!outcome.succeeded()) return run.end(job, outcome.error());
            // Files are stored before the cancellation check, so end removes the staging file and
            // scratch folder of a cancelled export as well.
            job->files = std::move(outcome.value().files);
            if (job->handle.isCancelled()) return run.end(job, nullptr);
            model->exportState().exportPhase.set(ExportPhase::assembling);
            run.build(job, std::move(outcome.value().plan));
        });
}

void ExportRun::build(std::shared_ptr<Job> job, engine::RenderPlan plan) {
    // The scratch folder comes from the files prepare created and is passed as a Qt path string.
    model_.jobs().onOwnThread(
        [engine = model_.services().engine, plan = std::move(plan),
         scratch = shownPath(job->files->scratchFolder()), stills = model_.analysis().stillCacheFolder(),
         stop = job->handle.stopToken()] { return engine->build(plan, scratch, stills, stop); },
        [model = &model_, job](JobOutcome<std::shared_ptr<const engine::BuiltVideo>> outcome) {
            ExportRun run(*model);
            if (!outcome.succeeded()) return run.end(job, outcome.error());
            if (job->handle.isCancelled()) return run.end(job, nullptr);
            // Kept in the Job because render's background work needs it next.
            job->built = std::move(outcome.value());
            model->exportState().exportPhase.set(ExportPhase::rendering);
            run.render(job);
        });
}

// The engine writes into the staging file this export created; progress comes
// through the relay, so the render never waits for the GUI thread.
void ExportRun::render(std::shared_ptr<Job> job) {
    // The built video's shared pointer is copied into the work, so it stays alive even though the
    // Job drops its own pointer in the completion.
    model_.jobs().onOwnThread(
        [engine = model_.services().engine, built = job->built, staging = shownPath(job->files->staging()),
         progress = job->progress->reporter(),
         stop = job->handle.stopToken()] { engine->exportMovie(*built, staging, progress, stop); },
        [model = &model_, job](JobOutcome<Done> outcome) {
            ExportRun run(*model);
            // Reset before the outcome is checked, so every outcome releases the built video here.
            job->built.reset();
            if (!outcome.succeeded()) return run.end(job, outcome.error());
            if (job->handle.isCancelled()) return run.end(job, nullptr);
            model->exportState().exportPhase.set(ExportPhase::saving);
            run.save(job);
        });
}

void ExportRun::save(std::shared_ptr<Job> job) {
    try {
        // Runs on the GUI thread. A throwing commit ends the export as a failure, and end's
        // cleanup then removes the files.
        job->files->commit();
    } catch (...) {
        return end(job, std::current_exception());
    }
    end(job, nullptr);
}

void ExportRun::end(const std::shared_ptr<Job>& job, const std::exception_ptr& error) {
    Status& status = model_.status();
    // Cancellation wins: a cancelled job whose step also failed reports only the cancelled
    // message.
    if (job->handle.isCancelled() || isCancellation(error)) {
        status.statusMessage.set(QString::fromLatin1(cancelledMessage));
    } else if (error) {
        // Names the media's users in the document's current project, because the job's copy was
        // moved into prepare.
        status.errorMessage.set(errorText(error, model_.document().project()));
    } else {
        const QString destination = shownPath(job->destination);
        status.statusMessage.set(QStringLiteral("Exported ") + shownPath(job->destination.filename()));
        model_.services().revealer->reveal(destination);
    }
    job->built.reset();
    // Runs on every outcome, success included, whenever prepare got as far as storing the files.
    if (job->files) job->files->remove();
    finishExport();
}

void ExportRun::finishExport() {
    // isExporting is cleared before the handlers run, so each handler sees no export running.
    model_.exportState().isExporting.set(false);
    for (const std::function<void()>& handler : model_.exportState().endTask())
        if (handler) handler();
}

void ExportRun::cancelExport(std::function<void()> onFinished) {
    ExportState& state = model_.exportState();
    // The handler is queued before the check below, so even with no export it runs through
    // finishExport, after the handlers queued earlier.
    if (onFinished) state.whenExportFinishes(std::move(onFinished));
    if (!state.isExporting()) return finishExport();
    // The export's actual end comes later, from whichever step's completion sees the cancellation
    // and calls end.
    state.exportPhase.set(ExportPhase::cancelling);
    state.cancelTask();
}

} // namespace norvo::editor
