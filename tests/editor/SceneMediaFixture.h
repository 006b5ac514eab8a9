#pragma once

#include "ColorChecks.h"
#include "MediaImportFixture.h"

#include "support/MediaFixtures.h"

#include <QColor>
#include <QImage>

#include <filesystem>
#include <string>
#include <vector>

namespace norvo::editor::test {

// Small movies for the commands that read a scene's own file, made once per
// machine:
// - "voice.mp4": 6 s of picture with a 440 Hz tone;
// - "index.mp4": 10 s at 6 frames a second, silent, each frame a flat colour
//   telling its number (frameIndexColors), every frame a keyframe;
// - "clip.mp4": 64 × 36, red above blue; "portrait.mp4" the same stored with
//   a phone's display matrix (−90), and "portrait-upright.png" how the ffmpeg
//   command line shows it.
class SceneMediaFixture : public MediaImportFixture {
protected:
    static void SetUpTestSuite() {
        const auto commands = [](const std::filesystem::path& folder) {
            const auto at = [&](const char* name) { return norvo::testing::quoted(folder / name); };
            std::vector<std::string> made = norvo::testing::portraitClipCommands(folder);
            made.push_back("-f lavfi -i color=c=0x2040C0:s=64x36:r=10:d=6 -f lavfi -i sine=f=440:r=48000:d=6 "
                           "-pix_fmt yuv420p -c:v libx264 -c:a aac -shortest " +
                           at("voice.mp4"));
            made.push_back("-f lavfi -i \"color=black:size=64x48:rate=6:duration=10," +
                           norvo::testing::frameIndexColors() +
                           "\" -pix_fmt yuv420p -c:v libx264 -g 1 -bf 0 -crf 12 " + at("index.mp4"));
            return made;
        };
        media_ = norvo::testing::ffmpegFixtureFolder("norvo-scene-media-fixtures", commands);
    }

    static QString media(const std::string& name) { return QString::fromStdString((media_ / name).string()); }

    // An untrimmed scene of a fixture movie, following its neighbour with a cut.
    static Scene movieScene(const std::string& name, double seconds) {
        Scene scene = video(seconds);
        scene.path = (media_ / name).string();
        return scene;
    }

    // The frame number a flat picture of index.mp4 tells at `at`.
    static int frameIndexAt(const QImage& picture, QPoint at) {
        const QColor color = picture.pixelColor(at);
        return norvo::testing::frameIndexOf(color.red(), color.green(), color.blue());
    }

    static inline std::filesystem::path media_;
};

} // namespace norvo::editor::test
