#pragma once

// A small set of media files for whole projects: short clips with and
// without sound, a portrait phone clip with a display matrix, a photo, an
// image with transparency and two sound files. Made once per machine with the
// ffmpeg command line and reused, so that many test processes and long
// benchmark runs share them.

#include "engine/AudioFileLoading.h"
#include "engine/VideoComposer.h"
#include "engine/VideoComposerError.h"
#include "support/MediaFixtures.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <system_error>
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
    std::vector<ProjectMedium> images;     // photo scenes and photo overlays
    std::vector<ProjectMedium> soundFiles; // sound without picture, for music and audio clips
    std::vector<ProjectMedium> sounds; // everything with sound: the sound files, then the clips with sound
};

namespace detail {

// Each file: its name and the ffmpeg arguments that write it (the output
// path is appended), then an optional second step that rewrites it.
struct MediumRecipe {
    std::string name;
    std::string arguments;
    std::string afterwards; // ffmpeg arguments reading "{in}" into the final file
};

inline const std::vector<MediumRecipe>& mediumRecipes() {
    static const std::vector<MediumRecipe> recipes{
        {"tone-clip.mp4",
         "-f lavfi -i testsrc2=s=160x90:r=30:d=2 -f lavfi -i sine=f=440:r=48000:d=2 -c:v libx264 -g 10 "
         "-pix_fmt yuv420p -c:a aac -shortest",
         ""},
        {"long-clip.mp4",
         "-f lavfi -i testsrc=s=128x96:r=24:d=4 -f lavfi -i sine=f=660:r=44100:d=4 -c:v libx264 -g 12 "
         "-pix_fmt yuv420p -c:a aac -ac 1 -shortest",
         ""},
        {"silent-clip.mp4", "-f lavfi -i smptebars=s=120x90:r=25:d=1.5 -c:v libx264 -g 10 -pix_fmt yuv420p",
         ""},
        // Encoded landscape, then marked as turned the way phones mark portrait clips.
        {"portrait-clip.mov",
         "-f lavfi -i testsrc2=s=96x64:r=30:d=1.2 -f lavfi -i sine=f=880:r=48000:d=1.2 -c:v libx264 -g 10 "
         "-pix_fmt yuv420p -c:a aac -shortest",
         "-c copy -metadata:s:v:0 rotate=270"},
        {"photo.jpg", "-f lavfi -i testsrc2=s=120x80 -frames:v 1", ""},
        {"logo.png",
         "-f lavfi -i color=s=64x48,format=rgba,geq=r=255:g=128:b=0:a='255*lt(hypot(X-32\\,Y-24)\\,20)' "
         "-frames:v 1",
         ""},
        {"music.m4a", "-f lavfi -i sine=f=330:r=44100:d=3 -c:a aac", ""},
        {"voice.wav", "-f lavfi -i sine=f=550:r=48000:d=0.7 -c:a pcm_s16le", ""},
    };
    return recipes;
}

inline std::filesystem::path makeProjectMediaFolder() {
    std::string key;
    for (const MediumRecipe& recipe : mediumRecipes())
        key += recipe.name + '|' + recipe.arguments + '|' + recipe.afterwards + '\n';
    const std::filesystem::path temporary = std::filesystem::temp_directory_path();
    const std::filesystem::path folder =
        temporary / ("norvo-project-media-" + std::to_string(std::hash<std::string>{}(key)));
    if (std::filesystem::exists(folder)) return folder;

    std::string pattern = (temporary / "norvo-project-media-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
    const std::filesystem::path work = pattern;
    for (const MediumRecipe& recipe : mediumRecipes()) {
        if (recipe.afterwards.empty()) {
            runFfmpeg(recipe.arguments + " " + quoted(work / recipe.name));
            continue;
        }
        const std::filesystem::path first = work / ("first-" + recipe.name);
        runFfmpeg(recipe.arguments + " " + quoted(first));
        runFfmpeg("-i " + quoted(first) + " " + recipe.afterwards + " " + quoted(work / recipe.name));
        std::filesystem::remove(first);
    }
    // Complete folders appear at once; when another process was first, its
    // folder stays and this one goes.
    std::error_code taken;
    std::filesystem::rename(work, folder, taken);
    if (taken) std::filesystem::remove_all(work, taken);
    return folder;
}

} // namespace detail

// The media, probed as the editor probes what it adds.
inline const ProjectMedia& projectMedia() {
    static const ProjectMedia media = [] {
        const std::filesystem::path folder = detail::makeProjectMediaFolder();
        ProjectMedia made;
        const engine::VideoComposer composer;
        for (const detail::MediumRecipe& recipe : detail::mediumRecipes()) {
            const std::string path = (folder / recipe.name).string();
            bool sounds = true;
            double soundLength = 0;
            try {
                soundLength = engine::loadAudio(path).duration;
            } catch (const engine::VideoComposerError&) {
                sounds = false;
            }
            try {
                const engine::MediaInspection inspected = composer.inspect(path);
                ProjectMedium medium{path, inspected.kind, inspected.duration, sounds};
                (inspected.kind == MediaKind::image ? made.images : made.videos).push_back(medium);
                if (sounds) made.sounds.push_back(medium);
            } catch (const engine::VideoComposerError&) {
                made.soundFiles.push_back({path, MediaKind::video, soundLength, true});
            }
        }
        made.sounds.insert(made.sounds.begin(), made.soundFiles.begin(), made.soundFiles.end());
        return made;
    }();
    return media;
}

} // namespace norvo::testing
