// Transcribes 60 s and 5 min of real speech, joined from the recordings of
// the pocketsphinx-testdata package, through the editor's speech recogniser
// (the speech helper, one process per file) and, in the same run, with
// pocketsphinx_continuous on the same WAV with the same model and decoder
// settings (log off, silence kept). Both are held to one core. Prints wall
// and CPU times, multiples of real time, their ratio and the words found.
//
// Usage: bench_SpeechBench [rounds]

#include "speech/PocketSphinxRecognizer.h"
#include "speech/SpeechModels.h"

#include "BenchTiming.h"
#include "PinnedCores.h"

#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using norvo::bench::measure;
using norvo::bench::Times;

const fs::path testData = "/usr/share/pocketsphinx/test/data";
const fs::path model = norvo::speech::defaultSpeechModelRoot / "en-us";

void run(const std::string& command) {
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "failed: %s\n", command.c_str());
        std::exit(1);
    }
}

std::string quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

// The package's recordings, each as 16 kHz mono with half a second of
// silence after it, repeated to `seconds` in one WAV.
fs::path joinedSpeech(const fs::path& folder, double seconds) {
    std::vector<std::string> inputs;
    for (const char* raw : {"goforward.raw", "numbers.raw", "something.raw"})
        inputs.push_back("-f s16le -ar 16000 -ac 1 -i " + quoted(testData / raw));
    for (const char* sub : {"librivox", "cards"})
        for (const auto& entry : fs::directory_iterator(testData / sub))
            if (entry.path().extension() == ".wav") inputs.push_back("-i " + quoted(entry.path()));
    const fs::path cycle = folder / "cycle.wav";
    if (!fs::exists(cycle)) {
        std::string command = "ffmpeg -nostdin -v error -y";
        std::string graph;
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            command += " " + inputs[i];
            graph +=
                "[" + std::to_string(i) + "]aresample=16000,apad=pad_dur=0.5[a" + std::to_string(i) + "];";
        }
        for (std::size_t i = 0; i < inputs.size(); ++i)
            graph += "[a" + std::to_string(i) + "]";
        graph += "concat=n=" + std::to_string(inputs.size()) + ":v=0:a=1";
        run(command + " -filter_complex '" + graph + "' -ac 1 -ar 16000 -c:a pcm_s16le " + quoted(cycle));
    }
    const fs::path joined = folder / ("speech-" + std::to_string(static_cast<int>(seconds)) + "s.wav");
    run("ffmpeg -nostdin -v error -y -stream_loop -1 -i " + quoted(cycle) + " -t " + std::to_string(seconds) +
        " -c:a pcm_s16le " + quoted(joined));
    return joined;
}

// Transcribes through the editor's recogniser; the number of words.
std::size_t transcribe(norvo::speech::PocketSphinxRecognizer& recognizer, const fs::path& file) {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::size_t words = 0;
    const auto task =
        recognizer.recognizer("en-US")->recognitionTask({file.string()}, [&](auto result, auto error) {
            std::lock_guard guard(mutex);
            if (error) std::fprintf(stderr, "failed: %s\n", error->localizedDescription.c_str());
            if (result) words = result->segments.size();
            done = true;
            ended.notify_one();
        });
    std::unique_lock lock(mutex);
    ended.wait(lock, [&] { return done; });
    return words;
}

// Transcribes with pocketsphinx_continuous; the number of words it printed.
std::size_t transcribeWithReference(const fs::path& file, const fs::path& output) {
    run("pocketsphinx_continuous -infile " + quoted(file) + " -hmm " + quoted(model / "en-us") + " -lm " +
        quoted(model / "en-us.lm.bin") + " -dict " + quoted(model / "cmudict-en-us.dict") +
        " -logfn /dev/null -remove_silence no > " + quoted(output));
    std::ifstream text(output);
    std::size_t words = 0;
    for (std::string word; text >> word;)
        ++words;
    return words;
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    char pattern[] = "/tmp/norvo-speech-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return 1;
    const fs::path folder = pattern;
    norvo::bench::pinToCores(1);
    norvo::speech::PocketSphinxRecognizer recognizer(
        norvo::speech::PocketSphinxRecognizer::defaultConfiguration());

    std::printf("%-8s %-24s %9s %9s %9s %7s\n", "speech", "transcriber (one core)", "wall s", "cpu s",
                "x real", "words");
    for (const double seconds : {60.0, 300.0}) {
        const fs::path file = joinedSpeech(folder, seconds);
        for (int round = 0; round < rounds; ++round) {
            std::size_t ours = 0;
            std::size_t reference = 0;
            const Times oursTimes = measure(RUSAGE_CHILDREN, [&] { ours = transcribe(recognizer, file); });
            const Times referenceTimes = measure(RUSAGE_CHILDREN, [&] {
                reference = transcribeWithReference(file, folder / "reference.txt");
            });
            const auto row = [&](const char* name, const Times& times, std::size_t words) {
                std::printf("%-8s %-24s %9.2f %9.2f %9.3f %7zu\n",
                            (std::to_string(static_cast<int>(seconds)) + " s").c_str(), name, times.wall,
                            times.cpu, times.wall / seconds, words);
            };
            row("speech helper", oursTimes, ours);
            row("pocketsphinx_continuous", referenceTimes, reference);
            std::printf("%-8s %-24s %9.2f %9.2f\n", "", "ratio helper / reference",
                        oursTimes.wall / referenceTimes.wall, oursTimes.cpu / referenceTimes.cpu);
        }
    }
    fs::remove_all(folder);
}
