#pragma once

// What must hold for every valid project the engine builds and exports,
// checked from the built composition and from the written movie. Each check
// returns the problems it found as lines of text, none when all held.

#include "core/FramblyProject.h"
#include "core/Timeline.h"
#include "engine/AudioFileLoading.h"
#include "engine/BuiltVideo.h"
#include "engine/LayerTransforms.h"
#include "support/MovieProbe.h"
#include "support/ProjectMedia.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace norvo::testing {

namespace detail {

using media::MediaTime;

inline std::string seconds(MediaTime t) {
    std::ostringstream text;
    text << t.seconds() << " s";
    return text.str();
}

// Frame times k / fps in [from, to).
inline std::vector<MediaTime> frameTimes(MediaTime from, MediaTime to, int fps) {
    std::vector<MediaTime> times;
    const std::int64_t first =
        std::max<std::int64_t>(static_cast<std::int64_t>(std::ceil(from.seconds() * fps - 1e-9)), 0);
    for (std::int64_t k = first;; ++k) {
        const MediaTime t(k, fps);
        if (t < from) continue;
        if (t >= to) break;
        times.push_back(t);
    }
    return times;
}

inline bool finite(const media::AffineTransform& t) {
    return std::isfinite(t.a) && std::isfinite(t.b) && std::isfinite(t.c) && std::isfinite(t.d) &&
           std::isfinite(t.tx) && std::isfinite(t.ty);
}

// Whether any audio track has sound laid at `t`, and the loudest gain there.
struct Heard {
    bool covered = false;
    float gain = 0;
};

inline Heard heardAt(const engine::BuiltVideo& built, MediaTime t) {
    Heard heard;
    for (const media::CompositionTrack* track : built.composition.tracks(media::MediaType::audio)) {
        if (track->segmentAt(t) == nullptr) continue;
        heard.covered = true;
        const media::AudioMixInputParameters* mix = built.audioMix.parametersFor(track->trackID());
        heard.gain = std::max(heard.gain, mix ? mix->volume.valueAt(t) : 1.0f);
    }
    return heard;
}

inline bool hasSound(const ProjectMedia& media, const std::string& path) {
    return std::ranges::any_of(media.sounds, [&](const ProjectMedium& m) { return m.path == path; });
}

} // namespace detail

