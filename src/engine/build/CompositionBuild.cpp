/*
 * Builds a timed composition, its layering and its audio mix from a render plan. A Build object
 * holds the state of one call, and run fixes the order of work. start validates the project, fixes
 * the render size, the drawn scenes, the placements and the shared audio tracks, and learns the
 * media files ahead. Each scene then adds its video track, its layer schedule, its transitions and
 * its sound. Overlays are clipped to the project length. finish adds detached clips and music,
 * joins all layers into one instruction and moves the accumulated state into the result.
 */
#include "engine/build/CompositionBuild.h"

#include "core/project/ProjectError.h"
#include "core/project/Timeline.h"
#include "engine/build/AudioChains.h"
#include "engine/build/BuildFiles.h"
#include "engine/build/ClipAudioEnvelope.h"
#include "engine/build/DetachedAudio.h"
#include "engine/build/DrawnScene.h"
#include "engine/build/LayerTransforms.h"
#include "engine/build/MusicBed.h"
#include "engine/build/RenderSize.h"
#include "engine/errors/VideoComposerError.h"
#include "media/composition/FrameGrid.h"
#include "media/jobs/Cancellation.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <stdexcept>

namespace norvo::engine {

namespace fs = std::filesystem;
using media::CompositionTrack;
using media::LayerInstruction;
using media::MediaTime;
using media::MediaTimeRange;

namespace {

// Uses the same seconds-to-ticks conversion as the layer schedules, so track ranges and layer
// keyframes agree on every boundary.
MediaTime mediaTime(double seconds) {
    return layerTime(seconds);
}

// A span of the timeline on the 1/600 s grid: from its rounded start to its
// rounded end, so that spans meeting in seconds meet on the grid too and the
// last scene ends exactly at the project's rounded length.
MediaTimeRange gridSpan(double start, double end) {
    const MediaTime from = mediaTime(start);
    // The duration is the difference of two rounded ends, not a rounded length, which is what lets
    // adjacent spans share their boundary tick.
    return {from, mediaTime(end) - from};
}

// The span of a scene or of its sound. A scene lasts at least the shortest
// source range, so its span is empty only where seconds no longer tell such
// lengths apart (starts beyond about 5 × 10^14 s): a project file from outside.
MediaTimeRange sceneSpan(double start, double end) {
    const MediaTimeRange span = gridSpan(start, end);
    if (span.duration <= MediaTime::zero()) throw ProjectException(ProjectError::invalidDuration);
    return span;
}

void createFolder(const fs::path& folder) {
    fs::create_directories(folder);
}

// A plan names one picture for each scene and each overlay of its project.
void checkPlan(const RenderPlan& plan) {
    // Later steps index plan.scenes and plan.overlays in step with the project's lists, so a size
    // mismatch is rejected before any lookup.
    if (plan.scenes.size() != plan.project.scenes.size() ||
        plan.overlays.size() != plan.project.overlays.size())
        throw std::invalid_argument("A render plan must name a picture for each scene and overlay.");
}

// One build call's working state, from validation to the finished result.
class Build {
public:
    // The plan, its project and the media source are held by reference and must outlive the Build.
    Build(const RenderPlan& plan, fs::path temporaryDirectory, std::optional<fs::path> stillCacheDirectory,
          std::stop_token stop, const BuildMedia& media)
        : plan_(plan), project_(plan.project), temporaryDirectory_(std::move(temporaryDirectory)),
          stillCacheDirectory_(std::move(stillCacheDirectory)), stop_(std::move(stop)), media_(media) {}

