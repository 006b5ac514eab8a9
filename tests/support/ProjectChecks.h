#pragma once

// What must hold for every valid project the engine builds and exports,
// checked from the built composition and from the written movie. Each check
// returns the problems it found as lines of text, none when all held.

#include "core/project/FramblyProject.h"
#include "core/project/Timeline.h"
#include "engine/build/AudioFileLoading.h"
#include "engine/build/BuiltVideo.h"
#include "engine/build/DrawnScene.h"
#include "engine/build/LayerTransforms.h"
#include "engine/build/RenderPlan.h"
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
    for (auto k = std::max<std::int64_t>(static_cast<std::int64_t>(std::floor(from.seconds() * fps)), 0);;
         ++k) {
        const MediaTime t(k, fps);
        if (t >= to) break;
        if (t >= from) times.push_back(t);
    }
    return times;
}

// The middle of [from, to), exactly.
inline MediaTime middleOf(MediaTime from, MediaTime to) {
    return from + MediaTime((to - from).converted(MediaTime::compositionTimescale).value(),
                            2 * MediaTime::compositionTimescale);
}

inline bool finite(const media::AffineTransform& t) {
    return std::isfinite(t.a) && std::isfinite(t.b) && std::isfinite(t.c) && std::isfinite(t.d) &&
           std::isfinite(t.tx) && std::isfinite(t.ty);
}

// Collects problems, up to a number that is enough to see what went wrong.
class Problems {
public:
    void add(std::string text) {
        if (lines_.size() < 12) lines_.push_back(std::move(text));
    }
    bool full() const { return lines_.size() >= 12; }
    std::vector<std::string> lines() && { return std::move(lines_); }

private:
    std::vector<std::string> lines_;
};

// Each scene's layer over its placement: its track has a picture at every
// frame time, read from within its source, placed by a finite transform with
// a crop that shows something; outside its transitions the layer is not
// hidden where the scene is opaque and its picture's centre lies on the
// canvas (framing offsets move it at most half the canvas).
// `project` holds the scenes as their layers draw them, placed at `placements`.
inline void checkScenes(const FramblyProject& project, const std::vector<ScenePlacement>& placements,
                        const engine::BuiltVideo& built, Problems& problems) {
    const auto& layers = built.videoComposition.instructions.front().layerInstructions;
    const int fps = rawValue(project.frameRate);
    const double width = built.videoComposition.renderSize.width;
    const double height = built.videoComposition.renderSize.height;
    for (std::size_t i = 0; i < project.scenes.size() && !problems.full(); ++i) {
        const Scene& scene = project.scenes[i];
        const ScenePlacement& placement = placements[i];
        const media::LayerInstruction& layer = layers[layers.size() - 1 - i];
        const media::CompositionTrack* track = built.composition.track(layer.trackID);
        const std::string name = "scene " + std::to_string(i);
        if (track == nullptr) {
            problems.add(name + " has no track");
            continue;
        }
        // At quarter turns the crop always lies on the picture; at other
        // angles it may lie wholly in a corner the turned picture leaves empty.
        const bool quarterTurns = scene.kind == MediaKind::image ||
                                  (scene.rotation % 90 == 0 &&
                                   std::ranges::all_of(scene.transformKeyframes, [](const auto& keyframe) {
                                       return keyframe.rotation == 0;
                                   }));
        const MediaTime end = engine::layerTime(placement.end());
        const MediaTime incomingEnd = engine::layerTime(placement.start + placement.overlap);
        const bool followed = i + 1 < placements.size() && placements[i + 1].overlap > 0;
        const MediaTime outgoingStart = followed ? engine::layerTime(placements[i + 1].start) : end;
        for (const MediaTime t : frameTimes(engine::layerTime(placement.start), end, fps)) {
            const media::CompositionSegment* segment = track->segmentAt(t);
            if (segment == nullptr) {
                problems.add(name + " has no picture at " + seconds(t));
                break;
            }
            if (segment->sourceTime(t) < MediaTime::zero())
                problems.add(name + " reads before its source at " + seconds(t));
            const media::AffineTransform transform = layer.transform.valueAt(t);
            if (!finite(transform))
                problems.add(name + " has a transform that is not finite at " + seconds(t));
            const media::CropRectangle crop = layer.crop.valueAt(t);
            if (quarterTurns && !(crop.width > 0 && crop.height > 0))
                problems.add(name + " is cropped to nothing at " + seconds(t));
            if ((placement.overlap > 0 && t <= incomingEnd) || t >= outgoingStart) continue;

            const double progress = (t.seconds() - placement.start) / placement.duration;
            if (scene.visualTransform(progress).opacity > 0.01 && !(layer.opacity.valueAt(t) > 0))
                problems.add(name + " is hidden at " + seconds(t));
            if (quarterTurns && std::isfinite(crop.width) && std::isfinite(crop.height)) {
                const double x = crop.x + crop.width / 2, y = crop.y + crop.height / 2;
                const double cx = transform.a * x + transform.c * y + transform.tx;
                const double cy = transform.b * x + transform.d * y + transform.ty;
                if (!(cx >= -1 && cx <= width + 1 && cy >= -1 && cy <= height + 1))
                    problems.add(name + "'s picture centre lies off the canvas at " + seconds(t));
            }
            if (problems.full()) return;
        }
    }
}

