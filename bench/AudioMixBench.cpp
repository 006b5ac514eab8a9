// Mixes six 60 s audio tracks, one of them played at 1.5 times its speed with
// the pitch kept, each with a fade in and out, with AudioRenderer and, in the
// same run, with the ffmpeg command line (resampling to 48 kHz stereo float,
// atempo, afade and amix on the same sources). Both are held to one core.
// Prints wall and CPU times, multiples of real time and their ratios.
//
// Usage: bench_AudioMixBench [rounds]

#include "media/audio/AudioRenderer.h"

#include "BenchTiming.h"

#include <sched.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace norvo::media;
using norvo::bench::measure;
using norvo::bench::Times;

// Generates six noise sources with ffmpeg, then times the same one-minute mix two ways on one
// pinned core: a Composition and AudioMix rendered block by block through AudioRenderer, and an
// equivalent ffmpeg filter graph written to /dev/null. The sources table drives both paths, so a
// row added there reaches the generated files, the composition and the graph alike. makeSources
// must run before either render, since both read the files from the temporary folder that main
// removes at the end. The renderer's CPU time comes from RUSAGE_SELF and ffmpeg's from
// RUSAGE_CHILDREN, which counts the child because std::system waits for it.
constexpr double seconds = 60;
constexpr double tempo = 1.5;
// Frames asked of the renderer per call, as a player would pull them; the last block is shortened
// so the blocks add up to exactly the mix's frame count.
constexpr std::int64_t blockFrames = 1024;

struct Source {
    std::string name;
    std::string options;
    // Seconds of source audio; the faster row has 90 s, which at rate 1.5 fills the 60 s mix.
    double length;
    double rate;
};

const std::vector<Source> sources{
    {"stereo48.m4a", "-ac 2 -ar 48000 -c:a aac -b:a 192k", seconds, 1},
    {"stereo44.m4a", "-ac 2 -ar 44100 -c:a aac -b:a 192k", seconds, 1},
    {"stereo44.mp3", "-ac 2 -ar 44100 -c:a libmp3lame -b:a 192k", seconds, 1},
    {"mono44.wav", "-ac 1 -ar 44100", seconds, 1},
    {"surround48.m4a", "-ac 6 -ar 48000 -c:a aac -b:a 384k", seconds, 1},
    {"faster48.m4a", "-ac 2 -ar 48000 -c:a aac -b:a 192k", seconds* tempo, tempo},
};

void run(const std::string& command) {
    // A command that cannot start or exits nonzero ends the bench, since the timings after it
    // would be meaningless.
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "failed: %s\n", command.c_str());
        std::exit(1);
    }
}

void makeSources(const fs::path& folder) {
    std::string command = "ffmpeg -nostdin -v error -y";
    // One lavfi noise input per source; seeds 1 to 6 make each track different and the same from
    // run to run.
    for (std::size_t i = 0; i < sources.size(); ++i)
        command += " -f lavfi -i anoisesrc=c=pink:a=0.2:r=48000:seed=" + std::to_string(i + 1) +
                   ":d=" + std::to_string(sources[i].length);
    // -map i sends input i to its own file with that row's options, so the inputs and outputs must
    // keep the table's order.
    for (std::size_t i = 0; i < sources.size(); ++i)
        command += " -map " + std::to_string(i) + " " + sources[i].options + " '" +
                   (folder / sources[i].name).string() + "'";
    run(command);
}

