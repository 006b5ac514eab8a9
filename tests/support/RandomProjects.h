/*
 * RandomProjectMaker builds one project from a seeded Choices stream in a fixed order. It sets the
 * canvas, export preset, frame rate and background first, then adds scenes, an optional detached
 * sound, overlays, texts, audio clips and music. Each scene, overlay, text and audio clip is
 * appended and checked with Timeline::validate, and removed if the project fails; a scene first
 * gets one retry at rate 1. Later items are sized from the duration of the project as it stands,
 * which is why scenes come first. Every value comes from one engine stream, so adding, removing or
 * reordering any draw changes every project made after it.
 */
#pragma once

// Random projects that pass validation, made the way editing makes them:
// scenes trimmed down to the shortest windows, split clips joined again by
// transitions, every transition kind and length, rates from 0.5 to 2, photo
// motion and keyframes, crops, turns, flips, fit and fill over blurred
// backgrounds, overlays up to the project's end, text blocks, audio clips
// (some detached from their scene) and a music bed that loops and ducks.
// A seed gives the same project on every machine.

#include "core/project/FramblyProject.h"
#include "core/project/ProjectError.h"
#include "core/project/Timeline.h"
#include "support/ProjectMedia.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace norvo::testing {

// Choices drawn from a seed: only the engine's raw output is used, which the
// standard fixes, so the same seed gives the same choices everywhere.
class Choices {
public:
    explicit Choices(std::uint64_t seed) : engine_(seed) {}

    // Keeps the top 53 bits of one 64-bit draw and scales them by 2^-53, so the result is a
    // multiple of 2^-53 strictly below 1.
    double unit() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; } // [0, 1)
    // Never reaches high because unit() is below 1; if low is above high the values fall in (high,
    // low] instead.
    double between(double low, double high) { return low + (high - low) * unit(); }
    bool chance(double probability) { return unit() < probability; }
    std::size_t below(std::size_t count) {
        // Truncation maps [0, 1) onto 0 to count - 1: with count 4, a unit of 0.99 gives 3.96,
        // which truncates to 3.
        return static_cast<std::size_t>(unit() * static_cast<double>(count));
    }
    // A version-4 identifier made of choices, so that projects compare equal.
    Uuid identifier() {
        Uuid::Bytes bytes{};
        // Each byte is the top byte of its own engine draw.
        for (std::uint8_t& byte : bytes)
            byte = static_cast<std::uint8_t>(engine_() >> 56);
        // Sets the version nibble to 4, and on the next line the variant's top two bits to binary
        // 10; every other bit stays random.
        bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
        bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
        return Uuid(bytes);
    }
    // Indexes with below(size), so the range must be non-empty and support operator[].
    template <class Range> auto pick(const Range& values) { return values[below(std::size(values))]; }
    // One of the listed edge values half the time, else uniform in [low, high].
    double edgeOr(std::initializer_list<double> edges, double low, double high) {
        // An initializer_list has no operator[], so it is indexed through std::data; the coin
        // takes one draw, and the edge or the uniform value takes another.
        if (chance(0.5)) return std::data(edges)[below(edges.size())];
        return between(low, high);
    }

private:
    std::mt19937_64 engine_;
};

class RandomProjectMaker {
public:
    // The name and the Choices stream both come from the seed; media_ is held by reference and
    // must outlive the maker.
    RandomProjectMaker(std::uint64_t seed, const ProjectMedia& media)
        : seed_(seed), c_(seed), media_(media) {}

