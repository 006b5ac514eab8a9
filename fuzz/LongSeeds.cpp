// Writes the long seeds of the long fuzzing run into a folder per target:
// projects with thousands of scenes, a clipboard item of a thousand copied
// scenes with their items, SubRip files with thousands of cues, and timing
// lines with long runs of one character. Everything is written by our own
// writers from fixed pseudo-random values, so the seeds are valid and the
// same every run.
// Usage: LongSeeds <project folder> <clipboard folder> <subrip folder>
#include "core/captions/SRTExporter.h"
#include "core/files/ProjectJson.h"
#include "core/files/TimelineClipboardItemJson.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>

namespace {

using norvo::FramblyProject;

// Gives pseudo-random values from a fixed seed. Each new Values repeats the same sequence, so the
// first scenes of any project built below draw the same values whatever the scene count.
class Values {
public:
    double between(double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(engine_);
    }
    bool chance(double p) { return between(0, 1) < p; }
    // Picks one element with equal chance; N is deduced from the array, so a braced list of
    // choices can be passed.
    template <class E, std::size_t N> E pick(const E (&choices)[N]) {
        return choices[std::uniform_int_distribution<std::size_t>(0, N - 1)(engine_)];
    }

private:
    std::mt19937_64 engine_{20240611};
};

// Every fourth index is an image. The two trims each take up to 30% of the source, leaving at
// least 40% of it.
norvo::Scene scene(Values& v, int index) {
    norvo::Scene s;
    s.path = "/home/user/Videos/clip-" + std::to_string(index) + (index % 4 == 0 ? ".jpg" : ".mov");
    s.kind = index % 4 == 0 ? norvo::MediaKind::image : norvo::MediaKind::video;
    s.sourceDuration = v.between(1, 30);
    s.trimStart = v.between(0, 0.3) * s.sourceDuration;
    s.trimEnd = v.between(0, 0.3) * s.sourceDuration;
    s.imageDuration = v.between(0.5, 6);
    s.transition =
        v.pick({norvo::TransitionKind::cut, norvo::TransitionKind::dissolve, norvo::TransitionKind::fadeBlack,
                norvo::TransitionKind::pushLeft, norvo::TransitionKind::wipe});
    s.transitionDuration = v.between(0.1, 1);
    s.fit = v.chance(0.5) ? norvo::FitMode::fit : norvo::FitMode::fill;
    s.scale = v.between(0.5, 2);
    s.offsetX = v.between(-0.5, 0.5);
    // Rotation steps by one degree per index and wraps at 360.
    s.rotation = index % 360;
    s.cropX = v.between(0, 0.2);
    // The crop width reaches exactly to the right edge.
    s.cropWidth = 1 - s.cropX;
    s.adjustments.exposure = v.between(-1, 1);
    s.volume = v.between(0, 1.5);
    s.playbackRate = v.pick({0.5, 1.0, 1.5, 2.0});
    // Every seventh scene is marked HDR; the rest leave it unset rather than false.
    s.isHDR = index % 7 == 0 ? std::optional<bool>(true) : std::nullopt;
    // Every tenth scene gets keyframes at its start, middle and end.
    if (index % 10 == 0)
        for (double progress : {0.0, 0.5, 1.0}) {
            norvo::TransformKeyframe k;
            k.progress = progress;
            k.scale = v.between(0.5, 2);
            k.x = v.between(-1, 1);
            s.transformKeyframes.push_back(k);
        }
    return s;
}

// Scenes are drawn first. Then each scene gets a text at 2 s steps lasting 1.5 s, every tenth an
// audio clip and every twentieth an overlay, each linked to its scene by id.
FramblyProject project(int sceneCount) {
    Values v;
    FramblyProject p;
    p.name = "Long project with " + std::to_string(sceneCount) + " scenes";
    for (int i = 0; i < sceneCount; ++i)
        p.scenes.push_back(scene(v, i));
    double start = 0;
    for (int i = 0; i < sceneCount; ++i) {
        const norvo::Scene& owner = p.scenes[i];
        norvo::TextOverlay text;
        text.linkedSceneID = owner.id;
        text.text = "Caption " + std::to_string(i) + (i % 3 == 0 ? "\nsecond line" : "");
        text.start = start;
        text.duration = 1.5;
        // Every even text is a caption, and the odd ones are plain texts.
        text.isCaption = i % 2 == 0;
        p.texts.push_back(text);
        if (i % 10 == 0) {
            norvo::AudioClip clip;
            clip.linkedSceneID = owner.id;
            clip.path = "/home/user/Music/effect-" + std::to_string(i) + ".wav";
            clip.sourceDuration = 4;
            clip.start = start;
            p.audioClips.push_back(clip);
        }
        if (i % 20 == 0) {
            norvo::VisualOverlay overlay;
            overlay.linkedSceneID = owner.id;
            // Overlay scenes draw from the same engine as the loop goes on, so their values depend
            // on where in the loop they fall.
            overlay.scene = scene(v, i + 1);
            overlay.start = start;
            // The duration is capped at one second, or at the overlay scene's duration if that is
            // shorter.
            overlay.duration = std::min(1.0, overlay.scene.duration());
            p.overlays.push_back(overlay);
        }
        start += 2;
        // Adds a beat half a second before the next step: after the first scene, start is 2, so
        // the marker is 1.5, where that scene's text ends.
        p.beatMarkers.push_back(start - 0.5);
    }
    p.music = norvo::MusicTrack{};
    p.music->path = "/home/user/Music/bed.m4a";
    p.music->sourceDuration = 180;
    return p;
}

// The group is built from a fresh project with the ids of all its scenes selected.
norvo::SceneClipboardGroup clipboardGroup(int sceneCount) {
    const FramblyProject p = project(sceneCount);
    std::set<norvo::Uuid> all;
    for (const auto& s : p.scenes)
        all.insert(s.id);
    return norvo::SceneClipboardGroup(p, all);
}

std::string subRip(int cueCount) {
    std::vector<norvo::TextOverlay> captions;
    for (int i = 0; i < cueCount; ++i) {
        norvo::TextOverlay c;
        c.text = "Cue " + std::to_string(i) + (i % 2 == 0 ? "\nwith a second line" : "");
        // Cues start 2.25 s apart and last 1.75 s, leaving 0.5 s between them; even cues have two
        // lines.
        c.start = i * 2.25;
        c.duration = 1.75;
        c.isCaption = true;
        captions.push_back(c);
    }
    // Only the written text is kept.
    return norvo::SRTExporter::string(captions).text;
}

// A cue whose timing line holds `count` copies of `unit` where the reader
// once recursed once per character.
std::string longTimingLine(const std::string& unit, std::size_t count) {
    std::string run;
    run.reserve(unit.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        run += unit;
    // With unit + and count 3 the line reads 00:00:01,000 --> +++00:00:02,000, followed by one
    // line of text.
    return "1\n00:00:01,000 --> " + run + "00:00:02,000\nText\n";
}

// Written under a temporary name and renamed, so that a fuzzer started
// meanwhile never reads half a seed.
void write(const std::string& folder, const std::string& name, const std::string& text) {
    const std::string path = folder + "/" + name;
    const std::string temporary = folder + "/.writing-" + name;
    std::ofstream file(temporary, std::ios::binary);
    file << text;
    file.close();
    // The stream state after close also covers a failed open or write. On any failure the program
    // stops, so later seeds are not written and the temporary file may remain.
    if (!file || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::fprintf(stderr, "could not write %s\n", path.c_str());
        std::exit(1);
    }
}

} // namespace

int main(int argc, char** argv) {
    // Exactly three folders are needed; otherwise the program exits with status 2.
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <project folder> <clipboard folder> <subrip folder>\n", argv[0]);
        return 2;
    }
    // The first folder gets two projects, one in recovery form and one in saved form; the second
    // gets the clipboard item; the third gets the SubRip seeds.
    write(argv[1], "long-2000-scenes.norvoframbly", norvo::recoveryFileText(project(2000)));
    write(argv[1], "long-400-scenes-pretty.norvoframbly", norvo::projectFileText(project(400)));
    write(argv[2], "long-1000-scenes.json", norvo::timelineItemText(clipboardGroup(1000)));
    write(argv[3], "long-5000-cues.srt", subRip(5000));
    write(argv[3], "long-300000-plus-signs.srt", longTimingLine("+", 300'000));
    write(argv[3], "long-300000-minus-signs.srt", longTimingLine("-", 300'000));
    write(argv[3], "long-100000-colons.srt", longTimingLine(":", 100'000));
    return 0;
}
