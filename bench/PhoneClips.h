#pragma once

// The source clips of the preview benchmarks: three 1080×1920 clips of 4 s at
// 30 fps like a phone's, each a moving test picture with grain in a look of
// its own and a tone, at 16 Mbit/s with a keyframe every second. Made once by
// the ffmpeg command line and kept for later runs.

#include "ReferenceCommands.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace norvo::bench {

constexpr int phoneClipFps = 30;
constexpr double phoneClipSeconds = 4;
constexpr int phoneClipCount = 3;

inline std::filesystem::path phoneClipPath(const std::filesystem::path& folder, int index) {
    return folder / ("clip" + std::to_string(index) + ".mp4");
}

// Makes the clips in `folder` that are not there yet; false when ffmpeg fails.
inline bool makePhoneClips(const std::filesystem::path& folder) {
    const char* const looks[phoneClipCount] = {"", ",hue=h=120", ",hue=h=240:s=0.6"};
    std::filesystem::create_directories(folder);
    for (int i = 0; i < phoneClipCount; ++i) {
        const std::filesystem::path clip = phoneClipPath(folder, i);
        if (std::filesystem::exists(clip)) continue;
        const std::string seconds = std::to_string(phoneClipSeconds);
        const std::string command =
            "ffmpeg -v error -y -nostdin -f lavfi -i testsrc2=s=1080x1920:r=" + std::to_string(phoneClipFps) +
            ":d=" + seconds + " -f lavfi -i sine=f=" + std::to_string(330 + 110 * i) +
            ":r=48000:d=" + seconds + " -vf \"noise=alls=8:allf=t" + looks[i] +
            ",format=yuv420p\" -c:v libx264 -preset veryfast -g " + std::to_string(phoneClipFps) +
            " -b:v 16M -maxrate 20M -bufsize 20M -c:a aac -shortest " + quoted(clip);
        if (std::system(command.c_str()) != 0) return false;
    }
    return true;
}

} // namespace norvo::bench