    FramblyProject make() {
        FramblyProject p;
        p.name = "Generated " + std::to_string(seed_);
        p.canvas = c_.pick(allCases<CanvasPreset>());
        p.exportPreset = c_.pick(allCases<ExportPreset>());
        p.frameRate = c_.pick(allFrameRates());
        // 30% of projects get a background colour; 80% of those are opaque and the rest take a
        // random alpha.
        if (c_.chance(0.3)) p.background = {c_.unit(), c_.unit(), c_.unit(), c_.chance(0.8) ? 1 : c_.unit()};

        // 20% of the time there are 1 to 8 scenes, otherwise 1 to 4; the loop runs until that many
        // are kept, since a rejected scene adds nothing.
        const std::size_t sceneCount = 1 + c_.below(c_.chance(0.2) ? 8 : 4);
        while (p.scenes.size() < sceneCount)
            addScene(p);
        // Runs after all scenes exist because it needs their timeline placements.
        if (c_.chance(0.2)) detachSound(p);

        // Half the projects get no overlays and the rest get 1 to 3; each one is sized against the
        // duration measured just before it is drawn.
        const std::size_t overlays = c_.chance(0.5) ? 0 : 1 + c_.below(3);
        for (std::size_t i = 0; i < overlays; ++i)
            keepIfValid(p, p.overlays, overlay(Timeline::duration(p)));
        const std::size_t texts = c_.chance(0.5) ? 0 : 1 + c_.below(3);
        for (std::size_t i = 0; i < texts; ++i)
            keepIfValid(p, p.texts, text(Timeline::duration(p)));
        const std::size_t clips = c_.chance(0.5) ? 0 : 1 + c_.below(3);
        for (std::size_t i = 0; i < clips; ++i)
            keepIfValid(p, p.audioClips, audioClip(Timeline::duration(p)));
        // Music comes last so its start can be drawn at or past the finished project's length.
        if (c_.chance(0.5)) p.music = music(Timeline::duration(p));
        return p;
    }

private:
    // --- Scenes ---------------------------------------------------------------

    void addScene(FramblyProject& p) {
        Scene scene;
        // Continuations and duplicates are made only after a video scene, since they reuse its
        // source and trims.
        const bool follows = !p.scenes.empty() && p.scenes.back().kind == MediaKind::video;
        if (follows && c_.chance(0.25))
            scene = continuation(p.scenes.back());
        else if (follows && c_.chance(0.05))
            scene = duplicate(p.scenes.back());
        else
            scene = newScene();
        // A chain of sound needs the earlier piece not to fade out.
        if (follows && scene.path == p.scenes.back().path && scene.transition != TransitionKind::cut)
            p.scenes.back().audioFadeOut = 0;
        // The scene is kept or dropped by validating the whole project with it appended.
        p.scenes.push_back(scene);
        if (!valid(p)) {
            p.scenes.back().playbackRate = 1; // the shortest windows need a rate the minimum length allows
            // If rate 1 also fails, the scene is dropped and make() draws another.
            if (!valid(p)) p.scenes.pop_back();
        }
    }

    // sound(s) runs after the trims, rate and look are set because it sizes the fades from
    // s.duration().
    Scene newScene() {
        Scene s = c_.chance(0.7) ? videoScene() : photoScene();
        s.id = c_.identifier();
        look(s);
        s.transition = c_.pick(allCases<TransitionKind>());
        s.transitionDuration = transitionLength();
        sound(s);
        return Scene::make(s);
    }

    // A scene of a file as adding it makes one: its path, kind and probed length.
    static Scene sceneOf(const ProjectMedium& medium) {
        Scene s;
        s.path = medium.path;
        s.kind = medium.kind;
        s.sourceDuration = medium.duration;
        return s;
    }

    Scene videoScene() {
        Scene s = sceneOf(c_.pick(media_.videos));
        s.playbackRate = rate();
        // The window is drawn after the rate because one of its short lengths is 0.05 times the
        // rate.
        window(s.sourceDuration, s.playbackRate, s.trimStart, s.trimEnd);
        return s;
    }

    Scene photoScene() {
        Scene s = sceneOf(c_.pick(media_.images));
        // Half the time the duration is one of the edge values, otherwise uniform in [0.25, 4).
        s.imageDuration = c_.edgeOr({0.25, 0.1, 3, 0.3}, 0.25, 4);
        s.photoMotion = c_.pick(allCases<PhotoMotion>());
        s.motionAmount = c_.edgeOr({0.05, 0.5, 0.15}, 0.05, 0.5);
        return s;
    }

