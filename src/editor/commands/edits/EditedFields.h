/*
 * Declares, for each kind of element, the constant EditedField descriptions that FieldEdits writes
 * through: a selector locating the member, the EditEnd that picks the commit, the FieldRule run
 * after every write, and an optional function from the element to its bounds. When a double is
 * written, EditedField::held clamps it through those bounds; values of every other type are stored
 * as given. Scene, audio clip and music fields commit with a preview build, while text fields only
 * redraw. Scene motion, colour adjustments and the overlay's scale, offsets, opacity and
 * adjustments are live. Project fields keep the struct defaults: rebuild, no rule and no limits.
 */
#pragma once

#include "core/project/AudioClip.h"
#include "core/project/FramblyProject.h"
#include "core/project/MusicTrack.h"
#include "core/project/Scene.h"
#include "core/project/TextOverlay.h"
#include "core/project/VisualAdjustments.h"
#include "core/project/VisualOverlay.h"
#include "editor/commands/edits/FieldEdits.h"

#include <string>

// Every field the inspector edits, with the limits its element declares, the
// rule that follows a write and how an edit of it ends. Controls bind to these
// and read their bounds from them; nothing else decides either.
namespace norvo::editor {

namespace fieldLimits {
// The same limits whatever the element.
inline auto fixed(Limits limits) {
    // The lambda ignores its element argument, so a constant range fills the same std::function
    // slot as a per-element limit such as &Scene::trimStartLimits; the Limits value is captured by
    // copy when the field is defined.
    return [limits](const auto&) { return limits; };
}
} // namespace fieldLimits

namespace SceneFields {
template <class Value> using Field = EditedField<Scene, Value>;
// Every scene field below uses these two, except the live motionAmount and the colour adjustments,
// which run no rule.
inline constexpr EditEnd committed = EditEnd::rebuild;
inline constexpr FieldRule fades = FieldRule::sceneFades;

// Uses the same playbackRateLimits as the audio clip playback rate, not a Scene constant.
inline const Field<double> playbackRate{&Scene::playbackRate, committed, fades,
                                        fieldLimits::fixed(playbackRateLimits)};
// Trim limits are computed from the scene being written at each write, so they can differ from
// scene to scene; the typed value is clamped into them before the sceneFades rule runs.
inline const Field<double> trimStart{&Scene::trimStart, committed, fades, &Scene::trimStartLimits};
inline const Field<double> trimEnd{&Scene::trimEnd, committed, fades, &Scene::trimEndLimits};
// Fields without limits store the written value unchanged; held clamps only doubles, and only when
// a limits function is present.
inline const Field<bool> muted{&Scene::muted, committed, fades};
inline const Field<bool> ducksMusic{&Scene::ducksMusic, committed, fades};
inline const Field<double> volume{&Scene::volume, committed, fades,
                                  fieldLimits::fixed(Scene::editedVolumeLimits)};
// Both fades take their bounds from the scene at write time, and sceneFades runs after either one
// is written.
inline const Field<double> audioFadeIn{&Scene::audioFadeIn, committed, fades, &Scene::audioFadeLimits};
inline const Field<double> audioFadeOut{&Scene::audioFadeOut, committed, fades, &Scene::audioFadeLimits};
inline const Field<TransitionKind> transition{&Scene::transition, committed, fades};
inline const Field<double> transitionDuration{&Scene::transitionDuration, committed, fades,
                                              fieldLimits::fixed(Scene::transitionDurationLimits)};
inline const Field<FitMode> fit{&Scene::fit, committed, fades};
inline const Field<BackgroundTreatment> backgroundTreatment{&Scene::backgroundTreatment, committed, fades};
inline const Field<double> backgroundBlur{&Scene::backgroundBlur, committed, fades,
                                          fieldLimits::fixed(Scene::backgroundBlurLimits)};
inline const Field<double> backgroundDim{&Scene::backgroundDim, committed, fades,
                                         fieldLimits::fixed(Scene::backgroundDimLimits)};
inline const Field<double> scale{&Scene::scale, committed, fades, fieldLimits::fixed(Scene::scaleLimits)};
// Degrees, 0…359 (see `rotationBinding` for the signed angle shown).
inline const Field<int> rotation{&Scene::rotation, committed, fades};
inline const Field<bool> flippedHorizontally{&Scene::flippedHorizontally, committed, fades};
inline const Field<bool> flippedVertically{&Scene::flippedVertically, committed, fades};
inline const Field<PhotoMotion> photoMotion{&Scene::photoMotion, committed, fades};
// Live: the canvas follows every step of a gesture.
inline const Field<double> motionAmount{&Scene::motionAmount, EditEnd::live, FieldRule::none,
                                        fieldLimits::fixed(Scene::motionAmountLimits)};
// One of the nine colour adjustments, live.
inline Field<double> adjustment(double VisualAdjustments::*member) {
    // The two-pointer selector reaches the chosen member inside Scene::adjustments, and that
    // member's limits are looked up when this function is called, not at each write.
    return {{&Scene::adjustments, member},
            EditEnd::live,
            FieldRule::none,
            fieldLimits::fixed(VisualAdjustments::limits(member))};
}
} // namespace SceneFields

// An overlay's own timing, and the fields of the scene it shows.
namespace OverlayFields {
template <class Value> using Field = EditedField<VisualOverlay, Value>;
// Builds an overlay field from a scene member: within() moves the selector into
// VisualOverlay::scene, so the write lands in the overlay's embedded scene. The rule is always
// none, and without limits doubles pass unclamped.
template <class Value>
Field<Value> ofScene(Value Scene::*member, EditEnd end,
                     std::function<Limits(const VisualOverlay&)> limits = {}) {
    return {FieldSelector<Scene, Value>(member).within(&VisualOverlay::scene), end, FieldRule::none,
            std::move(limits)};
}

// Only the overlay's timing fields run a rule, and overlayTiming receives the overlay's id from
// FieldEdits::write.
inline const Field<double> start{&VisualOverlay::start, EditEnd::rebuild, FieldRule::overlayTiming};
inline const Field<double> duration{&VisualOverlay::duration, EditEnd::rebuild, FieldRule::overlayTiming};
// Fit, rotation and the whole adjustments block commit with a build and are unclamped; adjustments
// is written as one VisualAdjustments value.
inline const Field<FitMode> fit = ofScene(&Scene::fit, EditEnd::rebuild);
inline const Field<int> rotation = ofScene(&Scene::rotation, EditEnd::rebuild);
inline const Field<VisualAdjustments> adjustments = ofScene(&Scene::adjustments, EditEnd::rebuild);
// Live, without stopping playback.
inline const Field<double> scale =
    ofScene(&Scene::scale, EditEnd::live, fieldLimits::fixed(VisualOverlay::scaleLimits));
// Unlike scale above, which has its own VisualOverlay range, the offsets and opacity reuse the
// Scene ranges.
inline const Field<double> offsetX =
    ofScene(&Scene::offsetX, EditEnd::live, fieldLimits::fixed(Scene::offsetLimits));
inline const Field<double> offsetY =
    ofScene(&Scene::offsetY, EditEnd::live, fieldLimits::fixed(Scene::offsetLimits));
inline const Field<double> opacity =
    ofScene(&Scene::opacity, EditEnd::live, fieldLimits::fixed(Scene::opacityLimits));
// The same as SceneFields::adjustment, with the selector then moved into the overlay's scene, so
// one write reaches overlay, scene, adjustments and member in turn.
inline Field<double> adjustment(double VisualAdjustments::*member) {
    return {FieldSelector<Scene, double>(&Scene::adjustments, member).within(&VisualOverlay::scene),
            EditEnd::live, FieldRule::none, fieldLimits::fixed(VisualAdjustments::limits(member))};
}
} // namespace OverlayFields

// Text blocks: the canvas draws them, so an edit ends without a build.
namespace TextFields {
template <class Value> using Field = EditedField<TextOverlay, Value>;
// Every text field redraws without a build and runs textLayout, including the text itself, its
// timing and its colours.
inline constexpr EditEnd drawn = EditEnd::redraw;
inline constexpr FieldRule fitted = FieldRule::textLayout;

// The string is stored as given, and the textLayout rule then runs on the block's box.
inline const Field<std::string> text{&TextOverlay::text, drawn, fitted};
inline const Field<double> start{&TextOverlay::start, drawn, fitted};
inline const Field<double> duration{&TextOverlay::duration, drawn, fitted};
inline const Field<TextAlignment> alignment{&TextOverlay::alignment, drawn, fitted};
inline const Field<double> fontSize{&TextOverlay::fontSize, drawn, fitted,
                                    fieldLimits::fixed(TextOverlay::fontSizeLimits)};
inline const Field<RGBAColor> color{&TextOverlay::color, drawn, fitted};
inline const Field<double> strokeWidth{&TextOverlay::strokeWidth, drawn, fitted,
                                       fieldLimits::fixed(TextOverlay::strokeWidthLimits)};
inline const Field<RGBAColor> strokeColor{&TextOverlay::strokeColor, drawn, fitted};
inline const Field<double> tracking{&TextOverlay::tracking, drawn, fitted,
                                    fieldLimits::fixed(TextOverlay::trackingLimits)};
inline const Field<double> lineSpacing{&TextOverlay::lineSpacing, drawn, fitted,
                                       fieldLimits::fixed(TextOverlay::lineSpacingLimits)};
inline const Field<bool> backgroundEnabled{&TextOverlay::backgroundEnabled, drawn, fitted};
inline const Field<RGBAColor> background{&TextOverlay::background, drawn, fitted};
inline const Field<bool> shadow{&TextOverlay::shadow, drawn, fitted};
inline const Field<TextAnimation> animation{&TextOverlay::animation, drawn, fitted};
// The position is kept on the canvas by the rule, as the renderer measures
// the box (`TextBlockRules::positionLimits`).
inline const Field<double> x{&TextOverlay::x, drawn, fitted};
inline const Field<double> y{&TextOverlay::y, drawn, fitted};
// Width is clamped first, then textLayout runs on the block with the new width.
inline const Field<double> width{&TextOverlay::width, drawn, fitted,
                                 fieldLimits::fixed(TextOverlay::widthLimits)};
// Here rotation is a double with its own limits, unlike the scene's int rotation.
inline const Field<double> rotation{&TextOverlay::rotation, drawn, fitted,
                                    fieldLimits::fixed(TextOverlay::rotationLimits)};
} // namespace TextFields

namespace AudioFields {
template <class Value> using Field = EditedField<AudioClip, Value>;
// Every audio clip field commits with a build and runs the audioClip rule with the clip's id.
inline constexpr EditEnd committed = EditEnd::rebuild;
inline constexpr FieldRule rules = FieldRule::audioClip;

inline const Field<double> start{&AudioClip::start, committed, rules};
// Trims carry no limits of their own; the raw value is stored and the audioClip rule then handles
// it.
inline const Field<double> trimStart{&AudioClip::trimStart, committed, rules};
inline const Field<double> trimEnd{&AudioClip::trimEnd, committed, rules};
inline const Field<double> playbackRate{&AudioClip::playbackRate, committed, rules,
                                        fieldLimits::fixed(playbackRateLimits)};
inline const Field<double> volume{&AudioClip::volume, committed, rules,
                                  fieldLimits::fixed(AudioClip::volumeLimits)};
inline const Field<bool> ducksMusic{&AudioClip::ducksMusic, committed, rules};
// Fades read their limits from the clip as it stands, so the bounds can differ from clip to clip.
inline const Field<double> fadeIn{&AudioClip::fadeIn, committed, rules, &AudioClip::fadeLimits};
inline const Field<double> fadeOut{&AudioClip::fadeOut, committed, rules, &AudioClip::fadeLimits};
} // namespace AudioFields

namespace MusicFields {
template <class Value> using Field = EditedField<MusicTrack, Value>;
// Music fields are written through FieldEdits::writeMusic, which checks that the optional music
// exists and passes an empty Uuid to the music rule.
inline constexpr EditEnd committed = EditEnd::rebuild;
inline constexpr FieldRule rules = FieldRule::music;

inline const Field<double> start{&MusicTrack::start, committed, rules};
inline const Field<double> trimStart{&MusicTrack::trimStart, committed, rules};
inline const Field<double> trimEnd{&MusicTrack::trimEnd, committed, rules};
inline const Field<double> volume{&MusicTrack::volume, committed, rules,
                                  fieldLimits::fixed(MusicTrack::editedVolumeLimits)};
inline const Field<bool> duckingEnabled{&MusicTrack::duckingEnabled, committed, rules};
inline const Field<double> duckingLevel{&MusicTrack::duckingLevel, committed, rules,
                                        fieldLimits::fixed(MusicTrack::duckingLevelLimits)};
// Unlike audio clips, music fades use a fixed range rather than one read from the track.
inline const Field<double> fadeIn{&MusicTrack::fadeIn, committed, rules,
                                  fieldLimits::fixed(MusicTrack::fadeLimits)};
inline const Field<double> fadeOut{&MusicTrack::fadeOut, committed, rules,
                                   fieldLimits::fixed(MusicTrack::fadeLimits)};
inline const Field<bool> loop{&MusicTrack::loop, committed, rules};
} // namespace MusicFields

namespace ProjectFields {
// Project fields leave end, rule and limits at their defaults: ending one rebuilds, no rule runs
// and no value is clamped. writeProject itself never commits, so a caller ends the edit
// separately.
template <class Value> using Field = EditedField<FramblyProject, Value>;

inline const Field<CanvasPreset> canvas{&FramblyProject::canvas};
inline const Field<ExportPreset> exportPreset{&FramblyProject::exportPreset};
inline const Field<RGBAColor> background{&FramblyProject::background};
inline const Field<FrameRate> frameRate{&FramblyProject::frameRate};
} // namespace ProjectFields

} // namespace norvo::editor
