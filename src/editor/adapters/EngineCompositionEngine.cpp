/*
 * Adapts the editor's composition-engine calls to engine::VideoComposer. Each method converts Qt
 * path strings to std::filesystem paths, makes a fresh composer and runs one call inside
 * userFacing. That wrapper rethrows a refused media path as a VideoComposerError and a
 * filesystem_error as a FileSystemFailure whose message names the file. The stop token is moved
 * into each call, so the engine can be asked to stop.
 */
#include "editor/adapters/EngineCompositionEngine.h"

#include "engine/VideoComposer.h"
#include "engine/build/BuiltVideo.h"
#include "engine/errors/VideoComposerError.h"
#include "media/decode/MediaInput.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>

namespace norvo::editor {

namespace {

namespace fs = std::filesystem;

// Goes through toStdString, that is UTF-8 bytes, to build the path.
fs::path pathOf(const QString& path) {
    return fs::path(path.toStdString());
}

// An absent folder stays absent, so the engine gets nullopt rather than an empty path.
std::optional<fs::path> pathOf(const std::optional<QString>& path) {
    if (!path) return std::nullopt;
    return pathOf(*path);
}

// A failure of the file system, told the way the editor tells it.
class FileSystemFailure : public std::runtime_error {
public:
    explicit FileSystemFailure(const fs::filesystem_error& failure) : std::runtime_error(describe(failure)) {}

private:
    // The sentence uses the error code's system message. With no first path there is no file to
    // name, so a general sentence is used instead.
    static std::string describe(const fs::filesystem_error& failure) {
        const std::string reason = failure.code().message();
        if (failure.path1().empty()) return "A file could not be written: " + reason + ".";
        // Only the last path component is shown, between curly quotes, e.g. "The file “a.mov”
        // could not be written: No space left on device."
        return "The file \u201C" + engine::lastPathComponent(failure.path1().string()) +
               "\u201D could not be written: " + reason + ".";
    }
};

// Runs one engine call; what it throws leaves with a text for the user.
template <class Call> decltype(auto) userFacing(Call&& call) {
    // Exceptions of any other type pass through unchanged.
    try {
        // decltype(auto) keeps the call's exact return type, so the same wrapper serves the
        // value-returning calls and the void exportMovie.
        return std::forward<Call>(call)();
    } catch (const media::MediaPathError& refused) {
        throw engine::VideoComposerError::from(refused);
    } catch (const fs::filesystem_error& failure) {
        throw FileSystemFailure(failure);
    }
}

} // namespace

engine::MediaInspection EngineCompositionEngine::inspect(const QString& path, std::stop_token stop) {
    return userFacing([&] { return engine::VideoComposer().inspect(pathOf(path), std::move(stop)); });
}

engine::RenderPlan EngineCompositionEngine::plan(const FramblyProject& project,
                                                 const QString& proxyCacheFolder,
                                                 const std::optional<QString>& stillCacheFolder,
                                                 ExportPreset renderPreset, double renderScale,
                                                 const std::string& cacheNamespace, std::stop_token stop) {
    return userFacing([&] {
        return engine::VideoComposer().plan(project, pathOf(proxyCacheFolder), pathOf(stillCacheFolder),
                                            renderPreset, renderScale, cacheNamespace, std::move(stop));
    });
}

engine::RenderPlan EngineCompositionEngine::planExport(const FramblyProject& project,
                                                       const QString& proxyCacheFolder,
                                                       const std::optional<QString>& stillCacheFolder,
                                                       std::stop_token stop) {
    return userFacing([&] {
        return engine::VideoComposer().planExport(project, pathOf(proxyCacheFolder), pathOf(stillCacheFolder),
                                                  1, std::move(stop));
    });
}

std::shared_ptr<const engine::BuiltVideo>
EngineCompositionEngine::build(const engine::RenderPlan& plan, const QString& temporaryFolder,
                               const std::optional<QString>& stillCacheFolder, std::stop_token stop) {
    return userFacing([&] {
        // The composer's result is held in a new shared const object, so several holders can keep
        // the same build.
        return std::make_shared<const engine::BuiltVideo>(engine::VideoComposer().build(
            plan, pathOf(temporaryFolder), pathOf(stillCacheFolder), std::move(stop)));
    });
}

void EngineCompositionEngine::exportMovie(const engine::BuiltVideo& video, const QString& outputPath,
                                          const std::function<void(double)>& progress, std::stop_token stop) {
    // progress goes to the composer as it is; nothing is returned.
    userFacing(
        [&] { engine::VideoComposer().exportMovie(video, pathOf(outputPath), progress, std::move(stop)); });
}

} // namespace norvo::editor
