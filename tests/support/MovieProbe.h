#pragma once

// Test helpers that look at written movies from the outside, through the
// ffprobe and ffmpeg command lines.

#include "support/MediaFixtures.h"

#include <nlohmann/json.hpp>

#include <QImage>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace norvo::testing {

// Runs a shell command and returns its standard output; throws when it fails.
inline std::string commandOutput(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) throw std::runtime_error("cannot run: " + command);
    std::string output;
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, n);
    if (pclose(pipe) != 0) throw std::runtime_error("command failed: " + command);
    return output;
}

// ffprobe's view of a movie: "streams" (with frames counted by decoding) and
// "format".
inline nlohmann::json probeMovie(const std::filesystem::path& movie) {
    return nlohmann::json::parse(
        commandOutput("ffprobe -v error -count_frames -show_streams -show_format -of json " + quoted(movie)));
}

// The first stream of a kind ("video", "audio") in a probe result.
inline nlohmann::json probedStream(const nlohmann::json& probe, const std::string& kind) {
    for (const auto& stream : probe.at("streams"))
        if (stream.value("codec_type", "") == kind) return stream;
    return nullptr;
}

inline double probedNumber(const nlohmann::json& object, const std::string& key) {
    return std::stod(object.at(key).get<std::string>());
}

// Decodes every frame of a movie's video into straight (not premultiplied)
// RGBA, converted as the file's colour tags say.
inline std::vector<QImage> decodedFrames(const std::filesystem::path& movie, int width, int height) {
    const std::string bytes =
        commandOutput("ffmpeg -v error -i " + quoted(movie) + " -f rawvideo -pix_fmt rgba -");
    const std::size_t frameBytes = static_cast<std::size_t>(width) * height * 4;
    if (bytes.empty() || bytes.size() % frameBytes != 0)
        throw std::runtime_error("unexpected frame size from " + movie.string());
    std::vector<QImage> frames;
    for (std::size_t offset = 0; offset < bytes.size(); offset += frameBytes) {
        QImage image(width, height, QImage::Format_RGBA8888);
        for (int y = 0; y < height; ++y)
            std::copy_n(bytes.data() + offset + static_cast<std::size_t>(y) * width * 4, width * 4,
                        reinterpret_cast<char*>(image.scanLine(y)));
        frames.push_back(std::move(image));
    }
    return frames;
}

} // namespace norvo::testing
