#pragma once

// Made-up media facts for any path, so that a project read from arbitrary
// bytes reaches the composition builder without a file being opened. What a
// path stands for is read from its text: "missing" names nothing, "audio" a
// file without pictures, "silent" one without sound, "undecodable" sound that
// does not decode; everything else picks a picture size, a display matrix
// and a length from a hash of the path, among values hostile files can give.

#include "engine/build/BuildMedia.h"
#include "engine/errors/VideoComposerError.h"

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <string>

namespace norvo::fuzzing {

class FakeBuildMedia final : public engine::BuildMedia {
public:
    explicit FakeBuildMedia(std::filesystem::path scratch) : scratch_(std::move(scratch)) {}

    bool exists(const std::string& path) const override { return !mentions(path, "missing"); }

    engine::VideoSource video(const std::filesystem::path& file, const std::stop_token&) const override {
        const std::string path = file.string();
        {
            const std::lock_guard lock(mutex_);
            if (auto made = stills_.find(path); made != stills_.end()) return made->second;
        }
        if (!exists(path)) throw engine::VideoComposerError::missingFile(path);
        if (mentions(path, "audio")) throw engine::VideoComposerError::unsupported(path);
        static constexpr std::array<std::array<double, 2>, 5> sizes{
            {{1920, 1080}, {1080, 1920}, {160, 90}, {1, 1}, {0, 0}}};
        static const std::array<media::AffineTransform, 4> matrices{{
            media::AffineTransform::identity(),
            {0, -1, 1, 0, 0, 1920}, // a phone's portrait clip
            {0, 0, 0, 0, 0, 0},     // a matrix that folds the picture away
            {-3, 0, 0, 2.5, 1e6, -7},
        }};
        const std::size_t h = hash(path);
        const auto& size = sizes[h % sizes.size()];
        return {{file, 0}, {size[0], size[1], matrices[(h / 5) % matrices.size()]}, length(h / 20)};
    }

    std::optional<engine::LoadedAudio> sound(const std::string& path, const std::stop_token&) const override {
        if (!exists(path)) throw engine::VideoComposerError::missingFile(path);
        if (mentions(path, "undecodable")) throw engine::VideoComposerError::unsupported(path);
        if (mentions(path, "silent")) return std::nullopt;
        return engine::LoadedAudio{{path, 1}, length(hash(path))};
    }

    engine::LoadedAudio audio(const std::string& path, const std::stop_token& stop) const override {
        std::optional<engine::LoadedAudio> heard = sound(path, stop);
        if (!heard) throw engine::VideoComposerError::unsupported(path);
        return *heard;
    }

    std::filesystem::path sceneStill(const Scene&, const engine::PhotoStill& still,
                                     const std::stop_token&) const override {
        return made({static_cast<double>(still.canvas.width()), static_cast<double>(still.canvas.height())},
                    std::min(still.sceneDuration, 1.0));
    }

    std::filesystem::path overlayStill(const Scene& scene, double duration, FrameRate,
                                       const std::filesystem::path&, const std::stop_token&) const override {
        const double side = static_cast<double>(2 + hash(scene.path) % 64);
        return made({side, side}, std::min(duration, 1.0));
    }

private:
    static bool mentions(const std::string& path, const char* word) {
        return path.find(word) != std::string::npos;
    }
    static std::size_t hash(const std::string& path) { return std::hash<std::string>{}(path); }
    // Lengths from a hash: ordinary, the shortest sound the editor adds, long, and unknown.
    static double length(std::size_t h) {
        static constexpr std::array<double, 5> lengths{2, 0.05, 0.5, 3600,
                                                       std::numeric_limits<double>::quiet_NaN()};
        return lengths[h % lengths.size()];
    }

    std::filesystem::path made(std::array<double, 2> size, double duration) const {
        const std::lock_guard lock(mutex_);
        const std::filesystem::path path = scratch_ / ("made-" + std::to_string(stills_.size()) + ".mov");
        stills_[path.string()] = {
            {path, 0}, {size[0], size[1], media::AffineTransform::identity()}, duration};
        return path;
    }

    std::filesystem::path scratch_;
    mutable std::mutex mutex_;
    mutable std::map<std::string, engine::VideoSource> stills_;
};

} // namespace norvo::fuzzing