// The composition of a built project: its length, every scene visible over
// its placement, every overlay shown, and sound wherever something sounds.
inline std::vector<std::string> compositionProblems(const FramblyProject& project,
                                                    const engine::BuiltVideo& built,
                                                    const ProjectMedia& media) {
    using detail::seconds;
    using media::MediaTime;
    std::vector<std::string> problems;
    const auto problem = [&](const std::string& text) { problems.push_back(text); };

    const MediaTime total = engine::layerTime(Timeline::duration(project));
    const int fps = rawValue(project.frameRate);
    if (built.duration != total)
        problem("built duration " + seconds(built.duration) + ", project " + seconds(total));
    if (built.composition.duration() > total)
        problem("the composition runs to " + seconds(built.composition.duration()) + ", past " +
                seconds(total));
    if (built.videoComposition.instructions.size() != 1) {
        problem("not one instruction");
        return problems;
    }
    const media::VideoCompositionInstruction& instruction = built.videoComposition.instructions.front();
    if (instruction.timeRange != media::MediaTimeRange{MediaTime::zero(), total})
        problem("the instruction does not span the project");
    const auto& layers = instruction.layerInstructions;
    if (layers.size() < project.scenes.size()) {
        problem("fewer layers than scenes");
        return problems;
    }

    // Scenes: laid and visible from the start of their placement to its end,
    // apart from where a transition fades, moves or wipes them.
    const std::vector<ScenePlacement> placements = Timeline::placements(project.scenes);
    const double width = built.videoComposition.renderSize.width,
                 height = built.videoComposition.renderSize.height;
    for (std::size_t i = 0; i < project.scenes.size(); ++i) {
        const Scene& scene = project.scenes[i];
        const ScenePlacement& placement = placements[i];
        const media::LayerInstruction& layer = layers[layers.size() - 1 - i];
        const media::CompositionTrack* track = built.composition.track(layer.trackID);
        const std::string name = "scene " + std::to_string(i);
        if (track == nullptr) {
            problem(name + " has no track");
            continue;
        }
        const bool quarterTurns =
            scene.kind == MediaKind::image ||
            (scene.rotation % 90 == 0 &&
             std::ranges::all_of(scene.transformKeyframes,
                                 [](const TransformKeyframe& k) { return k.rotation == 0; }));
        const MediaTime start = engine::layerTime(placement.start);
        const MediaTime end = engine::layerTime(placement.end());
        const MediaTime incomingEnd = engine::layerTime(placement.start + placement.overlap);
        const bool nextOverlaps = i + 1 < placements.size() && placements[i + 1].overlap > 0;
        const MediaTime outgoingStart = nextOverlaps ? engine::layerTime(placements[i + 1].start) : end;
        for (const MediaTime t : detail::frameTimes(start, end, fps)) {
            const media::CompositionSegment* segment = track->segmentAt(t);
            if (segment == nullptr) {
                problem(name + " has no picture at " + seconds(t));
                break;
            }
            if (segment->sourceTime(t) < MediaTime::zero())
                problem(name + " reads before its source at " + seconds(t));
            const media::AffineTransform transform = layer.transform.valueAt(t);
            if (!detail::finite(transform))
                problem(name + " has a transform that is not finite at " + seconds(t));
            // At quarter turns the crop always lies on the picture; at other
            // angles it may lie wholly in a corner the turned picture leaves empty.
            const media::CropRectangle crop = layer.crop.valueAt(t);
            if (quarterTurns && !(crop.width > 0 && crop.height > 0))
                problem(name + " is cropped to nothing at " + seconds(t));
            const bool inTransition = (placement.overlap > 0 && t <= incomingEnd) || t >= outgoingStart;
            if (inTransition) continue;
            const double progress = (t.seconds() - placement.start) / placement.duration;
            if (scene.visualTransform(progress).opacity > 0.01 && !(layer.opacity.valueAt(t) > 0))
                problem(name + " is hidden at " + seconds(t));
            if (quarterTurns && std::isfinite(crop.width) && std::isfinite(crop.height)) {
                const double x = crop.x + crop.width / 2, y = crop.y + crop.height / 2;
                const double cx = transform.a * x + transform.c * y + transform.tx;
                const double cy = transform.b * x + transform.d * y + transform.ty;
                if (!(cx >= -1 && cx <= width + 1 && cy >= -1 && cy <= height + 1))
                    problem(name + "'s picture centre lies off the canvas at " + seconds(t));
            }
            if (problems.size() > 8) return problems;
        }
    }

    // Overlays that show: laid over their visible stretch.
    std::size_t shown = 0;
    for (const VisualOverlay& overlay : project.overlays)
        if (total.seconds() > overlay.start && overlay.duration > 0.05) ++shown;
    if (layers.size() != project.scenes.size() + shown)
        problem(std::to_string(layers.size() - project.scenes.size()) + " overlay layers for " +
                std::to_string(shown) + " overlays shown");

    // Sound: every sounding scene, audio clip and music bed is heard over its span.
    bool sounds = false;
    const auto heardOver = [&](const std::string& name, MediaTime from, MediaTime to, bool audible) {
        sounds = true;
        const std::vector<MediaTime> times = detail::frameTimes(from, to, fps);
        for (const MediaTime t : times)
            if (!detail::heardAt(built, t).covered) {
                problem(name + " is not heard at " + seconds(t));
                return;
            }
        const MediaTime middle = from + MediaTime((to - from).converted(600).value(), 1200);
        if (audible && !(detail::heardAt(built, middle).gain > 0)) problem(name + " is silent in its middle");
    };
    for (std::size_t i = 0; i < project.scenes.size(); ++i) {
        const Scene& scene = project.scenes[i];
        if (scene.kind != MediaKind::video || scene.muted || !(scene.volume > 0) ||
            !detail::hasSound(media, scene.path))
            continue;
        heardOver("the sound of scene " + std::to_string(i), engine::layerTime(placements[i].start),
                  engine::layerTime(placements[i].end()), true);
    }
    for (std::size_t i = 0; i < project.audioClips.size(); ++i) {
        const AudioClip& clip = project.audioClips[i];
        const MediaTime at = engine::layerTime(std::min(total.seconds(), std::max(clip.start, 0.0)));
        const MediaTime end = std::min(total, at + engine::layerTime(clip.duration()));
        if (end - at <= engine::layerTime(0.001)) continue;
        heardOver("audio clip " + std::to_string(i), at, end, clip.volume > 0);
    }
    if (project.music) {
        const MusicTrack& music = *project.music;
        const double file = engine::loadAudio(music.path).duration;
        const MediaTime at = engine::layerTime(std::min(total.seconds(), std::max(music.start, 0.0)));
        const double sourceStart = std::min(file, std::max(music.trimStart, 0.0));
        const MediaTime segment =
            engine::layerTime(std::max(file - sourceStart - std::max(music.trimEnd, 0.0), 0.0));
        if (at < total && segment > MediaTime::zero())
            heardOver("the music", at, music.loop ? total : std::min(total, at + segment), false);
    }
    const auto audioTracks = built.composition.tracks(media::MediaType::audio);
    if (sounds == audioTracks.empty()) problem(sounds ? "nothing is heard" : "silence has an audio track");
    for (const media::CompositionTrack* track : audioTracks) {
        int entries = 0;
        for (const media::AudioMixInputParameters& mix : built.audioMix.inputParameters)
            entries += mix.trackID == track->trackID();
        if (entries != 1)
            problem("audio track " + std::to_string(track->trackID()) + " has " + std::to_string(entries) +
                    " mix entries");
        for (const media::CompositionSegment& segment : track->segments())
            if (segment.source.start < MediaTime::zero() || segment.source.duration <= MediaTime::zero() ||
                segment.destination.duration <= MediaTime::zero())
                problem("audio track " + std::to_string(track->trackID()) +
                        " has an empty or negative segment");
    }
    return problems;
}