    // The next stretch of the same clip, as a split leaves it, entered by a
    // transition: the sound of the two is one continuous stretch.
    Scene continuation(const Scene& previous) {
        Scene s = previous;
        s.id = c_.identifier();
        const double frame = 1.0 / 30;
        // This is where the earlier piece stops in the source: a 10 s source with trimEnd 4 ends
        // at 6.
        const double previousEnd = previous.sourceDuration - previous.trimEnd;
        // The new piece starts exactly there, 0.01 s early or late, or one 30 fps frame later;
        // with previousEnd 6 that gives 6, 5.99, 6.01 or about 6.033, and never a value below 0.
        s.trimStart = std::max(previousEnd + c_.pick(std::array{0.0, 0.0, 0.01, -0.01, frame}), 0.0);
        const double left = s.sourceDuration - s.trimStart;
        // With 4 s left, 60% of the time trimEnd is random in [0, 3.95]; otherwise it is 3.95,
        // which leaves a 0.05 s window. The 0.1 test keeps the upper bound of between above zero.
        s.trimEnd = left > 0.1 && c_.chance(0.6) ? c_.between(0, left - 0.05) : std::max(left - 0.05, 0.0);
        // Sometimes replaces that with a window of exactly 0.05, 0.03 or 0.1 s.
        if (c_.chance(0.2)) s.trimEnd = std::max(left - c_.pick(std::array{0.05, 0.03, 0.1}), 0.0);
        // Cut is not among the choices, so addScene always clears the earlier piece's fade-out
        // before a continuation.
        s.transition =
            c_.pick(std::array{TransitionKind::dissolve, TransitionKind::fadeBlack, TransitionKind::pushLeft,
                               TransitionKind::pushRight, TransitionKind::slideUp, TransitionKind::wipe});
        s.transitionDuration = c_.edgeOr({0.35, 3, 0.01}, 0.01, 1.5);
        // The sound carries straight on from the earlier piece, so it gets no fade-in.
        s.audioFadeIn = 0;
        // Half the time the keyframes copied from the earlier scene are dropped.
        if (c_.chance(0.5)) s.transformKeyframes.clear();
        return Scene::make(s);
    }

    // The same scene again, as duplicating it does.
    Scene duplicate(const Scene& previous) {
        // Keeps every trim, look and sound setting of the earlier scene; only the identifier and
        // the transition are drawn again.
        Scene s = previous;
        s.id = c_.identifier();
        s.transition = c_.pick(allCases<TransitionKind>());
        s.transitionDuration = transitionLength();
        return Scene::make(s);
    }

    // 40% of the time the rate is exactly 1; otherwise half the time it is an edge rate, else
    // uniform in [0.5, 2).
    double rate() { return c_.chance(0.4) ? 1 : c_.edgeOr({0.5, 2, 0.75, 1.5}, 0.5, 2); }

    // Trims of a source: all of it, a random window, the shortest windows the
    // trim handles and splits leave, or a window trimmed past its end.
    void window(double source, double rate, double& trimStart, double& trimEnd) {
        // One draw chooses the case: below 0.35 untrimmed, up to 0.6 a random window, up to 0.8 a
        // listed short length, up to 0.95 a length from 0.01 to 0.05, and otherwise a negative
        // length.
        const double choice = c_.unit();
        if (choice < 0.35) return;
        double length;
        if (choice < 0.6) {
            trimStart = c_.between(0, source * 0.6);
            // Leaves at least 0.1 s of window when the source allows it: with source 10 and
            // trimStart 3, trimEnd falls in [0, 6.9].
            trimEnd = c_.between(0, std::max(source - trimStart - 0.1, 0.0));
            return;
        }
        if (choice < 0.8)
            length = c_.pick(std::array{0.05, 0.1, 0.05 * rate});
        else if (choice < 0.95)
            length = c_.between(0.01, 0.05);
        else
            length = -c_.between(0, 0.1); // trims that overlap
        // With source 10 and length 0.05, trimStart falls in [0, 9.95] and the two trims sum to
        // 9.95, a 0.05 s window. With length -0.04 the trims always sum to 10.04, so they overlap
        // by 0.04.
        trimStart = c_.between(0, std::max(source - std::max(length, 0.0), 0.0));
        trimEnd = std::max(source - trimStart - length, 0.0);
    }

