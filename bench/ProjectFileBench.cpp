// Opens and saves a generated project of 10,000 scenes (with keyframes, text
// blocks, overlays and audio clips) and, in the same run, has python3 load and
// dump the same file:
//  - open: our reading of the project file (size and type checks, JSON
//    parsing, the typed project with its checks) and the nearby-media repair,
//    which looks at every media path, against python's json.load;
//  - save: our project file text (members sorted, indented) written
//    atomically, against python's json.dump with indent=2 and sort_keys to a
//    work file that is synced and renamed into place.
// python3 times its own load and dump, so its start-up is left out of those
// figures; the whole command is timed as well. Prints the median wall times
// of several rounds and the ratios ours / python (below 1 means faster).
//
// Usage: bench_ProjectFileBench [rounds] [scenes]

#include "core/project/FramblyProject.h"
#include "editor/files/MediaLocations.h"
#include "editor/files/ProjectFile.h"

#include "BenchTiming.h"
#include "ReferenceCommands.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using norvo::FramblyProject;
using norvo::bench::measure;
using norvo::bench::quoted;
using norvo::bench::Times;

constexpr int mediaFileCount = 200;

const char* const pythonScript = R"(
import json, os, sys, time
source, target = sys.argv[1], sys.argv[2]
start = time.perf_counter()
with open(source, 'rb') as f:
    data = json.load(f)
loaded = time.perf_counter()
work = target + '.work'
with open(work, 'w', encoding='utf-8') as f:
    json.dump(data, f, indent=2, sort_keys=True, ensure_ascii=False)
    f.flush()
    os.fsync(f.fileno())
os.replace(work, target)
print(loaded - start, time.perf_counter() - loaded)
)";

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Scenes cycle through a folder of media files; every tenth has keyframes, and
// there is a text block, an overlay and an audio clip for every fiftieth.
FramblyProject generatedProject(int sceneCount, const fs::path& media) {
    FramblyProject project;
    project.name = "Bench";
    for (int i = 0; i < sceneCount; ++i) {
        norvo::Scene scene;
        scene.path = (media / ("clip" + std::to_string(i % mediaFileCount) + ".mov")).string();
        scene.kind = i % 3 == 0 ? norvo::MediaKind::image : norvo::MediaKind::video;
        scene.sourceDuration = 4.5 + i % 7;
        scene.trimStart = 0.25 * (i % 4);
        scene.imageDuration = 3;
        scene.scale = 1 + 0.01 * (i % 20);
        scene.offsetX = 0.001 * (i % 100);
        scene.volume = 0.8;
        if (i % 10 == 0) {
            for (int k = 0; k < 3; ++k) {
                norvo::TransformKeyframe keyframe;
                keyframe.progress = 0.5 * k;
                keyframe.scale = 1 + 0.1 * k;
                scene.transformKeyframes.push_back(keyframe);
            }
        }
        project.scenes.push_back(norvo::Scene::make(scene));
        if (i % 50 == 0) {
            norvo::TextOverlay text;
            text.text = "Title " + std::to_string(i);
            text.start = 4.0 * i;
            text.duration = 2;
            project.texts.push_back(norvo::TextOverlay::make(text));
            project.overlays.push_back(
                norvo::VisualOverlay::make(norvo::Uuid::random(), project.scenes.back(), 4.0 * i, 2.0));
            norvo::AudioClip clip;
            clip.path = (media / "voice.wav").string();
            clip.sourceDuration = 3;
            clip.start = 4.0 * i;
            project.audioClips.push_back(norvo::AudioClip::make(clip));
        }
    }
    return project;
}

struct PythonRound {
    double load = 0;
    double dump = 0;
    double whole = 0;
};

PythonRound runPython(const fs::path& script, const fs::path& source, const fs::path& target) {
    PythonRound round;
    const std::string command = "python3 " + quoted(script) + " " + quoted(source) + " " + quoted(target);
    round.whole = measure(RUSAGE_CHILDREN, [&] {
                      FILE* output = popen(command.c_str(), "r");
                      if (!output || std::fscanf(output, "%lf %lf", &round.load, &round.dump) != 2) {
                          std::fprintf(stderr, "failed: %s\n", command.c_str());
                          std::exit(1);
                      }
                      if (pclose(output) != 0) std::exit(1);
                  }).wall;
    return round;
}

void report(const char* what, double ours, double python) {
    std::printf("%-8s ours %8.1f ms   python3 %8.1f ms   ratio %.2f\n", what, 1000 * ours, 1000 * python,
                ours / python);
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int sceneCount = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10000;
    const fs::path folder = fs::temp_directory_path() / ("norvo-project-bench-" + std::to_string(getpid()));
    const fs::path media = folder / "Media";
    fs::create_directories(media);
    for (int i = 0; i < mediaFileCount; ++i)
        std::ofstream(media / ("clip" + std::to_string(i) + ".mov")).flush();
    std::ofstream(media / "voice.wav").flush();
    const fs::path script = folder / "load_dump.py";
    std::ofstream(script) << pythonScript;

    const FramblyProject project = generatedProject(sceneCount, media);
    const fs::path file = folder / "Bench.norvoframbly";
    const QString filePath = QString::fromStdString(file.string());
    const QString savedPath = QString::fromStdString((folder / "Saved.norvoframbly").string());
    norvo::editor::writeProjectFile(project, filePath);
    std::printf("%d scenes, %zu texts, %zu overlays, %zu audio clips: %.1f MB\n", sceneCount,
                project.texts.size(), project.overlays.size(), project.audioClips.size(),
                static_cast<double>(fs::file_size(file)) / 1e6);

    std::vector<double> ourOpen;
    std::vector<double> ourSave;
    std::vector<double> pythonLoad;
    std::vector<double> pythonDump;
    std::vector<double> pythonWhole;
    for (int round = 0; round < rounds; ++round) {
        FramblyProject opened;
        ourOpen.push_back(measure(RUSAGE_SELF, [&] {
                              opened = norvo::editor::readProjectFile(filePath);
                              norvo::editor::resolveNearbyMedia(opened,
                                                                QString::fromStdString(folder.string()));
                          }).wall);
        if (opened != project) {
            std::fprintf(stderr, "the opened project differs from the saved one\n");
            return 1;
        }
        ourSave.push_back(
            measure(RUSAGE_SELF, [&] { norvo::editor::writeProjectFile(opened, savedPath); }).wall);
        const PythonRound python = runPython(script, file, folder / "PythonSaved.norvoframbly");
        pythonLoad.push_back(python.load);
        pythonDump.push_back(python.dump);
        pythonWhole.push_back(python.whole);
    }

    std::printf("median of %d rounds\n", rounds);
    report("open", median(ourOpen), median(pythonLoad));
    report("save", median(ourSave), median(pythonDump));
    std::printf("python3 command as a whole (start-up included): %.1f ms\n", 1000 * median(pythonWhole));
    fs::remove_all(folder);
    return 0;
}