    BuiltVideo run() {
        start();
        for (std::size_t i = 0; i < project_.scenes.size(); ++i)
            addScene(i);
        // Taken from the project rather than from the tracks, and set before overlays because
        // addOverlay clips each overlay to it.
        total_ = mediaTime(Timeline::duration(project_));
        for (std::size_t k = 0; k < project_.overlays.size(); ++k)
            addOverlay(drawnOverlay(project_.overlays[k], plan_.overlays[k]));
        return finish();
    }

private:
    void start() {
        // Cancellation is checked before any validation, folder creation or file reading.
        media::throwIfCancelled(stop_);
        Timeline::validate(project_);
        // The scale is checked before renderSize uses it.
        if (!isValidRenderScale(plan_.renderScale))
            throw VideoComposerError::exportFailed("Invalid render resolution.");
        checkPlan(plan_);
        render_ = renderSize(project_.canvas, plan_.renderPreset, plan_.renderScale);
        drawn_.reserve(project_.scenes.size());
        for (std::size_t i = 0; i < project_.scenes.size(); ++i)
            drawn_.push_back(drawnScene(project_.scenes[i], plan_.scenes[i]));
        placements_ = Timeline::placements(project_.scenes);
        // Two shared tracks hold the sounds of scenes outside any chain, alternating by index
        // parity. Adjacent scenes, which can overlap during a transition, therefore never share a
        // track.
        trackA_ = &composition_.addTrack(media::MediaType::audio);
        trackB_ = &composition_.addTrack(media::MediaType::audio);
        parametersA_ = media::AudioMixInputParameters::forTrack(trackA_->trackID());
        parametersB_ = media::AudioMixInputParameters::forTrack(trackB_->trackID());
        // Each chain covers the scenes [lower, upper). It is keyed by its first scene, which adds
        // the chain's sound, and every member goes into chained_ so that later members add no
        // sound of their own.
        for (const SceneIndexRange& chain :
             contiguousAudioChains(project_.scenes, placements_, frameDuration_)) {
            chains_.emplace(chain.lower, chain);
            for (std::size_t k = chain.lower; k < chain.upper; ++k)
                chained_.insert(k);
        }
        // The scratch folder must exist before any still movie is written into it.
        createFolder(temporaryDirectory_);
        // Runs only after validation, so a rejected project opens no files.
        prefetchMedia();
    }

    // The video files and sounds the build will ask about, learnt ahead all
    // at once rather than one scene after another. What is missing or refused
    // is left for the build's own questions.
    void prefetchMedia() {
        const BuildFiles files = buildFiles(plan_);
        media_.prefetch(files.videos, files.sounds, stop_);
    }

    // --- Scenes -----------------------------------------------------------

    // The picture is drawn as the plan says; the placement comes from the
    // project's own scenes.
    void addScene(std::size_t i) {
        media::throwIfCancelled(stop_);
        const Scene& scene = drawn_[i];
        const ScenePlacement& placement = placements_[i];
        // Checked first so that a missing file reports missingFile rather than failing inside the
        // probe.
        if (!media_.exists(scene.path)) throw VideoComposerError::missingFile(scene.path);
        const auto [start, duration] = sceneSpan(placement.start, placement.end());
        const bool photo = scene.kind == MediaKind::image;

        // A photo is replaced by its still movie, and that movie is what gets probed and inserted.
        const fs::path media = photo ? stillMovie(scene, placement) : fs::path(scene.path);
        const VideoSource source = media_.video(media, stop_);

        CompositionTrack& track = composition_.addTrack(media::MediaType::video);
        videoTracks_.push_back(&track);
        LayerInstruction& layer = sceneLayers_.emplace_back(LayerInstruction::forTrack(track.trackID()));
        // Each layer starts hidden at time zero; applyOpacity below schedules when it shows.
        layer.opacity.set(0.0f, MediaTime::zero());

        if (photo) {
            // Without a cache the still movie lasts at most 1 s, so it is stretched over the
            // scene's span. For a 3 s scene, 600 ticks of movie are scaled to 1800.
            const MediaTime length = std::min(duration, mediaTime(source.duration));
            track.insertTimeRange({MediaTime::zero(), length}, source.track, start);
            if (length != duration) track.scaleTimeRange({start, length}, duration);
        } else {
            // The trimmed source window is inserted and then scaled to the placement's span when
            // the lengths differ. For example, 2400 ticks of source scaled into a 1200-tick span
            // play twice as fast.
            const MediaTime length = mediaTime(scene.timing().length());
            track.insertTimeRange({mediaTime(scene.trimStart), length}, source.track, start);
            if (length != duration) track.scaleTimeRange({start, length}, duration);
        }
        const LayerTransformer transformer(scene, source.geometry, render_);
        // This is the share of the scene spent in its incoming transition, capped at 1. An overlap
        // of 0.5 s on a 2 s placement gives 0.25.
        const double fraction = std::min(placement.overlap / placement.duration, 1.0);
        // Only moving transitions pass that share to the transform schedule.
        const bool moving = placement.overlap > 0 && isMovingTransition(scene.transition);
        applySceneTransformSchedule(layer, transformer, placement,
                                    moving ? std::optional(fraction) : std::nullopt);
        // Where this scene's picture ends up is stored so that the next scene's transition can
        // start from it.
        endTransforms_.push_back(transformer.at(1));
        endSources_.push_back(transformer.visibleSource());

        // A background blur is only recorded for fitted videos, over the scene's whole placement.
        if (!photo && scene.fit == FitMode::fit && scene.backgroundTreatment == BackgroundTreatment::blur)
            blurRegions_.push_back({placement.start, placement.start + placement.duration,
                                    foregroundRect(source.geometry, render_, scene), scene.backgroundBlur,
                                    scene.backgroundDim});

        applyOpacity(layer, scene, placement, scene.transition);
        if (placement.overlap > 0 && i > 0) {
            // The outgoing layer is animated only when the previous scene has no keyframes of its
            // own. Otherwise null is passed, so its layer keeps its own schedule.
            const bool previousFollows = drawn_[i - 1].transformKeyframes.empty();
            LayerInstruction* outgoing = previousFollows ? &sceneLayers_[i - 1] : nullptr;
            applyMotionTransition(scene.transition, layer, outgoing, transformer.at(fraction),
                                  endTransforms_[i - 1], transformer.visibleSource(), endSources_[i - 1],
                                  start, placement.overlap, render_);
            if (scene.transition == TransitionKind::fadeBlack && previousFollows)
                applyFadeToBlackOutgoing(sceneLayers_[i - 1], placement.start, placement.overlap);
        }
        // The sound is added after the picture, so an absent sound leaves the video track in
        // place.
        addSceneSound(i);
    }