    // 0 and 3 are reachable only as edge values; the uniform case spans [0, 1.5).
    double transitionLength() { return c_.edgeOr({0.35, 0, 0.01, 3, 0.5}, 0, 1.5); }

    // Framing, crop, colour, opacity and keyframes, for scenes and overlays.
    void look(Scene& s) {
        s.fit = c_.chance(0.5) ? FitMode::fit : FitMode::fill;
        s.backgroundTreatment = c_.chance(0.5) ? BackgroundTreatment::blur : BackgroundTreatment::color;
        s.backgroundBlur = c_.edgeOr({0, 1, 0.5}, 0, 1);
        s.backgroundDim = c_.edgeOr({0, 0.8, 0.15}, 0, 0.8);
        if (c_.chance(0.4)) s.scale = c_.edgeOr({0.25, 4, 0.42}, 0.25, 4);
        if (c_.chance(0.4)) {
            s.offsetX = c_.edgeOr({-1, 1}, -1, 1);
            s.offsetY = c_.edgeOr({-1, 1}, -1, 1);
        }
        if (c_.chance(0.4))
            s.rotation = c_.chance(0.7) ? c_.pick(std::array{90, 180, 270}) : static_cast<int>(c_.below(360));
        s.flippedHorizontally = c_.chance(0.15);
        s.flippedVertically = c_.chance(0.15);
        if (c_.chance(0.3)) {
            s.cropPreset = c_.pick(allCases<CropPreset>());
            // Through the edge value the crop origin can reach 0.95, past the uniform range's 0.9.
            s.cropX = c_.edgeOr({0, 0.5, 0.95}, 0, 0.9);
            s.cropY = c_.edgeOr({0, 0.5, 0.95}, 0, 0.9);
            // Width and height are bounded by 1 minus the origin, so the crop ends inside the
            // frame; the edge value 1 - cropX reaches exactly the right border.
            s.cropWidth = c_.edgeOr({0.01, 0.05, 1 - s.cropX}, 0.01, 1 - s.cropX);
            s.cropHeight = c_.edgeOr({0.01, 0.05, 1 - s.cropY}, 0.01, 1 - s.cropY);
        }
        if (c_.chance(0.2)) s.adjustments = adjustments(c_.pick(allCases<ColorPreset>()));
        // Rarely replaces any preset adjustments with nine raw values; the first of them ranges
        // over [-2, 2).
        if (c_.chance(0.05))
            s.adjustments = VisualAdjustments::make({c_.between(-2, 2), c_.between(-1, 1), c_.between(-1, 1),
                                                     c_.between(-1, 1), c_.between(-1, 1), c_.between(-1, 1),
                                                     c_.between(-1, 1), c_.unit(), c_.unit()});
        // Of the 15% of scenes that set an opacity, 30% are fully transparent.
        if (c_.chance(0.15)) s.opacity = c_.chance(0.3) ? 0 : c_.unit();
        if (c_.chance(0.25)) {
            const std::size_t count = 1 + c_.below(4);
            double last = 0;
            for (std::size_t i = 0; i < count; ++i) {
                // Progress values are drawn in no order, and 15% of later keyframes repeat the
                // previous one, so equal progress values occur.
                last = i > 0 && c_.chance(0.15) ? last : c_.edgeOr({0, 1}, 0, 1);
                // Designated initialisers are evaluated in order, so the draws stay in a fixed
                // order; rotations of up to ±400 go past a full turn.
                s.transformKeyframes.push_back(
                    TransformKeyframe::make({.id = c_.identifier(),
                                             .progress = last,
                                             .scale = c_.chance(0.5) ? 1 : c_.between(0.25, 4),
                                             .x = c_.chance(0.5) ? 0 : c_.between(-1, 1),
                                             .y = c_.chance(0.5) ? 0 : c_.between(-1, 1),
                                             .rotation = c_.chance(0.6) ? 0 : c_.between(-400, 400),
                                             .opacity = c_.chance(0.7) ? 1 : c_.unit()}));
            }
        }
    }

