// Developer tool: reads a project file and exports it through the editor
// model, as the Export Video command does: the save panel answered with the
// movie's path, the real engine, executors, clock and caches (under the cache
// folder, reused by later runs), the staging file beside the movie and its
// rename into place. Prints the time of reading the file and making the
// model, and how the export's time splits (ExportSplit.h), taken by a wrapper
// around the engine.
//
// Usage: bench_ModelExport <project file> <movie.mp4> [cache folder]

#include "BenchModel.h"
#include "ExportSplit.h"
#include "ProjectFile.h"
#include "editor/EditableDocument.h"
#include "editor/commands/work/ExportRun.h"

#include <QEventLoop>
#include <QGuiApplication>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <utility>

namespace {

namespace fs = std::filesystem;
using namespace norvo;
using namespace norvo::editor;
using bench::ExportSplit;

// The real engine, noting when each of the export's calls begins and ends and
// when the writer reports its first frame.
class TimedEngine final : public CompositionEngine {
public:
    explicit TimedEngine(ExportSplit& split) : split_(split) {}

    engine::MediaInspection inspect(const QString& path, std::stop_token stop) override {
        return engine_.inspect(path, std::move(stop));
    }
    engine::RenderPlan plan(const FramblyProject& project, const QString& proxyCacheFolder,
                            const std::optional<QString>& stillCacheFolder, ExportPreset renderPreset,
                            double renderScale, const std::string& cacheNamespace,
                            std::stop_token stop) override {
        return engine_.plan(project, proxyCacheFolder, stillCacheFolder, renderPreset, renderScale,
                            cacheNamespace, std::move(stop));
    }
    engine::RenderPlan planExport(const FramblyProject& project, const QString& proxyCacheFolder,
                                  const std::optional<QString>& stillCacheFolder,
                                  std::stop_token stop) override {
        split_.prepareBegan = ExportSplit::now();
        engine::RenderPlan plan =
            engine_.planExport(project, proxyCacheFolder, stillCacheFolder, std::move(stop));
        split_.prepared = ExportSplit::now();
        return plan;
    }
    // Only the export builds here.
    std::shared_ptr<const engine::BuiltVideo> build(const engine::RenderPlan& plan,
                                                    const QString& temporaryFolder,
                                                    const std::optional<QString>& stillCacheFolder,
                                                    std::stop_token stop) override {
        split_.buildBegan = ExportSplit::now();
        auto built = engine_.build(plan, temporaryFolder, stillCacheFolder, std::move(stop));
        split_.built = ExportSplit::now();
        return built;
    }
    void exportMovie(const engine::BuiltVideo& video, const QString& outputPath,
                     const std::function<void(double)>& progress, std::stop_token stop) override {
        bool first = true;
        split_.writing = ExportSplit::now();
        engine_.exportMovie(
            video, outputPath,
            [&](double value) {
                if (std::exchange(first, false)) split_.firstFrame = ExportSplit::now();
                progress(value);
            },
            std::move(stop));
    }

private:
    ExportSplit& split_;
    EngineCompositionEngine engine_;
};

// Answers the save panel with the movie's path.
class ScriptedSavePanel final : public FilePanels {
public:
    explicit ScriptedSavePanel(QString answer) : answer_(std::move(answer)) {}
    std::vector<QString> chooseFilesToOpen(const OpenPanelRequest&) override { return {}; }
    std::optional<QString> chooseSaveLocation(const SavePanelRequest&) override { return answer_; }
    std::optional<QString> chooseFolder(const FolderPanelRequest&) override { return std::nullopt; }

private:
    QString answer_;
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <project file> <movie.mp4> [cache folder]\n", argv[0]);
        return 2;
    }
    QGuiApplication app(argc, argv);
    const fs::path root =
        argc > 3 ? fs::path(argv[3]) : fs::temp_directory_path() / "norvo-model-export-tool";
    try {
        const auto reading = ExportSplit::now();
        const FramblyProject project = norvo::bench::readProjectFile(argv[1]);
        ExportSplit split;
        const auto made = ExportSplit::now();
        const std::unique_ptr<AppModel> model = bench::makeBenchModel(
            root, std::make_shared<ScriptedSavePanel>(QString::fromStdString(fs::absolute(argv[2]).string())),
            std::make_shared<TimedEngine>(split));
        editableDocument(*model).project.set(project);
        std::printf("%-12s %8.3f s\n", "read", ExportSplit::seconds(reading, made));
        std::printf("%-12s %8.3f s\n", "model", ExportSplit::seconds(made, ExportSplit::now()));

        QEventLoop loop;
        model->exportState().isExporting.observe(&loop, [&] {
            if (!model->exportState().isExporting()) loop.quit();
        });
        split.start = ExportSplit::now();
        ExportRun(*model).exportVideo();
        if (model->exportState().isExporting()) loop.exec();
        split.end = ExportSplit::now();
        if (const auto& error = model->status().errorMessage()) {
            std::fprintf(stderr, "export failed: %s\n", error->toUtf8().constData());
            return 1;
        }
        split.print();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "export failed: %s\n", error.what());
        return 1;
    }
    return 0;
}
