/*
 * Checks that the project file and the recovery file both bring back every user-settable number
 * unchanged at the smallest and largest value it allows. sample builds one project with a video
 * scene, a photo scene, a picture overlay, a text block, an audio clip and a music bed. The small
 * pickers return references into that project, and number joins a picker and a member pointer into
 * a setter. fieldRanges pairs each setter with the two ends of its range. The test sets one value
 * on a fresh sample, writes it both ways, reads it back and compares the result with the project
 * it started from.
 */
#include "core/files/ProjectJson.h"
#include "core/project/SourceWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace norvo;

// Every field the editor lets a user set, at the smallest and the largest
// value it allows, comes back unchanged from the project file: no reader
// repair may narrow what an element of that kind may hold.

namespace {

// Every picker below indexes a fixed position (scenes[0] and [1], overlays[0], texts[0],
// audioClips[0]) and dereferences music, so the order and presence of these pushes must stay as
// they are.
FramblyProject sample() {
    FramblyProject p;
    p.name = "Edges";
    Scene clip;
    clip.path = "/media/clip.mp4";
    clip.kind = MediaKind::video;
    // The 20 s clip source is what clipLength in fieldRanges repeats; its trim and fade limits are
    // derived from it.
    clip.sourceDuration = 20;
    p.scenes.push_back(clip);
    Scene photo;
    photo.path = "/media/photo.jpg";
    photo.kind = MediaKind::image;
    photo.imageDuration = 4;
    p.scenes.push_back(photo);

    Scene picture;
    picture.path = "/media/logo.png";
    picture.kind = MediaKind::image;
    p.overlays.push_back(VisualOverlay::make(Uuid::random(), picture, 1, 3));

    TextOverlay text;
    text.text = "Title";
    p.texts.push_back(text);

    AudioClip audio;
    audio.path = "/media/voice.wav";
    // The 27 s source appears again as the literal 27 in the audio trim and fade limits, so the
    // two must change together.
    audio.sourceDuration = 27;
    p.audioClips.push_back(AudioClip::make(audio));

    MusicTrack music;
    music.path = "/media/music.m4a";
    // The 90 s source bounds the music trims at 89, leaving at least 1 s of it.
    music.sourceDuration = 90;
    p.music = MusicTrack::make(music);
    return p;
}

// Returns references so a setter changes the sample in place; none of these pickers checks a size.
Scene& clipOf(FramblyProject& p) {
    return p.scenes[0];
}
Scene& photoOf(FramblyProject& p) {
    return p.scenes[1];
}
Scene& pictureOf(FramblyProject& p) {
    return p.overlays[0].scene;
}
TextOverlay& textOf(FramblyProject& p) {
    return p.texts[0];
}
AudioClip& audioOf(FramblyProject& p) {
    return p.audioClips[0];
}
MusicTrack& musicOf(FramblyProject& p) {
    // Dereferences the optional music bed without a check, so this works only on projects where
    // music has been set, as sample does.
    return *p.music;
}
TransformKeyframe& keyframeOf(FramblyProject& p) {
    // Adds a default keyframe when the clip has none, so each keyframe setter has one to write to.
    Scene& s = clipOf(p);
    if (s.transformKeyframes.empty()) s.transformKeyframes.push_back(TransformKeyframe{});
    return s.transformKeyframes[0];
}

// One row of the test: field labels failures, set writes a value into a project, and smallest and
// largest are the two values that must survive the round trip.
struct FieldRange {
    std::string field;
    std::function<void(FramblyProject&, double)> set;
    double smallest;
    double largest;
};

// A setter for a number field of whatever element `element` picks.
template <typename Element, typename Pick> auto number(Pick pick, double Element::*member) {
    // Captures the picker and member pointer by value, so the setter outlives this call; Element
    // is deduced from the member pointer, so the picker must return a reference to that same type.
    return [pick, member](FramblyProject& p, double value) { pick(p).*member = value; };
}

std::vector<FieldRange> fieldRanges() {
    // A trim limit of clipLength - 0.05 = 19.95 leaves 0.05 s of the 20 s source visible; fade
    // limits are half the source, 10 s.
    const double clipLength = 20; // the sample clip's source, untrimmed
    return {
        // Scenes.
        {"scene imageDuration", number(photoOf, &Scene::imageDuration), Scene::imageDurationLimits.lower,
         Scene::imageDurationLimits.upper},
        {"scene trimStart", number(clipOf, &Scene::trimStart), 0, clipLength - 0.05},
        {"scene trimEnd", number(clipOf, &Scene::trimEnd), 0, clipLength - 0.05},
        {"scene transitionDuration", number(clipOf, &Scene::transitionDuration),
         Scene::transitionDurationLimits.lower, Scene::transitionDurationLimits.upper},
        {"scene backgroundBlur", number(clipOf, &Scene::backgroundBlur), 0, 1},
        {"scene backgroundDim", number(clipOf, &Scene::backgroundDim), 0, 0.8},
        {"scene scale", number(clipOf, &Scene::scale), Scene::scaleLimits.lower, Scene::scaleLimits.upper},
        {"scene offsetX", number(clipOf, &Scene::offsetX), -1, 1},
        {"scene offsetY", number(clipOf, &Scene::offsetY), -1, 1},
        {"scene rotation", [](FramblyProject& p, double v) { clipOf(p).rotation = static_cast<int>(v); }, 0,
         270},
        {"scene motionAmount", number(photoOf, &Scene::motionAmount), Scene::motionAmountLimits.lower,
         Scene::motionAmountLimits.upper},
        // A crop's origin leaves room for its span.
        {"scene cropX",
         [](FramblyProject& p, double v) {
             // Shrinking cropWidth to 1 - v keeps cropX + cropWidth within 1; at the largest
             // origin, a full width would otherwise make a crop that leaves the frame, and the
             // round trip could fail because of the width rather than the origin.
             clipOf(p).cropX = v;
             clipOf(p).cropWidth = std::min(clipOf(p).cropWidth, 1 - v);
         },
         0, Scene::cropOriginLimits.upper},
        {"scene cropY",
         [](FramblyProject& p, double v) {
             // Same pairing as cropX: the height shrinks so the vertical crop stays inside the
             // frame.
             clipOf(p).cropY = v;
             clipOf(p).cropHeight = std::min(clipOf(p).cropHeight, 1 - v);
         },
         0, Scene::cropOriginLimits.upper},
        {"scene cropWidth", number(clipOf, &Scene::cropWidth), Scene::minimumCropSpan, 1},
        {"scene cropHeight", number(clipOf, &Scene::cropHeight), Scene::minimumCropSpan, 1},
        {"scene opacity", number(clipOf, &Scene::opacity), 0, 1},
        {"scene volume", number(clipOf, &Scene::volume), 0, 1},
        {"scene playbackRate", number(clipOf, &Scene::playbackRate), playbackRateLimits.lower,
         playbackRateLimits.upper},
        {"scene audioFadeIn", number(clipOf, &Scene::audioFadeIn), 0, clipLength / 2},
        {"scene audioFadeOut", number(clipOf, &Scene::audioFadeOut), 0, clipLength / 2},
        {"scene exposure",
         [](FramblyProject& p, double v) {
             // Replaces the whole adjustment set with one built from exposure alone, so every
             // other adjustment takes the value VisualAdjustments::make gives it by default.
             clipOf(p).adjustments = VisualAdjustments::make({.exposure = v});
         },
         -2, 2},
        {"scene vignette",
         [](FramblyProject& p, double v) {
             clipOf(p).adjustments = VisualAdjustments::make({.vignette = v});
         },
         0, 1},
        {"keyframe progress", number(keyframeOf, &TransformKeyframe::progress), 0, 1},
        {"keyframe scale", number(keyframeOf, &TransformKeyframe::scale),
         TransformKeyframe::scaleLimits.lower, TransformKeyframe::scaleLimits.upper},
        {"keyframe x", number(keyframeOf, &TransformKeyframe::x), -1, 1},
        {"keyframe y", number(keyframeOf, &TransformKeyframe::y), -1, 1},
        {"keyframe rotation", number(keyframeOf, &TransformKeyframe::rotation), -360, 360},
        {"keyframe opacity", number(keyframeOf, &TransformKeyframe::opacity), 0, 1},

        // Overlays: their picture has a wider zoom range than a scene.
        {"overlay scale", number(pictureOf, &Scene::scale), VisualOverlay::scaleLimits.lower,
         VisualOverlay::scaleLimits.upper},
        {"overlay offsetX", number(pictureOf, &Scene::offsetX), -1, 1},
        {"overlay opacity", number(pictureOf, &Scene::opacity), 0, 1},
        {"overlay start", [](FramblyProject& p, double v) { p.overlays[0].start = v; }, 0, 23.9},
        {"overlay duration", [](FramblyProject& p, double v) { p.overlays[0].duration = v; },
         VisualOverlay::minimumDuration, 23},

        // Text blocks.
        {"text x", number(textOf, &TextOverlay::x), 0, 1},
        {"text y", number(textOf, &TextOverlay::y), 0, 1},
        {"text width", number(textOf, &TextOverlay::width), 0.1, 1},
        {"text rotation", number(textOf, &TextOverlay::rotation), TextOverlay::rotationLimits.lower,
         TextOverlay::rotationLimits.upper},
        {"text fontSize", number(textOf, &TextOverlay::fontSize), 24, 160},
        {"text weight", number(textOf, &TextOverlay::weight), -1, 1},
        {"text strokeWidth", number(textOf, &TextOverlay::strokeWidth), TextOverlay::strokeWidthLimits.lower,
         TextOverlay::strokeWidthLimits.upper},
        {"text tracking", number(textOf, &TextOverlay::tracking), TextOverlay::trackingLimits.lower,
         TextOverlay::trackingLimits.upper},
        {"text lineSpacing", number(textOf, &TextOverlay::lineSpacing), TextOverlay::lineSpacingLimits.lower,
         TextOverlay::lineSpacingLimits.upper},
        {"text cornerRadius", number(textOf, &TextOverlay::cornerRadius), 0, 40},
        {"text start", number(textOf, &TextOverlay::start), 0, 23.9},
        {"text duration", number(textOf, &TextOverlay::duration), TextOverlay::minimumDuration, 24},

        // Audio clips.
        {"audio start", number(audioOf, &AudioClip::start), 0, 600},
        {"audio trimStart", number(audioOf, &AudioClip::trimStart), 0, 27 - SourceWindow::shortestLength},
        {"audio trimEnd", number(audioOf, &AudioClip::trimEnd), 0, 27 - SourceWindow::shortestLength},
        {"audio playbackRate", number(audioOf, &AudioClip::playbackRate), playbackRateLimits.lower,
         playbackRateLimits.upper},
        {"audio volume", number(audioOf, &AudioClip::volume), 0, 1},
        {"audio fadeIn", number(audioOf, &AudioClip::fadeIn), 0, 27.0 / 2},
        {"audio fadeOut", number(audioOf, &AudioClip::fadeOut), 0, 27.0 / 2},

        // The music bed.
        {"music start", number(musicOf, &MusicTrack::start), 0, 600},
        {"music trimStart", number(musicOf, &MusicTrack::trimStart), 0, 89},
        {"music trimEnd", number(musicOf, &MusicTrack::trimEnd), 0, 89},
        {"music volume", number(musicOf, &MusicTrack::volume), 0, 1},
        {"music fadeIn", number(musicOf, &MusicTrack::fadeIn), 0, 10},
        {"music fadeOut", number(musicOf, &MusicTrack::fadeOut), 0, 10},
        {"music duckingLevel", number(musicOf, &MusicTrack::duckingLevel), 0, 1},
    };
}

} // namespace