    void sound(Scene& s) {
        if (c_.chance(0.25)) s.volume = c_.pick(std::array{0.0, 0.5, 2.5});
        s.muted = c_.chance(0.1);
        s.ducksMusic = c_.chance(0.7);
        // For a 6 s scene half is 3, so each fade is 3, 10 or uniform in [0, 3).
        const double half = s.duration() / 2;
        if (c_.chance(0.3)) s.audioFadeIn = c_.edgeOr({half, 10}, 0, half);
        if (c_.chance(0.3)) s.audioFadeOut = c_.edgeOr({half, 10}, 0, half);
    }

    // A video scene's sound moved to an audio clip at the scene's place; the
    // scene keeps its picture and goes silent.
    void detachSound(FramblyProject& p) {
        // Placements are taken before anything changes, so placements[i].start is scene i's start
        // on the timeline.
        const std::vector<ScenePlacement> placements = Timeline::placements(p.scenes);
        const std::size_t i = c_.below(p.scenes.size());
        Scene& scene = p.scenes[i];
        // Only files listed among media_.sounds count as having sound.
        const bool sounds =
            std::ranges::any_of(media_.sounds, [&](const ProjectMedium& m) { return m.path == scene.path; });
        if (scene.kind != MediaKind::video || !sounds) return;
        AudioClip clip;
        clip.id = c_.identifier();
        clip.sourceSceneID = scene.id;
        clip.path = scene.path;
        clip.sourceDuration = scene.sourceDuration;
        clip.start = placements[i].start;
        clip.trimStart = scene.trimStart;
        clip.trimEnd = scene.trimEnd;
        clip.playbackRate = scene.playbackRate;
        // A scene's volume may be 2.5; the clip's volume is capped at 1.
        clip.volume = std::min(scene.volume, 1.0);
        clip.fadeIn = scene.audioFadeIn;
        clip.fadeOut = scene.audioFadeOut;
        clip.ducksMusic = scene.ducksMusic;
        scene.muted = true;
        keepIfValid(p, p.audioClips, AudioClip::make(clip));
    }

    // --- Items over the scenes -----------------------------------------------

    VisualOverlay overlay(double total) {
        const bool photo = c_.chance(0.5);
        Scene s = photo ? photoScene() : videoScene();
        s.id = c_.identifier();
        if (photo && c_.chance(0.5)) s.path = media_.images.back().path; // the image with transparency
        // Overlays enter with a cut and start framed with fit at 0.42 scale and muted; look(s) may
        // then override the framing.
        s.transition = TransitionKind::cut;
        s.fit = FitMode::fit;
        s.scale = 0.42;
        s.muted = true;
        if (c_.chance(0.6)) look(s);
        // Room the project leaves: an overlay may end up to 1 ms after it.
        const double latest = std::max(total + 0.001 - 0.1, 0.0);
        const double start = c_.edgeOr({0, latest}, 0, latest);
        // Room ends 1e-9 short of total + 0.001: an overlay starting at 4.901 in a 5 s project
        // gets about 0.1 s.
        const double room = total + 0.001 - start - 1e-9;
        const double duration = c_.edgeOr({0.1, room}, 0.1, std::max(room, 0.1));
        return VisualOverlay::make(c_.identifier(), Scene::make(s), start, duration);
    }

