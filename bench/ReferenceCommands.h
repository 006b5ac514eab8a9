#pragma once

// Running the reference commands of the benchmarks.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace norvo::bench {

// Runs a shell command; a failure ends the benchmark.
inline void run(const std::string& command) {
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "failed: %s\n", command.c_str());
        std::exit(1);
    }
}

// The ffmpeg command line with `arguments`, quiet and overwriting its output.
inline std::string ffmpeg(const std::string& arguments) {
    return "ffmpeg -nostdin -hide_banner -loglevel error -y " + arguments;
}

// A path quoted for the shell.
inline std::string quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

} // namespace norvo::bench