TEST(ProjectRoundTrip, EveryFieldKeepsItsSmallestAndLargestValidValue) {
    // Each field is tried at both of its ends, giving two cases per row.
    for (const FieldRange& range : fieldRanges()) {
        for (const double value : {range.smallest, range.largest}) {
            // Labels a failure with the field and value, for example "scene opacity = 1.000000",
            // since std::to_string prints six decimals.
            SCOPED_TRACE(range.field + " = " + std::to_string(value));
            // A fresh sample for each case keeps one field's edge value from carrying into the
            // next case.
            FramblyProject project = sample();
            range.set(project, value);
            // The project file text and the recovery file text are each read back and must equal
            // the in-memory project exactly.
            EXPECT_EQ(readProject(projectFileText(project)), project);
            EXPECT_EQ(readProject(recoveryFileText(project)), project);
        }
    }
}

// An overlay's picture below a scene's smallest zoom is the case a shared
// reader once narrowed; a scene itself still keeps its own range.
TEST(ProjectRoundTrip, OverlayPictureAndSceneEachKeepTheirOwnScaleRange) {
    // Puts the same 0.1 zoom on an overlay picture and on a scene, which hold it under different
    // limits.
    FramblyProject project = sample();
    pictureOf(project).scale = 0.1;
    clipOf(project).scale = 0.1; // below a scene's range: repaired on reading
    const FramblyProject read = readProject(projectFileText(project));
    // The overlay's 0.1 comes back unchanged, so its picture is checked against
    // VisualOverlay::scaleLimits rather than the scene's.
    EXPECT_EQ(read.overlays.at(0).scene.scale, 0.1);
    // The scene's 0.1 is raised to Scene::scaleLimits.lower, which shows that lower limit is above
    // 0.1.
    EXPECT_EQ(read.scenes.at(0).scale, Scene::scaleLimits.lower);
}