// Every overlay that starts before the end and lasts more than 0.05 s has a
// layer above the scenes whose track has a picture over its visible stretch,
// not hidden where the overlay is opaque.
inline void checkOverlays(const FramblyProject& project, const engine::BuiltVideo& built,
                          Problems& problems) {
    const auto& layers = built.videoComposition.instructions.front().layerInstructions;
    const double total = built.duration.seconds();
    std::vector<const VisualOverlay*> shown;
    for (const VisualOverlay& overlay : project.overlays)
        if (total > overlay.start && overlay.duration > 0.05) shown.push_back(&overlay);
    if (layers.size() != project.scenes.size() + shown.size()) {
        problems.add(std::to_string(layers.size() - project.scenes.size()) + " overlay layers for " +
                     std::to_string(shown.size()) + " overlays shown");
        return;
    }
    for (std::size_t k = 0; k < shown.size(); ++k) {
        const VisualOverlay& overlay = *shown[k];
        const Scene& scene = overlay.scene;
        const double span = scene.kind == MediaKind::image
                                ? overlay.duration
                                : std::min(scene.window().playedLength(), overlay.duration);
        const double visible = std::min(total - overlay.start, span);
        // The last overlay in the project is the top layer.
        const media::LayerInstruction& layer = layers[shown.size() - 1 - k];
        const media::CompositionTrack* track = built.composition.track(layer.trackID);
        const MediaTime from = engine::layerTime(overlay.start);
        const MediaTime to = engine::layerTime(overlay.start + visible);
        const std::string name = "overlay " + std::to_string(k);
        for (const MediaTime t : frameTimes(from, to, rawValue(project.frameRate))) {
            if (track == nullptr || track->segmentAt(t) == nullptr) {
                problems.add(name + " has no picture at " + seconds(t));
                break;
            }
            const double progress = (t.seconds() - overlay.start) / visible;
            if (scene.visualTransform(progress).opacity > 0.01 && !(layer.opacity.valueAt(t) > 0)) {
                problems.add(name + " is hidden at " + seconds(t));
                break;
            }
        }
    }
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

// Every sounding scene, audio clip and music bed is heard over its span (and
// not at gain 0 in its middle when it is audible); nothing is heard when
// nothing sounds; every audio track has one mix entry and sane segments.
inline void checkSound(const FramblyProject& project, const engine::BuiltVideo& built,
                       const ProjectMedia& media, Problems& problems) {
    const MediaTime total = built.duration;
    const int fps = rawValue(project.frameRate);
    bool sounds = false;
    const auto heardOver = [&](const std::string& name, MediaTime from, MediaTime to, bool audible) {
        sounds = true;
        for (const MediaTime t : frameTimes(from, to, fps))
            if (!heardAt(built, t).covered) {
                problems.add(name + " is not heard at " + seconds(t));
                return;
            }
        if (audible && !(heardAt(built, middleOf(from, to)).gain > 0))
            problems.add(name + " is silent in its middle");
    };

    const std::vector<ScenePlacement> placements = Timeline::placements(project.scenes);
    for (std::size_t i = 0; i < project.scenes.size(); ++i) {
        const Scene& scene = project.scenes[i];
        if (scene.kind == MediaKind::video && !scene.muted && scene.volume > 0 && hasSound(media, scene.path))
            heardOver("the sound of scene " + std::to_string(i), engine::layerTime(placements[i].start),
                      engine::layerTime(placements[i].end()), true);
    }
    for (std::size_t i = 0; i < project.audioClips.size(); ++i) {
        const AudioClip& clip = project.audioClips[i];
        const MediaTime at = engine::layerTime(std::min(total.seconds(), std::max(clip.start, 0.0)));
        const MediaTime end = std::min(total, at + engine::layerTime(clip.duration()));
        if ((end - at).seconds() > 0.001)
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

    const auto tracks = built.composition.tracks(media::MediaType::audio);
    if (sounds == tracks.empty()) problems.add(sounds ? "nothing is heard" : "silence has an audio track");
    for (const media::CompositionTrack* track : tracks) {
        const std::string name = "audio track " + std::to_string(track->trackID());
        const auto entries = std::ranges::count_if(
            built.audioMix.inputParameters, [&](const auto& mix) { return mix.trackID == track->trackID(); });
        if (entries != 1) problems.add(name + " has " + std::to_string(entries) + " mix entries");
        for (const media::CompositionSegment& segment : track->segments())
            if (segment.source.duration <= MediaTime::zero() ||
                segment.destination.duration <= MediaTime::zero() || segment.destination.end() > total)
                problems.add(name + " has a segment that is empty or runs past the end");
    }
}

} // namespace detail

// The composition of a built plan: it lasts the project's length on the
// 1/600 s grid, shows every scene as drawn over its placement and every
// overlay as drawn over its visible stretch, and sounds wherever something
// sounds.
inline std::vector<std::string> compositionProblems(const engine::RenderPlan& plan,
                                                    const engine::BuiltVideo& built,
                                                    const ProjectMedia& media) {
    using detail::seconds;
    const FramblyProject& project = plan.project;
    FramblyProject drawn = project;
    for (std::size_t i = 0; i < drawn.scenes.size(); ++i)
        drawn.scenes[i] = engine::drawnScene(project.scenes[i], plan.scenes.at(i));
    for (std::size_t k = 0; k < drawn.overlays.size(); ++k)
        drawn.overlays[k] = engine::drawnOverlay(project.overlays[k], plan.overlays.at(k));
    detail::Problems problems;
    const media::MediaTime total = engine::layerTime(Timeline::duration(project));
    if (built.duration != total)
        problems.add("built duration " + seconds(built.duration) + ", project " + seconds(total));
    if (built.composition.duration() > total)
        problems.add("the composition runs to " + seconds(built.composition.duration()) + ", past " +
                     seconds(total));
    const auto& instructions = built.videoComposition.instructions;
    if (instructions.size() != 1 || instructions.front().timeRange != media::MediaTimeRange{{}, total} ||
        instructions.front().layerInstructions.size() < project.scenes.size()) {
        problems.add("not one instruction over the project with a layer per scene");
        return std::move(problems).lines();
    }
    detail::checkScenes(drawn, Timeline::placements(project.scenes), built, problems);
    detail::checkOverlays(drawn, built, problems);
    detail::checkSound(project, built, media, problems);
    return std::move(problems).lines();
}

// The composition of a project built as it is.
inline std::vector<std::string> compositionProblems(const FramblyProject& project,
                                                    const engine::BuiltVideo& built,
                                                    const ProjectMedia& media) {
    return compositionProblems(engine::RenderPlan::asIs(project), built, media);
}

// The exported movie of a project built into `built`: one frame per frame
// time before the end, lasting the project, with a sound stream of that
// length exactly when the composition has sound.
inline std::vector<std::string> movieProblems(const FramblyProject& project, const engine::BuiltVideo& built,
                                              const std::filesystem::path& movie) {
    std::vector<std::string> problems;
    const nlohmann::json probe = probeMovie(movie);
    const int fps = rawValue(project.frameRate);
    const double total = built.duration.seconds();
    const std::int64_t frames = static_cast<std::int64_t>(detail::frameTimes({}, built.duration, fps).size());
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
