#pragma once

// A small set of media files for whole projects: short clips with and
// without sound, a portrait phone clip with a display matrix, a photo, an
// image with transparency and two sound files. Made once per machine with the
// ffmpeg command line and shared, so that many test processes and long
// benchmark runs use the same files.

#include "engine/VideoComposer.h"
#include "engine/build/AudioFileLoading.h"
#include "engine/errors/VideoComposerError.h"
#include "support/MediaFixtures.h"

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace norvo::testing {

// One file with what the editor would have learnt by probing it.
struct ProjectMedium {
    std::string path;
    MediaKind kind = MediaKind::video;
    double duration = 0; // the probed length; 3 for a picture, as the editor stores it
    bool sounds = false; // has an audio stream
};

struct ProjectMedia {
    std::vector<ProjectMedium> videos;     // scenes and video overlays
    std::vector<ProjectMedium> images;     // photo scenes and photo overlays; the last one has transparency
    std::vector<ProjectMedium> soundFiles; // sound without picture, for music and audio clips
    std::vector<ProjectMedium> sounds; // everything with sound: the sound files, then the clips with sound
};

namespace detail {

inline constexpr std::array<const char*, 8> projectMediumNames{
    "tone-clip.mp4", "long-clip.mp4", "silent-clip.mp4", "portrait-clip.mov",
    "photo.jpg",     "logo.png",      "music.m4a",       "voice.wav"};

inline std::vector<std::string> projectMediaCommands(const std::filesystem::path& folder) {
    const auto to = [&](const char* name) { return " " + quoted(folder / name); };
    return {
        "-f lavfi -i testsrc2=s=160x90:r=30:d=2 -f lavfi -i sine=f=440:r=48000:d=2 -c:v libx264 -g 10 "
        "-pix_fmt yuv420p -c:a aac -shortest" +
            to("tone-clip.mp4"),
        "-f lavfi -i testsrc=s=128x96:r=24:d=4 -f lavfi -i sine=f=660:r=44100:d=4 -c:v libx264 -g 12 "
        "-pix_fmt yuv420p -c:a aac -ac 1 -shortest" +
            to("long-clip.mp4"),
        "-f lavfi -i smptebars=s=120x90:r=25:d=1.5 -c:v libx264 -g 10 -pix_fmt yuv420p" +
            to("silent-clip.mp4"),
        // Encoded landscape, then marked as turned the way phones mark portrait clips.
        "-f lavfi -i testsrc2=s=96x64:r=30:d=1.2 -f lavfi -i sine=f=880:r=48000:d=1.2 -c:v libx264 -g 10 "
        "-pix_fmt yuv420p -c:a aac -shortest" +
            to("landscape-clip.mov"),
        "-i" + to("landscape-clip.mov") + " -c copy -metadata:s:v:0 rotate=270" + to("portrait-clip.mov"),
        "-f lavfi -i testsrc2=s=120x80 -frames:v 1" + to("photo.jpg"),
        "-f lavfi -i color=s=64x48,format=rgba,geq=r=255:g=128:b=0:a='255*lt(hypot(X-32\\,Y-24)\\,20)' "
        "-frames:v 1" +
            to("logo.png"),
        "-f lavfi -i sine=f=330:r=44100:d=3 -c:a aac" + to("music.m4a"),
        "-f lavfi -i sine=f=550:r=48000:d=0.7 -c:a pcm_s16le" + to("voice.wav"),
    };
}

} // namespace detail

// The media, probed as the editor probes what it adds.
inline const ProjectMedia& projectMedia() {
    static const ProjectMedia media = [] {
        const std::filesystem::path folder =
            ffmpegFixtureFolder("norvo-project-media", detail::projectMediaCommands);
        ProjectMedia made;
        const engine::VideoComposer composer;
        for (const char* name : detail::projectMediumNames) {
            const std::string path = (folder / name).string();
            const std::optional<engine::LoadedAudio> sound = engine::loadSound(path);
            try {
                const engine::MediaInspection inspected = composer.inspect(path);
                const ProjectMedium medium{path, inspected.kind, inspected.duration, sound.has_value()};
                (inspected.kind == MediaKind::image ? made.images : made.videos).push_back(medium);
                if (sound) made.sounds.push_back(medium);
            } catch (const engine::VideoComposerError&) { // no picture
                made.soundFiles.push_back({path, MediaKind::video, sound ? sound->duration : 0, true});
            }
        }
        made.sounds.insert(made.sounds.begin(), made.soundFiles.begin(), made.soundFiles.end());
        return made;
    }();
    return media;
}

} // namespace norvo::testing