    // A photo's still movie: from the still cache when one is given (written
    // there once), otherwise a fresh movie in the scratch folder.
    fs::path stillMovie(const Scene& scene, const ScenePlacement& placement) {
        return media_.sceneStill(
            scene,
            photoStill(project_, render_, placement.duration, stillCacheDirectory_, temporaryDirectory_),
            stop_);
    }

    void addSceneSound(std::size_t i) {
        const Scene& scene = project_.scenes[i];
        // The first scene of a chain adds the sound for the whole chain. Other members are skipped
        // through chained_. A single sound is added only for an unmuted video scene with volume
        // above zero.
        if (auto chain = chains_.find(i); chain != chains_.end()) {
            addChainSound(chain->second);
        } else if (!chained_.contains(i) && scene.kind == MediaKind::video && !scene.muted &&
                   scene.volume > 0) {
            addSingleSound(i);
        }
    }

    void addChainSound(const SceneIndexRange& chain) {
        const std::size_t first = chain.lower, last = chain.upper - 1;
        const SourceWindow firstSource = project_.scenes[first].window();
        const SourceWindow lastSource = project_.scenes[last].window();
        // A source without an audio stream adds no track, and the chain stays silent.
        const std::optional<LoadedAudio> sound = media_.sound(firstSource.path, stop_);
        if (!sound) return;
        CompositionTrack& track = composition_.addTrack(media::MediaType::audio);
        const ScenePlacement& placement = placements_[first];
        const auto [start, chainDuration] = sceneSpan(placement.start, placements_[last].end());
        // The chain plays its source continuously from the first scene's trim to the last scene's
        // end. A trim of 2 s and an end at 10 s give 8 s of source in one insert.
        const MediaTime sourceLength = mediaTime(lastSource.end() - firstSource.trimStart);
        const double chainSeconds = placements_[last].end() - placement.start;
        track.insertTimeRange({mediaTime(firstSource.trimStart), sourceLength}, sound->track, start);
        if (sourceLength != chainDuration) track.scaleTimeRange({start, sourceLength}, chainDuration);

        media::AudioMixInputParameters parameters = media::AudioMixInputParameters::forTrack(track.trackID());
        parameters.keepsPitch = true;
        // The envelope spans the whole chain, with the first scene's volume and fade-in, the last
        // scene's fade-out and no overlaps. Joints inside the chain therefore get no crossfade.
        Scene envelopeScene = project_.scenes[first];
        envelopeScene.audioFadeOut = project_.scenes[last].audioFadeOut;
        const ScenePlacement envelopePlacement{envelopeScene.id, placement.start, chainSeconds, 0};
        applyClipAudioEnvelope(parameters, envelopeScene, envelopePlacement, 0);
        audioParameters_.push_back(std::move(parameters));
        // Ducking ranges stay per member, so only members that duck the music lower it.
        for (std::size_t k = first; k <= last; ++k)
            if (project_.scenes[k].ducksMusic)
                dialogueRanges_.push_back(
                    {placements_[k].start, placements_[k].start + placements_[k].duration});
    }

