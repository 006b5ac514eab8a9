// Collects a project whose media are 1 GB of generated files (16 files of
// 64 MiB, used by two scenes each) and, in the same run, copies the same files
// with `cp` into a folder of its own. Prints the median wall times of several
// rounds and the ratio ours / cp (below 1 means faster). Each round copies
// into a fresh folder; removing the copies is not timed.
//
// Usage: bench_CollectBench [rounds] [megabytes]

#include "core/project/FramblyProject.h"
#include "editor/files/ProjectCollection.h"

#include "BenchTiming.h"
#include "ReferenceCommands.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using norvo::FramblyProject;
using norvo::bench::quoted;
using norvo::bench::run;

constexpr int fileCount = 16;

// Writes `bytes` of noise at `path`.
void writeNoise(const fs::path& path, std::size_t bytes, std::mt19937_64& random) {
    std::vector<std::uint64_t> block(1 << 17);
    std::ofstream file(path, std::ios::binary);
    for (std::size_t written = 0; written < bytes;) {
        for (std::uint64_t& word : block)
            word = random();
        const std::size_t count = std::min(bytes - written, block.size() * sizeof(std::uint64_t));
        file.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(count));
        written += count;
    }
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
    const std::size_t megabytes = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1024;
    const std::size_t fileBytes = megabytes * 1024 * 1024 / fileCount;

    char pattern[] = "/tmp/norvo-collect-bench-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const fs::path root(pattern);
    const fs::path sources = root / "sources";
    fs::create_directories(sources);

    std::mt19937_64 random(7);
    FramblyProject project;
    project.name = "Bench";
    std::string cpSources;
    for (int index = 0; index < fileCount; ++index) {
        const fs::path file = sources / ("clip" + std::to_string(index) + ".mov");
        writeNoise(file, fileBytes, random);
        cpSources += quoted(file) + " ";
        for (int cut = 0; cut < 2; ++cut) {
            norvo::Scene scene;
            scene.path = file.string();
            project.scenes.push_back(scene);
        }
    }

    const fs::path ours = root / "ours";
    const fs::path theirs = root / "cp";
    int round = 0;
    const auto collectOnce = [&] {
        const QString folder = QString::fromStdString((ours / std::to_string(round++)).string());
        norvo::editor::collect(project, norvo::editor::collectionFolder(folder, "Bench"), "Bench");
    };
    const auto copyOnce = [&] {
        const fs::path target = theirs / std::to_string(round++);
        fs::create_directories(target);
        run("cp " + cpSources + quoted(target));
    };
    // Alternating rounds, so that both see the same state of the page cache.
    std::vector<double> oursWall;
    std::vector<double> cpWall;
    for (int i = 0; i < rounds; ++i) {
        oursWall.push_back(norvo::bench::measure(RUSAGE_SELF, collectOnce).wall);
        cpWall.push_back(norvo::bench::measure(RUSAGE_CHILDREN, copyOnce).wall);
        fs::remove_all(ours);
        fs::remove_all(theirs);
    }
    std::sort(oursWall.begin(), oursWall.end());
    std::sort(cpWall.begin(), cpWall.end());
    const double a = oursWall[oursWall.size() / 2];
    const double b = cpWall[cpWall.size() / 2];
    std::printf("collect %zu MB in %d files (%d scenes): %.3f s\n", megabytes, fileCount,
                static_cast<int>(project.scenes.size()), a);
    std::printf("cp of the same files:                   %.3f s\n", b);
    std::printf("ratio collect / cp: %.2f\n", a / b);
    fs::remove_all(root);
    return 0;
}