// Builds the mix and renders it in blocks as a player would; returns the RMS
// of the left channel.
double renderMix(const fs::path& folder) {
    Composition composition;
    AudioMix mix;
    const MediaTime length = MediaTime::seconds(seconds);
    const MediaTime fade = MediaTime::seconds(1);
    for (const Source& source : sources) {
        CompositionTrack& track = composition.addTrack(MediaType::audio);
        const MediaTime sourceLength = MediaTime::seconds(source.length);
        track.insertTimeRange({MediaTime::zero(), sourceLength}, {folder / source.name, 0},
                              MediaTime::zero());
        // Squeezes the 90 s range into 60 s, a rate of 1.5; keepsPitch below then holds the pitch
        // as atempo does.
        if (source.rate != 1) track.scaleTimeRange({MediaTime::zero(), sourceLength}, length);
        AudioMixInputParameters parameters = AudioMixInputParameters::forTrack(track.trackID());
        parameters.keepsPitch = true;
        // Volume is 0.5 throughout, ramping from 0 over the first second and back to 0 over 59 to
        // 60 s, matching volume=0.5 and the two afades.
        parameters.volume.set(0.5f, MediaTime::zero());
        parameters.volume.ramp(0.0f, 0.5f, {MediaTime::zero(), fade});
        parameters.volume.ramp(0.5f, 0.0f, {length - fade, fade});
        mix.inputParameters.push_back(std::move(parameters));
    }
    AudioRenderer renderer(composition, mix);
    const std::int64_t frames = audioFrameIndex(length);
    double squares = 0;
    for (std::int64_t first = 0; first < frames; first += blockFrames) {
        const auto block = renderer.render(first, std::min(blockFrames, frames - first));
        // The block is interleaved stereo, so stepping by 2 reads only left samples; a constant
        // left level of 0.5 would give sqrt(0.25 × frames / frames) = 0.5.
        for (std::size_t i = 0; i < block.size(); i += 2)
            squares += static_cast<double>(block[i]) * block[i];
    }
    return std::sqrt(squares / static_cast<double>(frames));
}

std::string commandLineMix(const fs::path& folder) {
    std::string command = "ffmpeg -nostdin -v error -y -filter_threads 1 -filter_complex_threads 1";
    std::string graph;
    std::string inputs;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const std::string label = "a" + std::to_string(i);
        command += " -threads 1 -i '" + (folder / sources[i].name).string() + "'";
        graph +=
            "[" + std::to_string(i) + ":a]aresample=48000,aformat=sample_fmts=flt:channel_layouts=stereo";
        if (sources[i].rate != 1) graph += ",atempo=" + std::to_string(sources[i].rate);
        // The fade out starts at 59 s and lasts 1 s, ending with the 60 s mix.
        graph += ",volume=0.5,afade=t=in:d=1,afade=t=out:st=59:d=1[" + label + "];";
        inputs += "[" + label + "]";
    }
    // normalize=0 makes amix add its inputs instead of dividing them by the input count.
    graph += inputs + "amix=inputs=" + std::to_string(sources.size()) + ":normalize=0";
    // -t 60 cuts the output at the mix's length.
    return command + " -filter_complex '" + graph + "' -t 60 -f f32le /dev/null";
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
    // One core for both: the command line inherits this affinity.
    cpu_set_t one;
    CPU_ZERO(&one);
    // Pins the process to whichever core it is running on at this moment.
    CPU_SET(sched_getcpu(), &one);
    sched_setaffinity(0, sizeof one, &one);

    const fs::path folder = fs::temp_directory_path() / "norvo-audiomix-bench";
    fs::create_directories(folder);
    std::printf("Preparing six sources of %.0f s (one of %.0f s at rate %.1f)...\n", seconds, seconds * tempo,
                tempo);
    makeSources(folder);

    std::printf("%-6s %10s %10s %10s %10s %12s %12s %10s\n", "round", "ours s", "ffmpeg s", "ours cpu",
                "ffmpeg cpu", "ours x rt", "ffmpeg x rt", "wall ratio");
    // A wall time of 1e9 makes the first round always replace it; each best is the round with the
    // shortest wall time.
    Times bestOurs{1e9, 0}, bestTheirs{1e9, 0};
    double level = 0;
    for (int round = 1; round <= rounds; ++round) {
        // level is overwritten each round, so the printed mix level is the last round's.
        const Times a = measure(RUSAGE_SELF, [&] { level = renderMix(folder); });
        const std::string command = commandLineMix(folder);
        const Times b = measure(RUSAGE_CHILDREN, [&] { run(command); });
        if (a.wall < bestOurs.wall) bestOurs = a;
        if (b.wall < bestTheirs.wall) bestTheirs = b;
        std::printf("%-6d %10.3f %10.3f %10.3f %10.3f %12.1f %12.1f %10.3f\n", round, a.wall, b.wall, a.cpu,
                    b.cpu, seconds / a.wall, seconds / b.wall, a.wall / b.wall);
    }
    std::printf("best: renderer %.1f x real time, ffmpeg %.1f x real time on one core; wall ratio %.3f; "
                "mix level %.3f\n",
                seconds / bestOurs.wall, seconds / bestTheirs.wall, bestOurs.wall / bestTheirs.wall, level);
    fs::remove_all(folder);
    return 0;
}