    void addSingleSound(std::size_t i) {
        const Scene& scene = project_.scenes[i];
        const ScenePlacement& placement = placements_[i];
        const SourceWindow source = scene.window();
        const std::optional<LoadedAudio> sound = media_.sound(source.path, stop_);
        if (!sound) return;
        // The track is chosen by the same parity as its parameters below, so each envelope lands
        // on the track it belongs to.
        CompositionTrack& track = i % 2 == 0 ? *trackA_ : *trackB_;
        const auto [start, duration] = sceneSpan(placement.start, placement.end());
        const MediaTime length = mediaTime(source.length());
        track.insertTimeRange({mediaTime(source.trimStart), length}, sound->track, start);
        if (length != duration) track.scaleTimeRange({start, length}, duration);
        if (scene.ducksMusic)
            dialogueRanges_.push_back({placement.start, placement.start + placement.duration});
        media::AudioMixInputParameters& parameters = i % 2 == 0 ? parametersA_ : parametersB_;
        parameters.keepsPitch = true;
        // The next scene's overlap is this scene's outgoing crossfade; the last scene has none.
        const double outgoingOverlap = i + 1 < placements_.size() ? placements_[i + 1].overlap : 0;
        applyClipAudioEnvelope(parameters, scene, placement, outgoingOverlap);
    }

    // --- Overlays ----------------------------------------------------------

    void addOverlay(const VisualOverlay& overlay) {
        // Overlays that start at or after the end, or last 0.05 s or less, add nothing and cost no
        // file access.
        const double totalSeconds = total_.seconds();
        if (!overlayShows(overlay, totalSeconds)) return;
        media::throwIfCancelled(stop_);
        const Scene& scene = overlay.scene;
        if (!media_.exists(scene.path)) throw VideoComposerError::missingFile(scene.path);
        const bool photo = scene.kind == MediaKind::image;

        fs::path media = scene.path;
        if (photo) {
            // Overlay stills go to the still cache when one is given, otherwise to the scratch
            // folder, which is created if needed.
            const fs::path folder = stillCacheDirectory_ ? *stillCacheDirectory_ : temporaryDirectory_;
            createFolder(folder);
            media = media_.overlayStill(scene, overlay.duration, project_.frameRate, folder, stop_);
            // Checked again because writing a still can take long.
            media::throwIfCancelled(stop_);
        }
        const VideoSource source = media_.video(media, stop_);
        CompositionTrack& track = composition_.addTrack(media::MediaType::video);

        const double span =
            photo ? overlay.duration : std::min(scene.timing().playedLength(), overlay.duration);
        // Example: an overlay at 8 s lasting 5 s in a 10 s project, from a video with 3 s of
        // played length, gives a span of 3 and a visible length of min(2, 3) = 2.
        const double visible = std::min(totalSeconds - overlay.start, span);
        const auto [start, duration] = gridSpan(overlay.start, overlay.start + visible);
        // For a video, the source length is the visible time multiplied by the playback rate: 2 s
        // at rate 2 reads 4 s of source.
        const MediaTime length =
            photo ? std::min(mediaTime(source.duration), duration) : mediaTime(scene.playbackRate * visible);
        track.insertTimeRange({photo ? MediaTime::zero() : mediaTime(scene.trimStart), length}, source.track,
                              start);
        if (length != duration) track.scaleTimeRange({start, length}, duration);

        LayerInstruction layer = LayerInstruction::forTrack(track.trackID());
        applyOverlaySchedule(layer, LayerTransformer(scene, source.geometry, render_), overlay.start,
                             visible);
        // Inserting at the front leaves the overlays in reverse project order, which is the order
        // finish copies them in.
        overlayLayers_.insert(overlayLayers_.begin(), std::move(layer));
    }

    // --- Finishing ---------------------------------------------------------

