/*
 * Checks the volume commands that applyClipAudioEnvelope writes for one scene's audio. The inputs
 * are the scene's volume and fades, its placement with an incoming overlap, and the length of an
 * outgoing crossfade. Each case builds fresh mix parameters through commandsOf and compares the
 * whole command list.
 */
#include "engine/build/ClipAudioEnvelope.h"

#include "ScheduleCommands.h"

#include <gtest/gtest.h>

using namespace norvo;
using engine::applyClipAudioEnvelope;
using media::MediaTime;
using norvo::testing::at;
using norvo::testing::Command;
using norvo::testing::ramp;
using norvo::testing::set;

namespace {

// The defaults place a 4 s clip at 10 s with volume 1 and every fade and crossfade at 0, so each
// case sets only the fields it tests.
struct Envelope {
    double start = 10;
    double duration = 4;
    double overlap = 0;
    double outgoing = 0;
    double volume = 1;
    double fadeIn = 0;
    double fadeOut = 0;
};

std::vector<Command> commandsOf(const Envelope& e) {
    Scene scene;
    scene.volume = e.volume;
    scene.audioFadeIn = e.fadeIn;
    scene.audioFadeOut = e.fadeOut;
    media::AudioMixInputParameters parameters;
    // The outgoing crossfade length is passed beside the placement, which carries only the
    // incoming overlap.
    applyClipAudioEnvelope(parameters, scene, ScenePlacement{{}, e.start, e.duration, e.overlap}, e.outgoing);
    return parameters.volume.commands();
}

} // namespace

TEST(ClipAudioEnvelopeTest, CommandsOfTheWorkedExamples) {
    struct Case {
        std::string name;
        Envelope envelope;
        std::vector<Command> expected;
    };
    // In the first case the clip runs from 10 to 14 s. The fade-in ramps from 0 to 0.8 between 10
    // and 11 s, the volume holds from 11 s, and the 0.5 s outgoing ramp starts at 14 - 0.5 = 13.5
    // s. In the second case a 3 s fade-in in a 1 s scene is cut to 0.5 s, half the scene.
    const std::vector<Case> cases{
        {"fade-in and outgoing crossfade",
         {.duration = 4, .outgoing = 0.5, .volume = 0.8, .fadeIn = 1},
         {ramp(0, 0.8f, 10, 1), set(0.8f, 11), ramp(0.8f, 0, 13.5, 0.5)}},
        {"a fade-in longer than half a 1 s scene",
         {.duration = 1, .volume = 0.7, .fadeIn = 3},
         {ramp(0, 0.7f, 10, 0.5), set(0.7f, 10.5)}},
        {"every length 0", {.duration = 4, .volume = 0.6}, {set(0.6f, 10)}},
        {"volume 0",
         {.duration = 4, .volume = 0, .fadeIn = 1, .fadeOut = 1},
         {set(0, 10), set(0, 11), set(0, 13)}},
        {"incoming crossfade and fade-out",
         {.duration = 4, .overlap = 0.6, .volume = 1, .fadeOut = 2},
         {ramp(0, 1, 10, 0.6), set(1, 10.6), ramp(1, 0, 12, 2)}},
        {"the longer of fade-in and crossfade decides",
         {.duration = 4, .overlap = 1, .volume = 1, .fadeIn = 0.5},
         {ramp(0, 0.5f, 10, 0.5), ramp(0.5f, 1, 10.5, 0.5), set(1, 11)}},
        {"a chain: fades at its two ends only",
         {.start = 2, .duration = 11, .volume = 1, .fadeIn = 0.5, .fadeOut = 1},
         {ramp(0, 1, 2, 0.5), set(1, 2.5), ramp(1, 0, 12, 1)}},
        {"a volume above 1 is kept", {.duration = 2, .volume = 1.5}, {set(1.5f, 10)}},
        {"a placement of no length", {.duration = 0, .fadeIn = 1}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(commandsOf(c.envelope), c.expected);
    }
}
