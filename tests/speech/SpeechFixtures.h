#pragma once

// Real recordings of the pocketsphinx-testdata package made into small media
// files, the real transcriber over the speech helper, and a look at the
// helper processes this test has started.

#include "speech/PocketSphinxRecognizer.h"
#include "speech/SpeechModels.h"

#include "support/MediaFixtures.h"
#include "support/editor/TranscriberHarness.h"

#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace norvo::testing {

using editor::testing::Segments;
using editor::testing::summary;
using editor::testing::TranscriberHarness;
using editor::testing::TranscriptionOutcome;

inline const std::filesystem::path speechTestData = "/usr/share/pocketsphinx/test/data";

// "go forward ten meters", 2.79 s.
inline std::string goForwardInput() {
    return "-f s16le -ar 16000 -ac 1 -i " + quoted(speechTestData / "goforward.raw");
}
// "he was not an ill disposed young man", 2.99 s.
inline std::string sentenceInput() {
    return "-i " + quoted(speechTestData / "librivox" / "sense_and_sensibility_01_austen_64kb-0880.wav");
}
// Three sentences of a LibriVox reading, 15.4 s in all: "and mister john
// dashwood had then leisure to consider how much there might be prudently in
// his power to do for them", "he was not an ill disposed young man", "unless
// to be rather cold hearted and rather selfish is to be ill disposed".
inline std::string readingInputs() {
    std::string inputs;
    for (const char* take : {"0870", "0880", "0890"})
        inputs += " -i " + quoted(speechTestData / "librivox" /
                                  ("sense_and_sensibility_01_austen_64kb-" + std::string(take) + ".wav"));
    return inputs;
}
inline std::string silenceInput(double seconds) {
    return "-f lavfi -t " + std::to_string(seconds) + " -i anullsrc=r=16000:cl=mono";
}

// The speech fixtures of this test process, each made when first asked for.
inline std::filesystem::path speechFixture(const std::string& name) {
    static TemporaryFolder folder;
    const std::filesystem::path path = folder / name;
    if (std::filesystem::exists(path)) return path;
    const std::string joinedInputs = goForwardInput() + " " + silenceInput(3) + " " + sentenceInput();
    const std::string joined = " -filter_complex '[0][1][2]concat=n=3:v=0:a=1[a]' -map '[a]'";
    const std::map<std::string, std::string> recipes{
        {"goforward.wav", goForwardInput()},
        {"joined.wav", joinedInputs + joined},
        {"joined.mp4", joinedInputs + " -f lavfi -i color=c=blue:s=64x64:r=10" + joined +
                           " -map 3:v -c:v libx264 -preset ultrafast -c:a aac -shortest"},
        {"leading-silence.wav",
         silenceInput(2) + " " + goForwardInput() + " -filter_complex '[0][1]concat=n=2:v=0:a=1'"},
        {"leading-silence.mp4", silenceInput(2) + " " + goForwardInput() +
                                    " -f lavfi -i color=c=green:s=64x64:r=10 -filter_complex "
                                    "'[0][1]concat=n=2:v=0:a=1[a]' -map '[a]' -map 2:v -c:v libx264 "
                                    "-preset ultrafast -c:a aac -shortest"},
        {"reading.mp4", readingInputs() + " -f lavfi -i color=c=gray:s=64x64:r=10 -filter_complex "
                                          "'[0][1][2]concat=n=3:v=0:a=1[a]' -map '[a]' -map 3:v -c:v libx264 "
                                          "-preset ultrafast -c:a aac -shortest"},
        {"silence.wav", silenceInput(2)},
        {"no-sound.mp4", "-f lavfi -i color=c=red:s=64x64:r=10:d=1 -c:v libx264 -preset ultrafast"},
    };
    runFfmpeg(recipes.at(name) + " " + quoted(path));
    return path;
}

inline speech::PocketSphinxRecognizer::Configuration
speechConfiguration(std::filesystem::path modelRoot = speech::defaultSpeechModelRoot) {
    return {speech::PocketSphinxRecognizer::defaultConfiguration().helper, std::move(modelRoot)};
}

// The transcriber over the real recogniser, in an English locale.
struct RealTranscriber : TranscriberHarness {
    explicit RealTranscriber(std::filesystem::path modelRoot = speech::defaultSpeechModelRoot)
        : TranscriberHarness(
              std::make_shared<speech::PocketSphinxRecognizer>(speechConfiguration(modelRoot))) {}

    // Transcribes a file to its end; none when it took over a minute.
    std::optional<TranscriptionOutcome> transcribe(const std::filesystem::path& path,
                                                   std::stop_token stop = {}) {
        const auto call = start(path.string(), "en-US", std::move(stop));
        if (!waitFor(*call, 60)) return std::nullopt;
        return call->outcome;
    }
};

// The processes this process has started that have not been reaped.
inline std::vector<pid_t> childProcesses() {
    std::vector<pid_t> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // "pid (command) state ppid …": the command may hold spaces and parentheses.
        std::istringstream rest(line.substr(line.rfind(')') + 1));
        std::string state;
        pid_t parent = 0;
        rest >> state >> parent;
        if (parent == ::getpid()) children.push_back(static_cast<pid_t>(std::stoi(name)));
    }
    return children;
}

// Polls `condition` until it holds or `seconds` of real time have passed;
// whether it holds.
template <class Condition> bool eventually(Condition condition, double seconds = 10) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Whether a process has a file open.
inline bool hasOpen(pid_t process, const std::filesystem::path& file) {
    std::error_code error;
    const auto wanted = std::filesystem::canonical(file, error);
    for (std::filesystem::directory_iterator entry("/proc/" + std::to_string(process) + "/fd", error), end;
         !error && entry != end; entry.increment(error))
        if (std::filesystem::read_symlink(entry->path(), error) == wanted) return true;
    return false;
}

} // namespace norvo::testing