    TextOverlay text(double total) {
        static const std::array<const char*, 6> words{
            "Hello",     "Norvo",      "frame by frame",
            "Ünïcode ✓", "Two\nlines", "A longer caption that has to wrap over several lines"};
        TextOverlay t;
        t.id = c_.identifier();
        t.text = c_.pick(words);
        // The start may equal the project's length; make() keeps the text only if the project
        // still validates.
        t.start = c_.edgeOr({0, total, total - 0.1}, 0, total);
        t.duration = c_.edgeOr({0.1, 3}, 0.1, 5);
        t.animation = c_.pick(allCases<TextAnimation>());
        // The style preset is applied before the overrides below, so they win over it.
        t.apply(c_.pick(allCases<TextStylePreset>()));
        if (c_.chance(0.3)) t.rotation = c_.between(-180, 180);
        if (c_.chance(0.2)) t.strokeWidth = c_.between(0, 20);
        if (c_.chance(0.2)) t.fontSize = c_.edgeOr({8, 200}, 8, 200);
        if (c_.chance(0.1)) t.fontName = "No Such Font";
        return TextOverlay::make(t, t.backgroundEnabled);
    }

    AudioClip audioClip(double total) {
        const ProjectMedium& medium = c_.pick(media_.sounds);
        AudioClip a;
        a.id = c_.identifier();
        a.path = medium.path;
        a.sourceDuration = medium.duration;
        // The edge values include just before the end and 0.5 s past it.
        a.start = c_.edgeOr({0, total - 0.05, total + 0.5}, 0, total);
        a.playbackRate = rate();
        window(a.sourceDuration, a.playbackRate, a.trimStart, a.trimEnd);
        if (c_.chance(0.2)) a.volume = c_.edgeOr({0, 0.5}, 0, 1);
        if (c_.chance(0.4)) a.fadeIn = c_.edgeOr({0, 10}, 0, 1);
        if (c_.chance(0.4)) a.fadeOut = c_.edgeOr({0, 10}, 0, 1);
        a.ducksMusic = c_.chance(0.7);
        return AudioClip::make(a);
    }

    MusicTrack music(double total) {
        // 70% of the time the music comes from soundFiles, otherwise from sounds.
        const ProjectMedium& medium = c_.chance(0.7) ? c_.pick(media_.soundFiles) : c_.pick(media_.sounds);
        MusicTrack m;
        m.path = medium.path;
        m.sourceDuration = medium.duration;
        // The edge starts are at the project's end or 1 s past it; uniform starts fall within the
        // project.
        if (c_.chance(0.3)) m.start = c_.edgeOr({total, total + 1}, 0, total);
        // The edge value leaves 0.05 s of the file; trimStart and trimEnd are drawn separately, so
        // together they may exceed the source.
        if (c_.chance(0.3)) m.trimStart = c_.edgeOr({medium.duration - 0.05}, 0, medium.duration);
        if (c_.chance(0.3)) m.trimEnd = c_.between(0, medium.duration);
        if (c_.chance(0.3)) m.volume = c_.edgeOr({0, 1.5}, 0, 1);
        if (c_.chance(0.3)) m.fadeIn = c_.edgeOr({0, 10}, 0, 2);
        if (c_.chance(0.3)) m.fadeOut = c_.edgeOr({0, 10}, 0, 3);
        m.loop = c_.chance(0.7);
        m.duckingEnabled = c_.chance(0.5);
        if (c_.chance(0.5)) m.duckingLevel = c_.edgeOr({0, 1}, 0, 1);
        return MusicTrack::make(m);
    }

    // --- Validity ------------------------------------------------------------

    static bool valid(const FramblyProject& p) {
        // Timeline::validate reports failure by throwing ProjectException; any other exception
        // passes through.
        try {
            Timeline::validate(p);
            return true;
        } catch (const ProjectException&) {
            return false;
        }
    }

    // Validates the whole project with the item appended and pops it again on failure, which
    // leaves the list unchanged.
    template <class Item> static void keepIfValid(FramblyProject& p, std::vector<Item>& list, Item item) {
        list.push_back(std::move(item));
        if (!valid(p)) list.pop_back();
    }

    std::uint64_t seed_;
    Choices c_;
    const ProjectMedia& media_;
};

// The project of one seed; it always passes Timeline::validate.
inline FramblyProject randomProject(std::uint64_t seed, const ProjectMedia& media = projectMedia()) {
    // A fresh maker is built for each call, so the result depends only on the seed and the media.
    return RandomProjectMaker(seed, media).make();
}

} // namespace norvo::testing
