// The work an import does per file, against the ffmpeg command line doing the
// same in the same run: a folder of 50 photos of 4000 × 3000 pixels (JPEG)
// and ten 1080p clips is walked, and each file is probed and given a
// thumbnail, one at a time, as adding media does off the GUI thread
// (MediaImport::mediaFiles, the engine's probe, thumbnail()). The reference
// runs, for each file, `ffprobe` on it and `ffmpeg` making a 320 px wide
// picture of its first frame (their start-up included).
// Prints the median wall and CPU times of several rounds and the ratios
// ours / command line (below 1 means faster).
//
// Usage: bench_MediaImportBench [rounds]

#include "editor/adapters/EngineCompositionEngine.h"
#include "editor/analysis/Thumbnails.h"
#include "editor/commands/work/MediaImport.h"

#include "BenchTiming.h"
#include "ReferenceCommands.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using norvo::bench::ffmpeg;
using norvo::bench::medianTimes;
using norvo::bench::quoted;
using norvo::bench::run;
using norvo::bench::Times;

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const fs::path folder = fs::temp_directory_path() / ("norvo-import-bench-" + std::to_string(getpid()));
    const fs::path media = folder / "media";
    fs::create_directories(media);

    std::printf("making 50 JPEG photos of 4000 × 3000 and ten 3 s 1080p30 H.264 clips…\n");
    run(ffmpeg("-f lavfi -i testsrc2=size=4000x3000:rate=1 -frames:v 50 -q:v 3 " +
               quoted(media / "photo-%02d.jpg")));
    for (int i = 0; i < 10; ++i)
        run(ffmpeg(
            "-f lavfi -i testsrc2=size=1920x1080:rate=30:duration=3 -c:v libx264 -preset veryfast -g 30 "
            "-pix_fmt yuv420p " +
            quoted(media / ("clip-" + std::to_string(i) + ".mp4"))));

    const std::vector<QString> items{QString::fromStdString(media.string())};
    norvo::editor::EngineCompositionEngine engine;
    std::size_t files = 0;
    std::size_t thumbnails = 0;
    const Times ours = medianTimes(rounds, RUSAGE_SELF, [&] {
        const std::vector<QString> found = norvo::editor::MediaImport::mediaFiles(items);
        files = found.size();
        thumbnails = 0;
        for (const QString& path : found) {
            const norvo::engine::MediaInspection probe = engine.inspect(path, {});
            if (norvo::editor::thumbnail(path.toStdString(), probe.kind)) ++thumbnails;
        }
    });

    std::vector<fs::path> all;
    for (const fs::directory_entry& entry : fs::directory_iterator(media))
        all.push_back(entry.path());
    std::sort(all.begin(), all.end());
    const Times reference = medianTimes(rounds, RUSAGE_CHILDREN, [&] {
        for (const fs::path& path : all) {
            run("ffprobe -v error -show_format -show_streams " + quoted(path) + " > /dev/null");
            run(ffmpeg("-i " + quoted(path) + " -frames:v 1 -vf scale=320:-2 " +
                       quoted(folder / "picture.png")));
        }
    });

    std::printf("\nadding %zu files (50 photos 4000 × 3000, ten 1080p clips): probe and thumbnail each\n",
                files);
    std::printf("  %-46s wall %7.3f s  cpu %7.3f s\n", "ours (walk, probe, thumbnail)", ours.wall, ours.cpu);
    std::printf("  %-46s wall %7.3f s  cpu %7.3f s\n", "ffprobe + ffmpeg 320 px picture, per file",
                reference.wall, reference.cpu);
    std::printf("  ratio ours / command line: wall %.2f  cpu %.2f\n", ours.wall / reference.wall,
                ours.cpu / reference.cpu);
    std::printf("  %zu thumbnails\n", thumbnails);

    fs::remove_all(folder);
    return 0;
}
