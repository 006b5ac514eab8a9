/*
 * Exercises reading and writing project documents as JSON. readProject turns text into a
 * FramblyProject: it fills defaults for absent or null optional members, repairs out-of-range
 * values, and throws JsonCodingError naming the failure kind and the member path. projectFileText
 * writes indented text and recoveryFileText a single line, both with members sorted;
 * sortedCompactJson writes one Scene. Most tests start from the minimal fixture plus one hand-made
 * scene, text, audio clip and music track, patch one member, then check the repaired value or the
 * error. A seeded random generator checks that writing then reading gives an equal project, and
 * hostile inputs check the depth, size and malformed-text limits.
 */
#include "core/files/ProjectJson.h"
#include "core/files/JsonCodingError.h"
#include "core/files/JsonText.h"
#include "core/values/UnicodeText.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <sstream>

#include <sys/mman.h>

using namespace norvo;
using nlohmann::json;

namespace {

// Reads the whole fixture in binary mode so the bytes reach the parser unchanged. A file that
// cannot be opened yields an empty string, which readProject rejects as empty data.
std::string fixture(const std::string& name) {
    std::ifstream file(std::string(NORVO_TEST_DATA_DIR) + "/project/" + name, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Only the members these tests supply for a scene. The reader fills every other scene member with
// the defaults listed in MinimalMembersOfNestedTypesReadWithDefaults.
json minimalScene() {
    return {
        {"id", "6F1C2B1E-0C55-4B8B-9E57-3A7E5D2C9A10"},
        {"path", "/media/clip.mov"},
        {"kind", "video"},
        {"sourceDuration", 10},
        {"trimStart", 0},
        {"trimEnd", 0},
        {"imageDuration", 3},
        {"transition", "dissolve"},
        {"transitionDuration", 0.35},
        {"fit", "fill"},
        {"volume", 1},
    };
}

json minimalText() {
    // Background alpha 0 makes the reader turn backgroundEnabled off when the flag itself is not
    // stored.
    const json black{{"red", 0}, {"green", 0}, {"blue", 0}, {"alpha", 0}};
    return {
        {"id", "4FB17C7D-6C99-40C3-A80B-D06F5B7C8394"},
        {"text", "Hello"},
        {"start", 0},
        {"duration", 2},
        {"x", 0.1},
        {"y", 0.7},
        {"width", 0.8},
        {"fontName", "System"},
        {"fontSize", 64},
        {"weight", 0.4},
        {"alignment", "center"},
        {"color", {{"red", 1}, {"green", 1}, {"blue", 1}, {"alpha", 1}}},
        {"background", black},
        {"cornerRadius", 18},
        {"shadow", true},
        {"animation", "fade"},
    };
}

json minimalAudioClip() {
    return {
        {"id", "50C28D8E-7DAA-41D4-B91C-E17A6C8D94A5"},
        {"path", "/media/voice.m4a"},
        {"sourceDuration", 5},
        {"start", 0},
        {"trimStart", 0},
        {"trimEnd", 0},
        {"playbackRate", 1},
        {"volume", 1},
        {"fadeIn", 0},
        {"fadeOut", 0},
    };
}

// Music without sourceDuration, start, trims or ducking settings, so those fall back to their
// defaults.
json minimalMusic() {
    return {{"path", "/media/song.mp3"}, {"volume", 0.65}, {"fadeIn", 0.5}, {"fadeOut", 2}, {"loop", true}};
}

json minimalProject() {
    // Both tests and helpers start from the same minimal fixture so that each case differs from it
    // in one member only.
    return json::parse(fixture("minimal.norvoframbly"));
}

FramblyProject read(const json& document) {
    // Dumps the value back to text so the full text path of readProject, parser included, is
    // exercised.
    return readProject(document.dump());
}

// One element in each list gives the paths scenes[0], texts[0] and audioClips[0], plus a music
// object, for the patches below to target.
json projectWithOneOfEach() {
    json document = minimalProject();
    document["scenes"] = json::array({minimalScene()});
    document["texts"] = json::array({minimalText()});
    document["audioClips"] = json::array({minimalAudioClip()});
    document["music"] = minimalMusic();
    return document;
}

} // namespace

TEST(ProjectJson, MinimalFileReadsWithEveryDefault) {
    const FramblyProject project = readProject(fixture("minimal.norvoframbly"));
    // Format version 10 comes from the fixture itself; the other members fall back to defaults. An
    // absent music member means no music rather than a default track.
    EXPECT_EQ(project.formatVersion, 10);
    EXPECT_EQ(project.name, "Minimal");
    EXPECT_EQ(project.canvas, CanvasPreset::portrait);
    EXPECT_EQ(project.background, RGBAColor::black());
    EXPECT_EQ(project.exportPreset, ExportPreset::social1080);
    EXPECT_EQ(project.frameRate, FrameRate::fps30);
    EXPECT_EQ(project.captionLanguageIdentifier, "");
    EXPECT_TRUE(project.beatMarkers.empty());
    EXPECT_TRUE(project.scenes.empty());
    EXPECT_TRUE(project.overlays.empty());
    EXPECT_TRUE(project.texts.empty());
    EXPECT_TRUE(project.audioClips.empty());
    EXPECT_FALSE(project.music.has_value());
}

TEST(ProjectJson, MinimalMembersOfNestedTypesReadWithDefaults) {
    // Each nested type is read from the minimal members above, so every value checked here comes
    // from the reader's defaults.
    const FramblyProject project = read(projectWithOneOfEach());

    const Scene& s = project.scenes.at(0);
    EXPECT_EQ(s.backgroundTreatment, BackgroundTreatment::color);
    EXPECT_EQ(s.backgroundBlur, 0.5);
    EXPECT_EQ(s.backgroundDim, 0.15);
    EXPECT_EQ(s.scale, 1);
    EXPECT_EQ(s.offsetX, 0);
    EXPECT_EQ(s.offsetY, 0);
    EXPECT_EQ(s.rotation, 0);
    EXPECT_FALSE(s.flippedHorizontally);
    EXPECT_FALSE(s.flippedVertically);
    EXPECT_EQ(s.photoMotion, PhotoMotion::none);
    EXPECT_EQ(s.motionAmount, 0.15);
    EXPECT_EQ(s.cropPreset, CropPreset::original);
    EXPECT_EQ(s.cropX, 0);
    EXPECT_EQ(s.cropY, 0);
    EXPECT_EQ(s.cropWidth, 1);
    EXPECT_EQ(s.cropHeight, 1);
    EXPECT_TRUE(s.adjustments.isNeutral());
    EXPECT_EQ(s.opacity, 1);
    EXPECT_TRUE(s.transformKeyframes.empty());
    EXPECT_FALSE(s.muted);
    EXPECT_TRUE(s.ducksMusic);
    EXPECT_EQ(s.playbackRate, 1);
    EXPECT_EQ(s.audioFadeIn, 0);
    EXPECT_EQ(s.audioFadeOut, 0);
    EXPECT_FALSE(s.isHDR.has_value());

    const TextOverlay& t = project.texts.at(0);
    EXPECT_FALSE(t.linkedSceneID.has_value());
    EXPECT_EQ(t.rotation, 0);
    // backgroundEnabled is not a fixed default: it follows the stored background alpha, which
    // minimalText sets to 0.
    EXPECT_FALSE(t.backgroundEnabled) << "background alpha 0";
    EXPECT_EQ(t.strokeColor, RGBAColor::black());
    EXPECT_EQ(t.strokeWidth, 0);
    EXPECT_EQ(t.tracking, 0);
    EXPECT_EQ(t.lineSpacing, 0);
    EXPECT_FALSE(t.isCaption);

    const AudioClip& a = project.audioClips.at(0);
    EXPECT_FALSE(a.linkedSceneID.has_value());
    EXPECT_FALSE(a.sourceSceneID.has_value());
    EXPECT_TRUE(a.ducksMusic);

    const MusicTrack& m = project.music.value();
    EXPECT_EQ(m.sourceDuration, 0);
    EXPECT_EQ(m.start, 0);
    EXPECT_EQ(m.trimStart, 0);
    EXPECT_EQ(m.trimEnd, 0);
    // Music ducking is off by default, while scenes and audio clips duck music by default.
    EXPECT_FALSE(m.duckingEnabled);
    EXPECT_EQ(m.duckingLevel, 0.25);
}

namespace {

// One member patch and what the reader makes of it.
struct RepairCase {
    const char* name;
    std::function<void(json&)> patch;
    std::function<void(const FramblyProject&)> check;
};

json& scene(json& d) {
    // Non-const operator[] on the JSON value creates a member that is absent, so patches can add
    // scene members the minimal scene lacks.
    return d["scenes"][0];
}

} // namespace

// Rotation is reduced modulo 360 into 0..359: -90 becomes 270, 450 becomes 90, and 720 and -360
// become 0. The value is read wider than 32 bits before the reduction: 4294967386 mod 360 is 346.
TEST(ProjectJson, ReaderAppliesEveryRepair) {
    using P = const FramblyProject&;
    const auto sceneOf = [](P p) -> const Scene& { return p.scenes.at(0); };
    const std::vector<RepairCase> cases{
        {"rotation -90", [](json& d) { scene(d)["rotation"] = -90; },
         [&](P p) { EXPECT_EQ(sceneOf(p).rotation, 270); }},
        {"rotation 450", [](json& d) { scene(d)["rotation"] = 450; },
         [&](P p) { EXPECT_EQ(sceneOf(p).rotation, 90); }},
        {"rotation 720", [](json& d) { scene(d)["rotation"] = 720; },
         [&](P p) { EXPECT_EQ(sceneOf(p).rotation, 0); }},
        {"rotation -360", [](json& d) { scene(d)["rotation"] = -360; },
         [&](P p) { EXPECT_EQ(sceneOf(p).rotation, 0); }},
        {"rotation beyond 32 bits", [](json& d) { scene(d)["rotation"] = 4294967296LL + 90; },
         [&](P p) { EXPECT_EQ(sceneOf(p).rotation, (4294967296LL + 90) % 360); }},
        {"cropX 0.5 with width 0.9", [](json& d) { scene(d)["cropX"] = 0.5, scene(d)["cropWidth"] = 0.9; },
         [&](P p) { EXPECT_EQ(sceneOf(p).cropWidth, 0.5); }},
        {"cropX 1.2", [](json& d) { scene(d)["cropX"] = 1.2; },
         [&](P p) {
             EXPECT_EQ(sceneOf(p).cropX, 0.99);
             EXPECT_EQ(sceneOf(p).cropWidth, 1 - 0.99);
         }},
        {"cropY 0.3 without height", [](json& d) { scene(d)["cropY"] = 0.3; },
         [&](P p) { EXPECT_EQ(sceneOf(p).cropHeight, 1 - 0.3); }},
        {"scale 10", [](json& d) { scene(d)["scale"] = 10; }, [&](P p) { EXPECT_EQ(sceneOf(p).scale, 4); }},
        {"backgroundDim 1", [](json& d) { scene(d)["backgroundDim"] = 1; },
         [&](P p) { EXPECT_EQ(sceneOf(p).backgroundDim, 0.8); }},
        {"backgroundBlur -1", [](json& d) { scene(d)["backgroundBlur"] = -1; },
         [&](P p) { EXPECT_EQ(sceneOf(p).backgroundBlur, 0); }},
        {"offsets", [](json& d) { scene(d)["offsetX"] = 3, scene(d)["offsetY"] = -3; },
         [&](P p) {
             EXPECT_EQ(sceneOf(p).offsetX, 1);
             EXPECT_EQ(sceneOf(p).offsetY, -1);
         }},
        {"motionAmount 0", [](json& d) { scene(d)["motionAmount"] = 0; },
         [&](P p) { EXPECT_EQ(sceneOf(p).motionAmount, 0.05); }},
        {"opacity 2", [](json& d) { scene(d)["opacity"] = 2; },
         [&](P p) { EXPECT_EQ(sceneOf(p).opacity, 1); }},
        {"playbackRate 3, volume 3", [](json& d) { scene(d)["playbackRate"] = 3, scene(d)["volume"] = 3; },
         [&](P p) {
             EXPECT_EQ(sceneOf(p).playbackRate, 2);
             EXPECT_EQ(sceneOf(p).volume, 3);
         }},
        {"timing kept as stored",
         [](json& d) { scene(d)["trimStart"] = -4, scene(d)["transitionDuration"] = -1; },
         [&](P p) {
             EXPECT_EQ(sceneOf(p).trimStart, -4);
             EXPECT_EQ(sceneOf(p).transitionDuration, -1);
         }},
        {"photo fade limited to half its duration",
         [](json& d) {
             scene(d)["kind"] = "image", scene(d)["imageDuration"] = 2, scene(d)["audioFadeIn"] = 5;
         },
         [&](P p) { EXPECT_EQ(sceneOf(p).audioFadeIn, 1); }},
        {"video fade limited with the clamped rate",
         [](json& d) { scene(d)["playbackRate"] = 4, scene(d)["audioFadeOut"] = 9; },
         [&](P p) { EXPECT_EQ(sceneOf(p).audioFadeOut, 2.5); }},
        {"negative fade", [](json& d) { scene(d)["audioFadeIn"] = -1; },
         [&](P p) { EXPECT_EQ(sceneOf(p).audioFadeIn, 0); }},
        {"adjustments clamped and defaulted",
         [](json& d) {
             // Out-of-range adjustment values are clamped: exposure 5 to 2, tint -3 to -1,
             // vignette 2 to 1. The members left out read as 0.
             scene(d)["adjustments"] = {{"exposure", 5}, {"tint", -3}, {"vignette", 2}};
         },
         [&](P p) {
             const VisualAdjustments expected{.exposure = 2, .tint = -1, .vignette = 1};
             EXPECT_EQ(sceneOf(p).adjustments, expected);
         }},
        {"keyframes sorted stably, values kept",
         [](json& d) {
             // The keyframes are sorted by progress with a stable sort, so the two at 0.2 keep
             // their stored order (…002 before …003). Their values are not clamped: scale 9
             // survives.
             const auto keyframe = [](const char* id, double progress, double scale) {
                 return json{{"id", id}, {"progress", progress}, {"scale", scale}, {"x", 0},
                             {"y", 0},   {"rotation", 0},        {"opacity", 1}};
             };
             scene(d)["transformKeyframes"] = {keyframe("00000000-0000-0000-0000-000000000001", 0.8, 1),
                                               keyframe("00000000-0000-0000-0000-000000000002", 0.2, 9),
                                               keyframe("00000000-0000-0000-0000-000000000003", 0.2, 1)};
         },
         [&](P p) {
             const auto& k = sceneOf(p).transformKeyframes;
             ASSERT_EQ(k.size(), 3u);
             EXPECT_EQ(k[0].id.toString(), "00000000-0000-0000-0000-000000000002");
             EXPECT_EQ(k[0].scale, 9);
             EXPECT_EQ(k[1].id.toString(), "00000000-0000-0000-0000-000000000003");
             EXPECT_EQ(k[2].progress, 0.8);
         }},
        {"text background shown when its alpha is above 0",
         [](json& d) { d["texts"][0]["background"]["alpha"] = 0.4; },
         [](P p) { EXPECT_TRUE(p.texts.at(0).backgroundEnabled); }},
        {"text stored background flag wins", [](json& d) { d["texts"][0]["backgroundEnabled"] = true; },
         [](P p) { EXPECT_TRUE(p.texts.at(0).backgroundEnabled); }},
        {"text clamps",
         [](json& d) {
             // Rotation is capped at 180, stroke width at 20, tracking at a floor of -10 and line
             // spacing at 80. Font size is not repaired, so -5 stays.
             auto& t = d["texts"][0];
             t["rotation"] = 200, t["strokeWidth"] = 30, t["tracking"] = -20, t["lineSpacing"] = 100;
             t["fontSize"] = -5;
         },
         [](P p) {
             const auto& t = p.texts.at(0);
             EXPECT_EQ(t.rotation, 180);
             EXPECT_EQ(t.strokeWidth, 20);
             EXPECT_EQ(t.tracking, -10);
             EXPECT_EQ(t.lineSpacing, 80);
             EXPECT_EQ(t.fontSize, -5);
         }},
        {"text linked scene",
         [](json& d) { d["texts"][0]["linkedSceneID"] = "6f1c2b1e-0c55-4b8b-9e57-3a7e5d2c9a10"; },
         [](P p) {
             EXPECT_EQ(p.texts.at(0).linkedSceneID->toString(), "6F1C2B1E-0C55-4B8B-9E57-3A7E5D2C9A10");
         }},
        {"audio clip clamps",
         [](json& d) {
             // The source is 5 s: start -2 becomes 0 and trimEnd 3 is kept. trimStart 4 is cut to
             // 1.95 so that 0.05 s is left to play. Rate 0.1 is raised to 0.5, clip volume is
             // capped at 1, fadeIn -1 becomes 0 and fadeOut is cut to half the clip's duration.
             auto& a = d["audioClips"][0];
             a["sourceDuration"] = 5, a["start"] = -2, a["trimStart"] = 4, a["trimEnd"] = 3;
             a["playbackRate"] = 0.1, a["volume"] = 2, a["fadeIn"] = -1, a["fadeOut"] = 10;
             a["linkedSceneID"] = "6F1C2B1E-0C55-4B8B-9E57-3A7E5D2C9A10";
         },
         [](P p) {
             const auto& a = p.audioClips.at(0);
             EXPECT_EQ(a.start, 0);
             EXPECT_DOUBLE_EQ(a.trimStart, 1.95);
             EXPECT_EQ(a.trimEnd, 3);
             EXPECT_EQ(a.playbackRate, 0.5);
             EXPECT_EQ(a.volume, 1);
             EXPECT_EQ(a.fadeIn, 0);
             EXPECT_DOUBLE_EQ(a.fadeOut, a.duration() / 2);
             EXPECT_TRUE(a.linkedSceneID.has_value()) << "the link survives the clamp";
         }},
        {"music trims 8 and 5 of 10 s",
         [](json& d) {
             // The same trim rule as audio clips applies: of 10 s, trimEnd 5 is kept and trimStart
             // 8 drops to 4.95, leaving 0.05 s.
             d["music"]["sourceDuration"] = 10, d["music"]["trimStart"] = 8, d["music"]["trimEnd"] = 5;
         },
         [](P p) {
             EXPECT_DOUBLE_EQ(p.music->trimStart, 4.95);
             EXPECT_EQ(p.music->trimEnd, 5);
         }},
        {"music trims without a source",
         [](json& d) { d["music"]["trimStart"] = 8, d["music"]["trimEnd"] = 5; },
         [](P p) {
             EXPECT_EQ(p.music->trimStart, 0);
             EXPECT_EQ(p.music->trimEnd, 0);
         }},
        {"music level and start",
         [](json& d) { d["music"]["duckingLevel"] = 3, d["music"]["start"] = -1, d["music"]["volume"] = 4; },
         [](P p) {
             EXPECT_EQ(p.music->duckingLevel, 1);
             EXPECT_EQ(p.music->start, 0);
             EXPECT_EQ(p.music->volume, 4);
         }},
        {"music null is no music", [](json& d) { d["music"] = nullptr; },
         [](P p) { EXPECT_FALSE(p.music.has_value()); }},
        {"optional null gives the default",
         [](json& d) { scene(d)["scale"] = nullptr, d["frameRate"] = nullptr; },
         [&](P p) {
             EXPECT_EQ(sceneOf(p).scale, 1);
             EXPECT_EQ(p.frameRate, FrameRate::fps30);
         }},
        {"unknown members everywhere are ignored",
         [](json& d) {
             d["future"] = {{"deep", {1, 2, 3}}};
             scene(d)["sparkle"] = "yes";
             d["music"]["tempo"] = 120;
         },
         [](P p) { EXPECT_EQ(p.scenes.size(), 1u); }},
        {"whole-number versions and frame rates",
         [](json& d) { d["formatVersion"] = 11.0, d["frameRate"] = 60.0; },
         [](P p) {
             EXPECT_EQ(p.formatVersion, 11);
             EXPECT_EQ(p.frameRate, FrameRate::fps60);
         }},
        {"version not checked", [](json& d) { d["formatVersion"] = 0; },
         [](P p) { EXPECT_EQ(p.formatVersion, 0); }},
        {"beat markers in stored order",
         [](json& d) {
             // Beat markers are kept in stored order, not sorted.
             d["beatMarkers"] = {3, 1, 2};
         },
         [](P p) {
             EXPECT_EQ(p.beatMarkers, (std::vector<double>{3, 1, 2}));
         }},
    };
    // Each case patches a fresh document, so the cases cannot affect one another.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        json document = projectWithOneOfEach();
        c.patch(document);
        c.check(read(document));
    }
}

namespace {

// A case name, the patch that breaks the document, and the failure kind and member path expected
// in the JsonCodingError.
struct FailureCase {
    const char* name;
    std::function<void(json&)> patch;
    JsonFailure failure;
    std::string path;
};

} // namespace

// Paths join member names with dots and array indices in brackets, as in overlays[0].scene.kind.
// The document root has an empty path. A null required member counts as missing.
TEST(ProjectJson, FailuresNameTheMember) {
    using F = JsonFailure;
    const std::vector<FailureCase> cases{
        {"missing scene volume", [](json& d) { scene(d).erase("volume"); }, F::missingMember,
         "scenes[0].volume"},
        {"null required member", [](json& d) { scene(d)["path"] = nullptr; }, F::missingMember,
         "scenes[0].path"},
        {"scenes null", [](json& d) { d["scenes"] = nullptr; }, F::missingMember, "scenes"},
        {"texts missing", [](json& d) { d.erase("texts"); }, F::missingMember, "texts"},
        {"string for number", [](json& d) { scene(d)["scale"] = "big"; }, F::wrongType, "scenes[0].scale"},
        {"number for flag", [](json& d) { scene(d)["muted"] = 1; }, F::wrongType, "scenes[0].muted"},
        {"object for array", [](json& d) { d["overlays"] = json::object(); }, F::wrongType, "overlays"},
        {"array element not object", [](json& d) { d["texts"] = {1}; }, F::wrongType, "texts[0]"},
        {"beat marker not number",
         [](json& d) {
             d["beatMarkers"] = {1, "2"};
         },
         F::wrongType, "beatMarkers[1]"},
        {"unknown case", [](json& d) { scene(d)["kind"] = "movie"; }, F::invalidValue, "scenes[0].kind"},
        {"case name is exact", [](json& d) { d["canvas"] = "Portrait"; }, F::invalidValue, "canvas"},
        {"frame rate 29", [](json& d) { d["frameRate"] = 29; }, F::invalidValue, "frameRate"},
        {"frame rate 29.97", [](json& d) { d["frameRate"] = 29.97; }, F::invalidValue, "frameRate"},
        {"frame rate as text", [](json& d) { d["frameRate"] = "30"; }, F::wrongType, "frameRate"},
        {"bad identifier", [](json& d) { scene(d)["id"] = "not-an-id"; }, F::invalidValue, "scenes[0].id"},
        {"bad optional identifier", [](json& d) { d["audioClips"][0]["sourceSceneID"] = "1234"; },
         F::invalidValue, "audioClips[0].sourceSceneID"},
        {"fractional version", [](json& d) { d["formatVersion"] = 10.5; }, F::notInteger, "formatVersion"},
        {"version beyond int", [](json& d) { d["formatVersion"] = 4294967296LL; }, F::notInteger,
         "formatVersion"},
        {"version 1e300", [](json& d) { d["formatVersion"] = 1e300; }, F::notInteger, "formatVersion"},
        {"fractional rotation", [](json& d) { scene(d)["rotation"] = 90.5; }, F::notInteger,
         "scenes[0].rotation"},
        {"rotation beyond 64 bits", [](json& d) { scene(d)["rotation"] = 1e19; }, F::notInteger,
         "scenes[0].rotation"},
        {"rotation 2^64-1", [](json& d) { scene(d)["rotation"] = std::numeric_limits<std::uint64_t>::max(); },
         F::notInteger, "scenes[0].rotation"},
        {"nested scene of an overlay",
         [](json& d) {
             json sceneWithoutKind = minimalScene();
             sceneWithoutKind.erase("kind");
             d["overlays"] = {{{"id", "2D9F5A5B-4A77-4EA1-86E9-BE4D3F5A6172"},
                               {"scene", sceneWithoutKind},
                               {"start", 0},
                               {"duration", 1}}};
         },
         F::missingMember, "overlays[0].scene.kind"},
        {"keyframe member",
         [](json& d) {
             scene(d)["transformKeyframes"] = {{{"id", "x"}}};
         },
         F::invalidValue, "scenes[0].transformKeyframes[0].id"},
        {"colour member", [](json& d) { d["texts"][0]["color"].erase("alpha"); }, F::missingMember,
         "texts[0].color.alpha"},
        {"top level not an object", [](json& d) { d = json::array(); }, F::wrongType, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        json document = projectWithOneOfEach();
        c.patch(document);
        try {
            read(document);
            ADD_FAILURE() << "read succeeded";
        } catch (const JsonCodingError& e) {
            EXPECT_EQ(e.failure(), c.failure);
            EXPECT_EQ(e.path(), c.path);
            // The message text must quote the path, so the user sees which member failed.
            if (!c.path.empty()) {
                EXPECT_NE(std::string(e.what()).find(c.path), std::string::npos) << e.what();
            }
        }
    }
}

TEST(ProjectJson, MessagesAreReadable) {
    // Member paths appear between curly quotes, U+201C and U+201D. The wrongType form takes a
    // third argument naming the expected kind of value.
    EXPECT_STREQ(JsonCodingError(JsonFailure::missingMember, "scenes[0].volume").what(),
                 "The member \u201Cscenes[0].volume\u201D is missing.");
    EXPECT_STREQ(JsonCodingError(JsonFailure::wrongType, "scale", "a number").what(),
                 "The member \u201Cscale\u201D should be a number.");
    EXPECT_STREQ(JsonCodingError(JsonFailure::notInteger, "formatVersion").what(),
                 "The member \u201CformatVersion\u201D should be a whole number within range.");
}

// Text that does not parse is described in words: what is wrong with it and
// where, never the bytes it holds there, which can be anything.
TEST(ProjectJson, TextThatDoesNotParseIsDescribedInWords) {
    const std::string valid = fixture("full.norvoframbly");
    struct Case {
        const char* name;
        std::string text;
        const char* said;
    };
    const Case cases[] = {
        {"empty", "", "The data is empty."},
        {"only white space", " \n\t\r\n", "The data is empty."},
        {"cut in half", valid.substr(0, valid.size() / 2), "The data ends too early: it was cut short."},
        {"cut inside a character", "{\"name\": \"caf\xC3", "The data ends too early: it was cut short."},
        {"a picture", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\x01\0", 20), "The data is not text."},
        {"zero bytes", std::string(64, '\0'), "The data is not text."},
        {"bytes that are no UTF-8", "{\"name\": \"\xC3\x28\"}", "The data is not text."},
        {"a word where a value belongs", "{\n  \"name\": \"\u00E9t\u00E9\",\n  \"canvas\": portrait\n}",
         "The data is not valid JSON (line 3, column 13)."},
        {"more after the value", "{} trailing", "The data is not valid JSON (line 1, column 6)."},
        {"a number out of range", "{\"formatVersion\": 1e400}", "The data holds a number too large to read."},
    };
    for (const Case& c : cases) {
        try {
            readProject(c.text);
            ADD_FAILURE() << c.name;
        } catch (const JsonCodingError& e) {
            EXPECT_EQ(e.failure(), JsonFailure::malformed) << c.name;
            EXPECT_STREQ(e.what(), c.said) << c.name;
        }
    }
}

TEST(ProjectJson, HostileTextGivesAClearErrorNeverACrash) {
    const auto failureOf = [](const std::string& text) -> std::optional<JsonFailure> {
        try {
            readProject(text);
            return std::nullopt;
        } catch (const JsonCodingError& e) {
            return e.failure();
        }
    };
    const std::string valid = fixture("full.norvoframbly");
    EXPECT_EQ(failureOf(""), JsonFailure::malformed);
    EXPECT_EQ(failureOf(valid.substr(0, valid.size() / 2)), JsonFailure::malformed);
    EXPECT_EQ(failureOf("{\"name\": \"\xC3\x28\"}"), JsonFailure::malformed) << "invalid UTF-8";
    EXPECT_EQ(failureOf("{} trailing"), JsonFailure::malformed);
    // A million unmatched brackets or 100,000 nested objects are refused as tooDeep. Nesting one
    // level short of maximumJsonDepth parses, then fails as wrongType because the top level is an
    // array.
    EXPECT_EQ(failureOf(std::string(1'000'000, '[')), JsonFailure::tooDeep);
    std::string nestedObjects;
    for (int i = 0; i < 100'000; ++i)
        nestedObjects += "{\"a\":";
    EXPECT_EQ(failureOf(nestedObjects), JsonFailure::tooDeep);
    EXPECT_EQ(failureOf(std::string(maximumJsonDepth - 1, '[') + std::string(maximumJsonDepth - 1, ']')),
              JsonFailure::wrongType)
        << "deep but within the bound parses, then fails as a non-object";

    // A number too large for a double is refused by the parser; one that
    // reaches the reader some other way is refused there, naming the member.
    EXPECT_EQ(failureOf("{\"formatVersion\": 1e400}"), JsonFailure::malformed);
    // Standard JSON text cannot hold infinity, so the value is set in the parsed document and
    // handed to JsonObjectReader with an empty path. The reader then reports notFinite at the
    // member path.
    json document = json::parse(valid);
    document["scenes"][0]["volume"] = std::numeric_limits<double>::infinity();
    try {
        readProject(JsonObjectReader(document, {}));
        ADD_FAILURE();
    } catch (const JsonCodingError& e) {
        EXPECT_EQ(e.failure(), JsonFailure::notFinite);
        EXPECT_EQ(e.path(), "scenes[0].volume");
    }

    // Containers of many elements parse in one pass; a parser that looked
    // through the container as each element ended would take many seconds.
    std::string manyObjects = "[{}", manyMembers = "{\"m0\":{}";
    for (int i = 1; i < 100'000; ++i) {
        manyObjects += ",{}";
        manyMembers += ",\"m" + std::to_string(i) + "\":{}";
    }
    // 100,000 empty objects in an array fail only because the top level is not an object, and
    // 100,000 members fail only because required members are missing. Both show the parse itself
    // completes.
    EXPECT_EQ(failureOf(manyObjects + "]"), JsonFailure::wrongType);
    EXPECT_EQ(failureOf(manyMembers + "}"), JsonFailure::missingMember);
    // Text beyond the size bound is refused before it is parsed; a parse
    // error's message says where the text fails, not what it holds there.
    {
        // Mapped but never touched, so the test costs no time.
        const std::size_t size = maximumJsonTextSize + 1;
        // An anonymous read-only mapping of maximumJsonTextSize + 1 bytes is viewed through a
        // string_view, so no copy is made. The size check must refuse it before any byte is read.
        void* pages = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        ASSERT_NE(pages, MAP_FAILED);
        try {
            readProject(std::string_view(static_cast<const char*>(pages), size));
            ADD_FAILURE();
        } catch (const JsonCodingError& e) {
            EXPECT_EQ(e.failure(), JsonFailure::tooLarge);
            EXPECT_STREQ(e.what(), "The data is too large to read.");
        }
        munmap(pages, size);
    }
    // The characters take 1, 2, 3 and 4 bytes in UTF-8, yet every run reports the same column.
    // Columns count characters, not bytes: 10 characters of {"name": ", then 50,000 name
    // characters, put the raw newline at column 50011.
    for (const std::string character : {"x", "\u00E9", "\u20AC", "\U0001F3AC"}) {
        std::string name;
        for (int i = 0; i < 50'000; ++i)
            name += character;
        try {
            readProject("{\"name\": \"" + name + "\n");
            ADD_FAILURE();
        } catch (const JsonCodingError& e) {
            EXPECT_EQ(e.failure(), JsonFailure::malformed);
            EXPECT_STREQ(e.what(), "The data is not valid JSON (line 1, column 50011).")
                << "where, in characters, and nothing of the failing token";
        }
    }

    // A huge but well-formed document reads.
    json big = minimalProject();
    // 50,000 beat markers and a two-million-character name stay within the limits and read fully.
    big["beatMarkers"] = json::array();
    for (int i = 0; i < 50'000; ++i)
        big["beatMarkers"].push_back(i * 0.5);
    big["name"] = std::string(2'000'000, 'x');
    EXPECT_EQ(readProject(big.dump()).beatMarkers.size(), 50'000u);
}

// The full fixture covers an HDR scene, a linked overlay, and text with a newline and accented
// letters. Reading it after passing through either writer must give the same project.
TEST(ProjectJson, FullFixtureReadsAndSurvivesARoundTrip) {
    const FramblyProject project = readProject(fixture("full.norvoframbly"));
    ASSERT_EQ(project.scenes.size(), 2u);
    EXPECT_EQ(project.name, "Holiday / cut 2");
    EXPECT_EQ(project.frameRate, FrameRate::fps25);
    EXPECT_EQ(project.scenes[1].id.toString(), "A3D1F6B2-7C44-4E1A-8B3D-5F6E7A8B9C0D");
    EXPECT_EQ(project.scenes[0].isHDR, true);
    EXPECT_EQ(project.texts.at(0).text, "Summer \u00E9t\u00E9\nDay one");
    EXPECT_EQ(project.overlays.at(0).linkedSceneID, project.scenes[0].id);
    EXPECT_EQ(readProject(projectFileText(project)), project);
    EXPECT_EQ(readProject(recoveryFileText(project)), project);
}

// Optionals without a value are left out rather than written as null. A scene has 35 members
// without isHDR and 36 with it, a text 23, an audio clip 11 and the top level 12 without music.
// Adding a stored field changes these counts.
TEST(ProjectJson, OptionalValuesWithoutAValueAreLeftOut) {
    FramblyProject project;
    Scene unknownHDR;
    Scene notHDR;
    notHDR.isHDR = false;
    project.scenes = {unknownHDR, notHDR};
    project.texts = {TextOverlay{}};
    project.audioClips = {AudioClip{}};
    const json written = json::parse(projectFileText(project));
    EXPECT_FALSE(written["scenes"][0].contains("isHDR"));
    EXPECT_EQ(written["scenes"][1]["isHDR"], false);
    EXPECT_FALSE(written.contains("music"));
    EXPECT_FALSE(written["texts"][0].contains("linkedSceneID"));
    EXPECT_FALSE(written["audioClips"][0].contains("linkedSceneID"));
    EXPECT_FALSE(written["audioClips"][0].contains("sourceSceneID"));
    EXPECT_EQ(written["scenes"][0].size(), 35u);
    EXPECT_EQ(written["scenes"][1].size(), 36u);
    EXPECT_EQ(written["texts"][0].size(), 23u);
    EXPECT_EQ(written["audioClips"][0].size(), 11u);
    EXPECT_EQ(written.size(), 12u);
    // The frame rate is written as its number, 30, not as a case name.
    EXPECT_EQ(written["frameRate"], 30);
}

TEST(ProjectJson, WritersRefuseNumbersThatAreNotFinite) {
    const double values[] = {std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
    // The bad value sits in the second scene's first keyframe, so the path must carry the right
    // indices. Both writers, sortedCompactJson and the beat-marker list must all refuse it.
    for (double bad : values) {
        FramblyProject project;
        project.scenes = {Scene{}, Scene{}};
        project.scenes[1].transformKeyframes = {TransformKeyframe{}};
        project.scenes[1].transformKeyframes[0].opacity = bad;
        for (auto write : {projectFileText, recoveryFileText}) {
            try {
                write(project);
                ADD_FAILURE() << "wrote " << bad;
            } catch (const JsonCodingError& e) {
                EXPECT_EQ(e.failure(), JsonFailure::notFinite);
                EXPECT_EQ(e.path(), "scenes[1].transformKeyframes[0].opacity");
            }
        }
        Scene scene;
        scene.volume = bad;
        EXPECT_THROW(sortedCompactJson(scene), JsonCodingError);
        project = FramblyProject{};
        project.beatMarkers = {1, bad};
        EXPECT_THROW(projectFileText(project), JsonCodingError);
    }
}

TEST(ProjectJson, WritersRefuseTextThatIsNotUtf8) {
    FramblyProject project;
    project.scenes = {Scene{}};
    // A lone \xE9 byte is not valid UTF-8, so the writer refuses the path with notUtf8 and names
    // the member.
    project.scenes[0].path = "/media/caf\xE9.mov";
    try {
        projectFileText(project);
        ADD_FAILURE();
    } catch (const JsonCodingError& e) {
        EXPECT_EQ(e.failure(), JsonFailure::notUtf8);
        EXPECT_EQ(e.path(), "scenes[0].path");
    }
}

namespace {

// Checks, in the text as written, that every object's members are sorted.
void expectSortedMembers(const nlohmann::ordered_json& value) {
    // Keys are compared in the order the text holds them, because ordered_json keeps that order.
    // Strict less-than also fails on a repeated key.
    if (value.is_object()) {
        std::string previous;
        for (const auto& [key, member] : value.items()) {
            EXPECT_LT(previous, key);
            previous = key;
            expectSortedMembers(member);
        }
    } else if (value.is_array()) {
        for (const auto& element : value)
            expectSortedMembers(element);
    }
}

// Builds random projects from a fixed seed, so any failure repeats exactly. Each value is drawn
// inside the range the reader keeps unchanged: rotation 0..359, crops within the frame, fades
// under half the duration, trims of at most a third of the source each. That way a write then a
// read must return an equal project. Values the reader never repairs, such as keyframe fields,
// scene volume and colours, range more widely.
class ProjectGenerator {
public:
    explicit ProjectGenerator(std::uint64_t seed) : engine_(seed) {}

    FramblyProject project() {
        FramblyProject p;
        // A negative or large version is fine because the reader does not check versions.
        p.formatVersion = integer(-5, 20);
        p.name = text();
        p.canvas = pick<CanvasPreset>();
        p.background = color();
        p.exportPreset = pick<ExportPreset>();
        // Index 0..4 matches the five frame rates in allFrameRates.
        p.frameRate = allFrameRates()[integer(0, 4)];
        p.captionLanguageIdentifier = chance() ? "" : "en-US";
        for (int i = integer(0, 4); i > 0; --i)
            p.beatMarkers.push_back(number(0, 100));
        for (int i = integer(0, 5); i > 0; --i)
            p.scenes.push_back(scene());
        for (int i = integer(0, 2); i > 0; --i) {
            VisualOverlay o;
            o.id = Uuid::random();
            o.linkedSceneID = optionalId();
            o.scene = scene();
            o.start = number(0, 30);
            o.duration = number(0.1, 10);
            p.overlays.push_back(o);
        }
        for (int i = integer(0, 3); i > 0; --i)
            p.texts.push_back(textOverlay());
        for (int i = integer(0, 3); i > 0; --i)
            p.audioClips.push_back(audioClip());
        if (chance()) {
            MusicTrack m;
            m.path = text();
            m.sourceDuration = number(1, 300);
            m.start = number(0, 10);
            m.trimStart = number(0, m.sourceDuration / 3);
            m.trimEnd = number(0, m.sourceDuration / 3);
            m.volume = number(0, 3);
            m.fadeIn = number(-1, 5);
            m.fadeOut = number(-1, 5);
            m.loop = chance();
            m.duckingEnabled = chance();
            m.duckingLevel = number(0, 1);
            p.music = m;
        }
        return p;
    }

private:
    Scene scene() {
        Scene s;
        s.path = text();
        s.kind = pick<MediaKind>();
        s.sourceDuration = number(-1, 60);
        s.trimStart = number(-1, 20);
        s.trimEnd = number(-1, 20);
        s.imageDuration = number(-1, 10);
        s.transition = pick<TransitionKind>();
        s.transitionDuration = number(-1, 3);
        s.fit = pick<FitMode>();
        s.backgroundTreatment = pick<BackgroundTreatment>();
        s.backgroundBlur = number(0, 1);
        s.backgroundDim = number(0, 0.8);
        s.scale = number(0.25, 4);
        s.offsetX = number(-1, 1);
        s.offsetY = number(-1, 1);
        s.rotation = integer(0, 359);
        s.flippedHorizontally = chance();
        s.flippedVertically = chance();
        s.photoMotion = pick<PhotoMotion>();
        s.motionAmount = number(0.05, 0.5);
        s.cropPreset = pick<CropPreset>();
        s.cropX = number(0, 0.99);
        s.cropY = number(0, 0.99);
        // The width is drawn after cropX and kept at most 1 - cropX, so the crop repair leaves it
        // as generated.
        s.cropWidth = number(0.01, 1 - s.cropX);
        s.cropHeight = number(0.01, 1 - s.cropY);
        s.adjustments = VisualAdjustments::make({number(-2, 2), number(-1, 1), number(-1, 1), number(-1, 1),
                                                 number(-1, 1), number(-1, 1), number(-1, 1), number(0, 1),
                                                 number(0, 1)});
        s.opacity = number(0, 1);
        double progress = 0;
        for (int i = integer(0, 3); i > 0; --i) {
            TransformKeyframe k;
            progress += number(0, 0.3);
            k.progress = progress;
            k.scale = number(-5, 9); // keyframe values are not repaired
            k.x = number(-2, 2);
            k.y = number(-2, 2);
            k.rotation = number(-720, 720);
            k.opacity = number(-1, 2);
            s.transformKeyframes.push_back(k);
        }
        s.volume = number(-1, 3);
        s.muted = chance();
        s.ducksMusic = chance();
        s.playbackRate = number(0.5, 2);
        // s.duration() depends on the kind, trims and rate set above, so the fades must be drawn
        // after them. A factor of 0.45 stays under the half-duration limit.
        s.audioFadeIn = number(0, s.duration() * 0.45);
        s.audioFadeOut = number(0, s.duration() * 0.45);
        if (chance()) s.isHDR = chance();
        return s;
    }

    TextOverlay textOverlay() {
        TextOverlay t;
        t.linkedSceneID = optionalId();
        t.text = text();
        t.start = number(-1, 30);
        t.duration = number(-1, 10);
        t.x = number(-1, 2);
        t.y = number(-1, 2);
        t.width = number(0, 1);
        t.rotation = number(-180, 180);
        t.fontName = text();
        t.fontSize = number(1, 300);
        t.weight = number(-1, 1);
        t.alignment = pick<TextAlignment>();
        t.color = color();
        t.background = color();
        t.backgroundEnabled = chance();
        t.strokeColor = color();
        t.strokeWidth = number(0, 20);
        t.tracking = number(-10, 40);
        t.lineSpacing = number(-20, 80);
        t.cornerRadius = number(-5, 50);
        t.shadow = chance();
        t.animation = pick<TextAnimation>();
        t.isCaption = chance();
        return t;
    }

    AudioClip audioClip() {
        AudioClip a;
        a.linkedSceneID = optionalId();
        a.sourceSceneID = optionalId();
        a.path = text();
        a.sourceDuration = number(0.2, 120);
        a.start = number(0, 60);
        a.trimStart = number(0, a.sourceDuration / 3);
        a.trimEnd = number(0, a.sourceDuration / 3);
        a.playbackRate = number(0.5, 2);
        a.volume = number(0, 1);
        // Drawn after rate and trims for the same reason as the scene fades; the trims of at most
        // a third each keep the duration positive.
        a.fadeIn = number(0, a.duration() * 0.45);
        a.fadeOut = number(0, a.duration() * 0.45);
        a.ducksMusic = chance();
        return a;
    }

    // The red channel ranges past 0..1 on both sides; colours are written and read back without
    // clamping.
    RGBAColor color() { return {number(-0.5, 1.5), number(0, 1), number(0, 1), number(0, 1)}; }

    std::optional<Uuid> optionalId() { return chance() ? std::optional(Uuid::random()) : std::nullopt; }

    // The pieces include a quote, a backslash, a slash, tab, newline, a control character, U+2028,
    // and multi-byte characters. Every escape the writer produces must read back to the same
    // string.
    std::string text() {
        static const std::vector<std::string> pieces{"a",          "Z",    " ", "\n",     "\t",
                                                     "\"",         "\\",   "/", "\u00E9", "\u4E2D",
                                                     "\U0001F3AC", "\x01", "{", "]",      "\u2028"};
        std::string s;
        for (int i = integer(0, 8); i > 0; --i)
            s += pieces[integer(0, static_cast<int>(pieces.size()) - 1)];
        return s;
    }

    template <StoredEnum E> E pick() {
        const auto all = allCases<E>();
        return all[integer(0, static_cast<int>(all.size()) - 1)];
    }

    bool chance() { return integer(0, 1) == 1; }
    int integer(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine_); }
    // Two draws in ten return an exact endpoint, so values sitting on a clamp boundary are tested
    // too.
    double number(double low, double high) {
        // Some whole and some tiny values as well as arbitrary ones.
        switch (integer(0, 9)) {
        case 0:
            return low;
        case 1:
            return high;
        default:
            return std::uniform_real_distribution<double>(low, high)(engine_);
        }
    }

    std::mt19937_64 engine_;
};

} // namespace

// Three hundred generated projects each go through both writers. Every form must read back equal,
// the compact form must contain no newline, and every scene id must appear quoted in upper case. A
// scene written alone with sortedCompactJson must come back through readScene. Member order is
// checked only for the first 20 projects.
TEST(ProjectJson, WritingThenReadingGivesAnEqualProject) {
    ProjectGenerator generator(20240611);
    for (int i = 0; i < 300; ++i) {
        SCOPED_TRACE(i);
        const FramblyProject project = generator.project();
        const std::string pretty = projectFileText(project);
        const std::string compact = recoveryFileText(project);
        ASSERT_EQ(readProject(pretty), project);
        ASSERT_EQ(readProject(compact), project);
        EXPECT_EQ(compact.find('\n'), std::string::npos);
        if (i < 20) expectSortedMembers(nlohmann::ordered_json::parse(pretty));
        for (const auto& scene : project.scenes) {
            const std::string id = scene.id.toString();
            EXPECT_NE(pretty.find("\"" + id + "\""), std::string::npos);
            EXPECT_EQ(readScene(JsonObjectReader(json::parse(sortedCompactJson(scene)), {})), scene);
        }
    }
}

TEST(ProjectJson, PrettyFormIsIndentedAndSortedCompactSceneHasNoSpaces) {
    Scene scene;
    scene.id = *Uuid::parse("a3d1f6b2-7c44-4e1a-8b3d-5f6e7a8b9c0d");
    scene.audioFadeIn = 0.25;
    scene.transformKeyframes = {TransformKeyframe{}};
    FramblyProject project;
    project.scenes = {scene};
    const std::string pretty = projectFileText(project);
    // The pretty form indents by two spaces and writes an empty list as [].
    EXPECT_NE(pretty.find("\n  \"audioClips\": []"), std::string::npos) << pretty.substr(0, 200);
    EXPECT_LT(pretty.find("\"audioFadeIn\""), pretty.find("\"audioFadeOut\""));
    EXPECT_NE(pretty.find("\"A3D1F6B2-7C44-4E1A-8B3D-5F6E7A8B9C0D\""), std::string::npos);
    expectSortedMembers(nlohmann::ordered_json::parse(pretty));

    const std::string compact = sortedCompactJson(scene);
    // The compact scene starts with adjustments, its alphabetically first member, and writes whole
    // numbers with a fractional part, 0.0. It contains no spaces anywhere.
    EXPECT_EQ(compact.rfind("{\"adjustments\":{\"contrast\":0.0,", 0), 0u) << compact.substr(0, 80);
    EXPECT_EQ(compact.find(' '), std::string::npos);
    expectSortedMembers(nlohmann::ordered_json::parse(compact));
}

// Keyframes written in the order late, early come back early, late because the reader sorts them
// by progress.
TEST(ProjectJson, KeyframesOutOfOrderComeBackSorted) {
    Scene scene;
    TransformKeyframe late;
    late.progress = 0.9;
    TransformKeyframe early;
    early.progress = 0.1;
    scene.transformKeyframes = {late, early};
    FramblyProject project;
    project.scenes = {scene};
    const FramblyProject back = readProject(projectFileText(project));
    EXPECT_EQ(back.scenes[0].transformKeyframes, (std::vector<TransformKeyframe>{early, late}));
}
