#pragma once

// Helpers for tests that make their own small media files with the ffmpeg
// command line.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace norvo::testing {

// A private folder under the temporary directory, removed with its contents.
class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "norvo-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
        path_ = pattern;
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Quotes a path for the shell.
inline std::string quoted(const std::filesystem::path& path) {
    std::string text = "'";
    for (char c : path.string())
        text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
}

// Runs the ffmpeg command line with `arguments`; throws when it fails.
inline void runFfmpeg(const std::string& arguments) {
    const std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -y " + arguments;
    if (std::system(command.c_str()) != 0) throw std::runtime_error("ffmpeg failed: " + command);
}

// A folder of fixtures made once and shared by the test processes (ctest runs
// every test in a process of its own): the first to ask runs `make` into a
// work folder, which then appears, complete, under a name of the temporary
// directory taken from `recipe`; later calls find it there. `recipe` must
// change whenever what `make` writes does.
// Writes the first half of the bytes of `from` to `to`: a download or a copy
// cut short.
inline void writeFirstHalf(const std::filesystem::path& from, const std::filesystem::path& to) {
    const auto size = std::filesystem::file_size(from);
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::resize_file(to, size / 2);
}

inline std::filesystem::path
sharedFixtureFolder(const std::string& prefix, const std::string& recipe,
                    const std::function<void(const std::filesystem::path&)>& make) {
    const std::filesystem::path temporary = std::filesystem::temp_directory_path();
    const std::filesystem::path folder =
        temporary / (prefix + "-" + std::to_string(std::hash<std::string>{}(recipe)));
    if (std::filesystem::exists(folder)) return folder;

    std::string pattern = (temporary / (prefix + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
    const std::filesystem::path work = pattern;
    make(work);
    // When another process was first, its folder stays and this one goes.
    std::error_code taken;
    std::filesystem::rename(work, folder, taken);
    if (taken) std::filesystem::remove_all(work, taken);
    return folder;
}

// A shared fixture folder (see sharedFixtureFolder) made by ffmpeg commands:
// `commands(folder)` gives the arguments of each command, writing into
// `folder`; then `more(folder)`, when given, writes the rest. Change
// `version` when what `more` writes changes.
inline std::filesystem::path
ffmpegFixtureFolder(const std::string& prefix,
                    const std::function<std::vector<std::string>(const std::filesystem::path&)>& commands,
                    const std::string& version = {},
                    const std::function<void(const std::filesystem::path&)>& more = {}) {
    std::string recipe = version + '\n';
    for (const std::string& command : commands({}))
        recipe += command + '\n';
    return sharedFixtureFolder(prefix, recipe, [&](const std::filesystem::path& work) {
        for (const std::string& command : commands(work))
            runFfmpeg(command);
        if (more) more(work);
    });
}

// The ffmpeg commands of three files in `folder`: "clip.mp4", a 64 × 36
// landscape clip of 0.4 s, red above and blue below; "portrait.mp4", the same
// pictures as a phone's portrait clip (display matrix −90); and
// "portrait-upright.png", how the ffmpeg command line shows that clip: upright.
inline std::vector<std::string> portraitClipCommands(const std::filesystem::path& folder) {
    const auto at = [&](const char* name) { return quoted(folder / name); };
    return {
        "-f lavfi -i \"color=c=0xDC1414:s=64x36:r=25:d=0.4,drawbox=y=18:w=64:h=18:c=0x1414DC:t=fill\" "
        "-pix_fmt yuv420p -c:v libx264 -crf 12 " +
            at("clip.mp4"),
        "-i " + at("clip.mp4") + " -c copy -metadata:s:v:0 rotate=270 " + at("portrait.mp4"),
        "-i " + at("portrait.mp4") + " -frames:v 1 " + at("portrait-upright.png"),
    };
}

// A filter that paints frame N of a clip in a flat colour encoding N: each
// of red, green and blue is one of four levels (0, 85, 170, 255), so N runs
// from 0 to 63 (red counts fastest).
inline std::string frameIndexColors() {
    return "format=rgb24,geq=r='85*mod(N\\,4)':g='85*mod(floor(N/4)\\,4)':b='85*mod(floor(N/16)\\,4)'";
}

// The frame number read back from a pixel painted by frameIndexColors().
inline int frameIndexOf(int red, int green, int blue) {
    const auto level = [](int value) { return (value + 42) / 85; };
    return level(red) + 4 * level(green) + 16 * level(blue);
}

} // namespace norvo::testing