// The exported movie: one frame per frame time before the end, lasting the
// project, with a sound stream of that length exactly when the composition
// has sound.
inline std::vector<std::string> movieProblems(const engine::BuiltVideo& built,
                                              const std::filesystem::path& movie) {
    std::vector<std::string> problems;
    const nlohmann::json probe = probeMovie(movie);
    const int fps = rawValue(built.project.frameRate);
    const double total = built.duration.seconds();
    const auto frames = static_cast<std::int64_t>(std::ceil(total * fps - 1e-9));
    const nlohmann::json video = probedStream(probe, "video");
    if (video == nullptr) return {"the movie has no video stream"};
    const std::int64_t written = std::stoll(video.at("nb_read_frames").get<std::string>());
    if (written != frames)
        problems.push_back("the movie has " + std::to_string(written) + " frames, not " +
                           std::to_string(frames));
    const double length = probedNumber(probe.at("format"), "duration");
    if (std::abs(length - total) > 1.0 / fps + 0.001)
        problems.push_back("the movie lasts " + std::to_string(length) + " s, not " + std::to_string(total));
    const nlohmann::json audio = probedStream(probe, "audio");
    const bool sounds = !built.composition.tracks(media::MediaType::audio).empty();
    if ((audio != nullptr) != sounds)
        problems.push_back(sounds ? "the movie has no sound stream"
                                  : "the movie has a sound stream of silence");
    if (audio != nullptr && audio.contains("duration") &&
        std::abs(probedNumber(audio, "duration") - total) > 0.03)
        problems.push_back("the sound lasts " + audio.at("duration").get<std::string>() + " s, not " +
                           std::to_string(total));
    return problems;
}

} // namespace norvo::testing