    BuiltVideo finish() {
        // Each shared track's parameters join the mix only if some scene sound landed on that
        // track.
        if (!trackA_->segments().empty()) audioParameters_.push_back(parametersA_);
        if (!trackB_->segments().empty()) audioParameters_.push_back(parametersB_);
        // audio throws for a clip without sound. A clip that returns a range adds it to the
        // ducking ranges.
        for (const AudioClip& clip : project_.audioClips)
            if (auto range = addDetachedAudio(clip, media_.audio(clip.path, stop_), composition_, total_,
                                              audioParameters_))
                dialogueRanges_.push_back(*range);
        // Music comes last, so its ducking sees every dialogue range from scenes and clips.
        if (project_.music)
            addMusic(*project_.music, media_.audio(project_.music->path, stop_), composition_, total_,
                     dialogueRanges_, audioParameters_);

        media::VideoCompositionInstruction instruction;
        instruction.timeRange = {MediaTime::zero(), total_};
        instruction.backgroundColor = project_.background;
        instruction.layerInstructions = overlayLayers_;
        // Scene layers follow the overlays in reverse scene order, so the last scene comes first
        // among them.
        instruction.layerInstructions.insert(instruction.layerInstructions.end(), sceneLayers_.rbegin(),
                                             sceneLayers_.rend());

        BuiltVideo built;
        built.videoComposition.renderSize = render_;
        built.videoComposition.frameDuration = frameDuration_;
        built.videoComposition.instructions = {std::move(instruction)};
        built.audioMix.inputParameters = std::move(audioParameters_);

        // Tracks that received no segment are removed before the composition is moved out.
        for (const CompositionTrack* track : videoTracks_)
            if (track->segments().empty()) composition_.removeTrack(track->trackID());
        for (CompositionTrack* track : {trackA_, trackB_})
            if (track->segments().empty()) composition_.removeTrack(track->trackID());

        built.composition = std::move(composition_);
        built.duration = total_;
        built.canvas = project_.canvas;
        built.exportPreset = plan_.renderPreset;
        built.texts = project_.texts;
        built.sceneLooks.reserve(project_.scenes.size());
        for (const Scene& scene : drawn_)
            built.sceneLooks.push_back({scene.kind, scene.adjustments});
        built.placements = std::move(placements_);
        built.blurRegions = std::move(blurRegions_);
        built.pendingMovies = plan_.pending;
        return built;
    }

    const RenderPlan& plan_;
    const FramblyProject& project_;
    // Initialised from project_, which is declared above and so is already bound.
    const MediaTime frameDuration_ = media::FrameGrid::frameDurationAt(rawValue(project_.frameRate));
    fs::path temporaryDirectory_;
    std::optional<fs::path> stillCacheDirectory_;
    std::stop_token stop_;
    const BuildMedia& media_;

    media::PixelSize render_;
    std::vector<Scene> drawn_; // one per scene: the scene whose picture its layer draws
    std::vector<ScenePlacement> placements_;
    media::Composition composition_;
    // These point into composition_; finish reads them before composition_ is moved into the
    // result.
    CompositionTrack* trackA_ = nullptr;
    CompositionTrack* trackB_ = nullptr;
    media::AudioMixInputParameters parametersA_;
    media::AudioMixInputParameters parametersB_;
    // Chains keyed by their first scene index; chained_ holds every index that belongs to any
    // chain.
    std::map<std::size_t, SceneIndexRange> chains_;
    std::set<std::size_t> chained_;
    std::vector<CompositionTrack*> videoTracks_;
    std::vector<LayerInstruction> sceneLayers_;
    std::vector<LayerInstruction> overlayLayers_;
    std::vector<media::AudioMixInputParameters> audioParameters_;
    std::vector<DuckingRange> dialogueRanges_;
    std::vector<BlurRegion> blurRegions_;
    // One per scene added so far, indexed like sceneLayers_, for the next scene's transition.
    std::vector<media::AffineTransform> endTransforms_;
    std::vector<VisibleSource> endSources_;
    // Set in run before any overlay is added.
    MediaTime total_;
};

} // namespace

BuiltVideo buildComposition(const RenderPlan& plan, const fs::path& temporaryDirectory,
                            const std::optional<fs::path>& stillCacheDirectory, std::stop_token stop,
                            const BuildMedia& media) {
    // Each call builds with a fresh Build, so no state carries over between calls.
    try {
        return Build(plan, temporaryDirectory, stillCacheDirectory, std::move(stop), media).run();
    } catch (const media::MediaTimeError&) {
        // Lengths, trims or starts so large that no time on the composition's
        // clock can hold them (beyond about 1.5 × 10^16 s): a project file
        // from outside, not an edit. The user reads the validation message.
        throw ProjectException(ProjectError::invalidDuration);
    }
}

} // namespace norvo::engine
