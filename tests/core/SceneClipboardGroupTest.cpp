/*
 * Checks SceneClipboardGroup, the copied form of selected scenes together with the texts, audio
 * clips and overlays linked to them. Building a group from a project records the chosen scenes,
 * each one's timeline start in sourceStarts, and their linked items. insert copies all of this
 * into a target at an index and gives every copy new identities. It relinks items to the new
 * scenes, moves them by each scene's new start and cuts them where they would leave the timeline.
 * Insert throws ProjectException with invalidDuration and leaves the target unchanged on any bad
 * group or target, and the JSON tests check reading back and named failures.
 */
#include "core/editing/SceneClipboardGroup.h"
#include "core/files/JsonCodingError.h"
#include "core/files/SceneClipboardGroupJson.h"
#include "core/project/ProjectError.h"
#include "core/project/Timeline.h"
#include "support/NonFiniteNumbers.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace norvo;

namespace {

using norvo::testing::notANumber;

// A video scene of the given source length that enters by default with a 0.5 s dissolve, the
// overlap threeScenes relies on for its starts.
Scene clipboardVideo(double length, TransitionKind transition = TransitionKind::dissolve,
                     double transitionLength = 0.5) {
    Scene scene;
    scene.path = "/media/clip.mov";
    scene.sourceDuration = length;
    scene.transition = transition;
    scene.transitionDuration = transitionLength;
    return scene;
}

// Links the text to the scene by id; start and duration are timeline seconds.
TextOverlay textOn(const Scene& scene, double start, double duration, std::string body = "Hello") {
    TextOverlay text;
    text.text = std::move(body);
    text.start = start;
    text.duration = duration;
    text.linkedSceneID = scene.id;
    return text;
}

// Links the clip to the scene; sourceLength is source seconds, so at rate 0.5 the clip covers
// twice that on the timeline.
AudioClip audioOn(const Scene& scene, double start, double sourceLength, double rate = 1) {
    AudioClip clip;
    clip.path = "/media/voice.m4a";
    clip.sourceDuration = sourceLength;
    clip.start = start;
    clip.playbackRate = rate;
    clip.linkedSceneID = scene.id;
    return clip;
}

VisualOverlay overlayOn(const Scene& scene, double start, double duration, Scene media) {
    VisualOverlay overlay;
    overlay.scene = std::move(media);
    overlay.start = start;
    overlay.duration = duration;
    overlay.linkedSceneID = scene.id;
    return overlay;
}

// Scenes of 5, 4 and 3 s with 0.5 s dissolves: starts 0, 4.5 and 8.
FramblyProject threeScenes() {
    FramblyProject project;
    // Each dissolve overlaps the scene before it: 5 - 0.5 = 4.5, then 4.5 + 4 - 0.5 = 8.
    project.scenes = {clipboardVideo(5), clipboardVideo(4), clipboardVideo(3)};
    return project;
}

// Turns a thrown ProjectException into its error so it can be compared; any other exception still
// escapes and fails the test.
std::optional<ProjectError> insertionError(const SceneClipboardGroup& group, FramblyProject& project,
                                           long long index = 0) {
    try {
        group.insert(project, index);
        return std::nullopt;
    } catch (const ProjectException& e) {
        return e.error();
    }
}

double startOf(const FramblyProject& project, const Uuid& id) {
    // Uses Timeline::placements, which takes the transition overlaps into account, so the start
    // matches the one the editor lays out.
    for (const auto& placement : Timeline::placements(project.scenes))
        if (placement.id == id) return placement.start;
    // Records a failure and returns 0 so the calling test can go on and report more.
    ADD_FAILURE() << "no scene " << id.toString();
    return 0;
}

} // namespace

TEST(SceneClipboardGroup, BuildsFromTheSelectionWithStartsAndLinkedItems) {
    FramblyProject project = threeScenes();
    const Scene& second = project.scenes[1];
    TextOverlay free;
    free.text = "free";
    project.texts = {textOn(project.scenes[0], 1, 1), textOn(second, 5, 1), free};
    project.audioClips = {audioOn(second, 5, 2), audioOn(project.scenes[2], 9, 1)};
    project.overlays = {overlayOn(second, 5, 1, clipboardVideo(2))};

    // The random id matches no scene and is skipped; the first scene's text and the unlinked text
    // stay out, while the third scene's audio is kept because its scene is selected.
    const SceneClipboardGroup group(project, {second.id, project.scenes[2].id, Uuid::random()});
    ASSERT_EQ(group.scenes.size(), 2u);
    EXPECT_EQ(group.scenes[0], second);
    // Starts are read from the source timeline at copy time: 4.5 for the second scene and 8 for
    // the third.
    EXPECT_EQ(group.sourceStarts, (std::map<Uuid, double>{{second.id, 4.5}, {project.scenes[2].id, 8}}));
    EXPECT_EQ(group.texts, std::vector<TextOverlay>{project.texts[1]});
    EXPECT_EQ(group.audioClips, project.audioClips);
    EXPECT_EQ(group.overlays, project.overlays);

    // A selection matching no scene gives a group equal to a default one.
    const SceneClipboardGroup none(project, {Uuid::random()});
    EXPECT_EQ(none, SceneClipboardGroup{});
}

TEST(SceneClipboardGroup, InsertCopiesScenesAndMovesItemsWithThem) {
    FramblyProject project = threeScenes();
    const Scene second = project.scenes[1];
    const Scene third = project.scenes[2];
    project.texts = {textOn(second, 5.5, 1)};
    const SceneClipboardGroup group(project, {second.id, third.id});

    // An index past the end appends, so the two copies land at positions 3 and 4.
    const auto ids = group.insert(project, 1000);
    ASSERT_EQ(ids.size(), 2u);
    ASSERT_EQ(project.scenes.size(), 5u);
    EXPECT_EQ(project.scenes[3].id, ids[0]);
    EXPECT_EQ(project.scenes[4].id, ids[1]);
    EXPECT_NE(ids[0], second.id);
    EXPECT_NE(ids[1], third.id);
    // Only the first copy of the run changes its transition kind to a cut, keeping its length; the
    // second copy still dissolves from the first.
    EXPECT_EQ(project.scenes[3].transition, TransitionKind::cut);
    EXPECT_EQ(project.scenes[3].transitionDuration, 0.5) << "the length is kept";
    EXPECT_EQ(project.scenes[4].transition, TransitionKind::dissolve);
    Scene expected = second;
    expected.id = ids[0];
    expected.transition = TransitionKind::cut;
    EXPECT_EQ(project.scenes[3], expected);

    ASSERT_EQ(project.texts.size(), 2u);
    const TextOverlay& copy = project.texts[1];
    EXPECT_NE(copy.id, project.texts[0].id);
    EXPECT_EQ(copy.linkedSceneID, ids[0]);
    // The text began 1 s into the second scene (5.5 - 4.5), so its copy begins 1 s into the first
    // copy, wherever that now starts.
    EXPECT_DOUBLE_EQ(copy.start, startOf(project, ids[0]) + 1);
    EXPECT_EQ(copy.duration, 1);

    // A negative index inserts at the front, and a second insert of the same group makes fresh ids
    // again, for both scenes and texts.
    const auto again = group.insert(project, -3);
    EXPECT_EQ(project.scenes[0].id, again[0]);
    EXPECT_EQ(project.scenes[1].id, again[1]);
    EXPECT_NE(again[0], ids[0]);
    EXPECT_EQ(project.texts.size(), 3u);
    EXPECT_NE(project.texts[2].id, project.texts[1].id);
}

TEST(SceneClipboardGroup, ItemsAreCutAtTheTimelineStartAndEnd) {
    FramblyProject source = threeScenes();
    const Scene second = source.scenes[1];
    // Texts leading the scene by 0.5 s; inserted first, the lead falls before 0.
    source.texts = {textOn(second, 4.0, 2), textOn(second, 4.0, 0.55)};
    // 2.5 s of audio at rate 0.5 = 5 s on the timeline, from 1 s into the scene:
    // inserted alone at the front of an empty project it runs 2 s past the end.
    AudioClip longClip = audioOn(second, 5.5, 2.5, 0.5);
    longClip.fadeIn = 0.5;
    longClip.fadeOut = 0.5;
    // 1 s of audio starting 0.5 s before the scene: cut at the start.
    AudioClip leadingClip = audioOn(second, 4.0, 1);
    leadingClip.fadeIn = 0.2;
    leadingClip.fadeOut = 0.2;
    source.audioClips = {longClip, leadingClip};
    const SceneClipboardGroup group(source, {second.id});

    FramblyProject target;
    // Alone in an empty project the copied 4 s scene starts at 0, so the timeline runs from 0 to
    // 4.
    group.insert(target, 0);
    // Both texts move to 4.0 - 4.5 = -0.5; cutting at 0 leaves 2 - 0.5 = 1.5 s for the first and
    // 0.05 s for the second.
    ASSERT_EQ(target.texts.size(), 1u) << "the short text keeps less than 0.1 s and is dropped";
    EXPECT_EQ(target.texts[0].start, 0);
    EXPECT_DOUBLE_EQ(target.texts[0].duration, 1.5);

    ASSERT_EQ(target.audioClips.size(), 2u);
    const AudioClip& cutAtEnd = target.audioClips[0];
    // The long clip began 1 s into its scene, so it starts at 1; its 5 s on the timeline would run
    // to 6, 2 s past the end at 4.
    EXPECT_DOUBLE_EQ(cutAtEnd.start, 1);
    EXPECT_DOUBLE_EQ(cutAtEnd.trimEnd, 1) << "2 s of timeline at rate 0.5";
    EXPECT_EQ(cutAtEnd.trimStart, 0);
    // Cutting the tail drops the fade out and keeps the fade in; a cut head drops the fade in and
    // keeps the fade out.
    EXPECT_EQ(cutAtEnd.fadeOut, 0);
    EXPECT_EQ(cutAtEnd.fadeIn, 0.5);
    EXPECT_DOUBLE_EQ(cutAtEnd.end(), 4);

    const AudioClip& cutAtStart = target.audioClips[1];
    EXPECT_EQ(cutAtStart.start, 0);
    // The leading clip would start at -0.5; at rate 1 the 0.5 s before 0 comes off the start of
    // its source.
    EXPECT_DOUBLE_EQ(cutAtStart.trimStart, 0.5);
    EXPECT_EQ(cutAtStart.fadeIn, 0);
    EXPECT_EQ(cutAtStart.fadeOut, 0.2);
}

TEST(SceneClipboardGroup, DetachedAudioFollowsTheCopyOfItsSource) {
    FramblyProject project = threeScenes();
    AudioClip fromCopied = audioOn(project.scenes[1], 5, 1);
    fromCopied.sourceSceneID = project.scenes[1].id;
    AudioClip fromOther = audioOn(project.scenes[1], 5, 1);
    fromOther.sourceSceneID = project.scenes[0].id;
    project.audioClips = {fromCopied, fromOther};
    const SceneClipboardGroup group(project, {project.scenes[1].id});
    // A clip whose sourceSceneID names a copied scene is pointed at that scene's copy; one naming
    // a scene outside the group loses the link.
    const auto ids = group.insert(project, 3);
    ASSERT_EQ(project.audioClips.size(), 4u);
    EXPECT_EQ(project.audioClips[2].sourceSceneID, ids[0]);
    EXPECT_FALSE(project.audioClips[3].sourceSceneID.has_value());
}

TEST(SceneClipboardGroup, OverlaysAreSlicedAndGetNewIdentities) {
    FramblyProject project = threeScenes();
    const Scene second = project.scenes[1];
    Scene media = clipboardVideo(10);
    media.path = "/media/broll.mov";
    // The overlay starts 0.5 s before the second scene and lasts 3 s; at the front of an empty
    // project its first 0.5 s falls before 0.
    project.overlays = {overlayOn(second, 4.0, 3, media)};
    const SceneClipboardGroup group(project, {second.id});
    FramblyProject target;
    const auto ids = group.insert(target, 0);
    ASSERT_EQ(target.overlays.size(), 1u);
    const VisualOverlay& copy = target.overlays[0];
    EXPECT_EQ(copy.linkedSceneID, ids[0]);
    EXPECT_EQ(copy.start, 0);
    EXPECT_DOUBLE_EQ(copy.duration, 2.5);
    EXPECT_NE(copy.id, project.overlays[0].id);
    // The overlay and the media scene inside it both get new ids, so the copy shares no id with
    // its source.
    EXPECT_NE(copy.scene.id, media.id);
    EXPECT_DOUBLE_EQ(copy.scene.trimStart, 0.5) << "the head before 0 s is sliced away";
}

namespace {

// change breaks one copy of a valid group; refused tells whether insert must then fail.
struct RefusalCase {
    const char* name;
    std::function<void(SceneClipboardGroup&)> change;
    bool refused;
};

} // namespace

TEST(SceneClipboardGroup, InsertIsAllOrNothing) {
    FramblyProject source = threeScenes();
    const Scene& second = source.scenes[1];
    source.texts = {textOn(second, 5, 1)};
    source.audioClips = {audioOn(second, 5, 2)};
    source.overlays = {overlayOn(second, 5, 1, clipboardVideo(2))};
    const SceneClipboardGroup valid(source, {second.id, source.scenes[2].id});
    const Uuid firstID = valid.scenes[0].id;

    // Each case differs from the valid group in one field, so a refusal points at that field
    // alone.
    const std::vector<RefusalCase> cases{
        {"valid", [](SceneClipboardGroup&) {}, false},
        {"empty", [](SceneClipboardGroup& g) { g = SceneClipboardGroup{}; }, true},
        {"starts lack a scene", [&](SceneClipboardGroup& g) { g.sourceStarts.erase(firstID); }, true},
        {"negative start", [&](SceneClipboardGroup& g) { g.sourceStarts[firstID] = -1; }, true},
        {"start not a number", [&](SceneClipboardGroup& g) { g.sourceStarts[firstID] = notANumber; }, true},
        {"start for a scene not in the group",
         [](SceneClipboardGroup& g) { g.sourceStarts[Uuid::random()] = 1; }, true},
        {"duplicate scene", [](SceneClipboardGroup& g) { g.scenes.push_back(g.scenes[0]); }, true},
        {"scene without a file", [](SceneClipboardGroup& g) { g.scenes[1].path.clear(); }, true},
        {"scene at rate 3", [](SceneClipboardGroup& g) { g.scenes[1].playbackRate = 3; }, true},
        {"scene with negative trim", [](SceneClipboardGroup& g) { g.scenes[1].trimEnd = -0.1; }, true},
        {"visible source just over 0.049",
         [](SceneClipboardGroup& g) {
             // Source 1 s minus trims 0.25 and 0.701 leaves about 0.049 s visible and is accepted;
             // 0.702 leaves 0.048 s and is refused, so the shortest accepted span lies between
             // them.
             g.scenes[1].sourceDuration = 1.0, g.scenes[1].trimStart = 0.25, g.scenes[1].trimEnd = 0.701;
         },
         false},
        {"visible source under 0.049",
         [](SceneClipboardGroup& g) {
             g.scenes[1].sourceDuration = 1.0, g.scenes[1].trimStart = 0.25, g.scenes[1].trimEnd = 0.702;
         },
         true},
        {"empty text", [](SceneClipboardGroup& g) { g.texts[0].text = " \n"; }, true},
        {"text of 0.09 s", [](SceneClipboardGroup& g) { g.texts[0].duration = 0.09; }, true},
        {"unlinked text", [](SceneClipboardGroup& g) { g.texts[0].linkedSceneID.reset(); }, true},
        {"text linked outside the group",
         [](SceneClipboardGroup& g) { g.texts[0].linkedSceneID = Uuid::random(); }, true},
        {"duplicate text", [](SceneClipboardGroup& g) { g.texts.push_back(g.texts[0]); }, true},
        {"audio at rate 3", [](SceneClipboardGroup& g) { g.audioClips[0].playbackRate = 3; }, true},
        {"audio of infinite source",
         [](SceneClipboardGroup& g) {
             // A non-finite source length is refused like a NaN start; audio trimmed to keep 0.04
             // s of source is refused as well.
             g.audioClips[0].sourceDuration = std::numeric_limits<double>::infinity();
         },
         true},
        {"audio keeping 0.04 s",
         [](SceneClipboardGroup& g) { g.audioClips[0].sourceDuration = 1, g.audioClips[0].trimEnd = 0.96; },
         true},
        {"overlay start not a number", [](SceneClipboardGroup& g) { g.overlays[0].start = notANumber; },
         true},
        {"overlay 0.001 s longer than its video",
         [](SceneClipboardGroup& g) { g.overlays[0].duration = 2.001; }, false},
        {"overlay 0.002 s longer than its video",
         [](SceneClipboardGroup& g) { g.overlays[0].duration = 2.002; }, true},
        {"overlay photo longer than its duration",
         [](SceneClipboardGroup& g) {
             // A photo overlay may last longer than the photo's own duration, while a video
             // overlay may run past its 2 s source by only about 0.001 s.
             g.overlays[0].scene.kind = MediaKind::image, g.overlays[0].scene.imageDuration = 1;
             g.overlays[0].duration = 5;
         },
         false},
        {"overlay with invalid media", [](SceneClipboardGroup& g) { g.overlays[0].scene.path.clear(); },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SceneClipboardGroup group = valid;
        c.change(group);
        // A fresh target with one text for every case, so any partial insert would show as changed
        // scenes or texts.
        FramblyProject target = threeScenes();
        target.texts = {textOn(target.scenes[0], 1, 1)};
        const FramblyProject before = target;
        const auto error = insertionError(group, target, 1);
        if (c.refused) {
            // Every refusal here reports invalidDuration, whatever the fault, and leaves the
            // target equal to its earlier copy.
            EXPECT_EQ(error, ProjectError::invalidDuration);
            EXPECT_EQ(target, before);
        } else {
            EXPECT_FALSE(error.has_value());
            // An accepted group adds both of its scenes.
            EXPECT_EQ(target.scenes.size(), before.scenes.size() + 2);
        }
    }

    FramblyProject duplicated = threeScenes();
    // The same scene twice in the target makes it invalid, so even a valid group is refused and
    // nothing is inserted.
    duplicated.scenes.push_back(duplicated.scenes[0]);
    const FramblyProject before = duplicated;
    EXPECT_EQ(insertionError(valid, duplicated), ProjectError::invalidDuration)
        << "target scenes must be unique";
    EXPECT_EQ(duplicated, before);
}

TEST(SceneClipboardGroup, AnInfiniteTimelineIsRefused) {
    FramblyProject source = threeScenes();
    const SceneClipboardGroup group(source, {source.scenes[0].id});
    FramblyProject target;
    Scene endless = clipboardVideo(1);
    endless.kind = MediaKind::image;
    // An infinite photo duration in the target makes insert fail, even though the group itself is
    // valid.
    endless.imageDuration = std::numeric_limits<double>::infinity();
    target.scenes = {endless};
    const FramblyProject before = target;
    EXPECT_EQ(insertionError(group, target), ProjectError::invalidDuration);
    EXPECT_EQ(target, before);
}

TEST(SceneClipboardGroup, JsonRoundTripInsertsTheSame) {
    FramblyProject project = threeScenes();
    const Scene second = project.scenes[1];
    project.texts = {textOn(second, 5, 1)};
    AudioClip clip = audioOn(second, 4, 3, 0.5);
    clip.sourceSceneID = second.id;
    project.audioClips = {clip};
    project.overlays = {overlayOn(second, 6, 1, clipboardVideo(2))};
    const SceneClipboardGroup group(project, {second.id, project.scenes[2].id});

    const std::string text = clipboardText(group);
    const nlohmann::json form = nlohmann::json::parse(text);
    // sourceStarts is written as one flat array alternating an id string and a start number, so
    // two scenes give four entries.
    ASSERT_TRUE(form["sourceStarts"].is_array());
    ASSERT_EQ(form["sourceStarts"].size(), 4u);
    EXPECT_TRUE(form["sourceStarts"][0].is_string());
    EXPECT_TRUE(form["sourceStarts"][1].is_number());

    const SceneClipboardGroup back = readSceneClipboardGroup(text);
    EXPECT_EQ(back, group);

    FramblyProject a = project;
    FramblyProject b = project;
    const auto idsA = group.insert(a, 1);
    const auto idsB = back.insert(b, 1);
    // Each insert makes fresh random ids, so the two results are compared with all ids and links
    // cleared, and then the links are checked on their own against each insert's returned ids.
    const auto withoutIdentities = [](FramblyProject p) {
        for (auto& s : p.scenes)
            s.id = Uuid();
        for (auto& t : p.texts)
            t.id = Uuid(), t.linkedSceneID.reset();
        for (auto& c : p.audioClips)
            c.id = Uuid(), c.linkedSceneID.reset(), c.sourceSceneID.reset();
        for (auto& o : p.overlays)
            o.id = Uuid(), o.scene.id = Uuid(), o.linkedSceneID.reset();
        return p;
    };
    EXPECT_EQ(withoutIdentities(a), withoutIdentities(b));
    EXPECT_EQ(a.texts.back().linkedSceneID, idsA[0]);
    EXPECT_EQ(b.texts.back().linkedSceneID, idsB[0]);
    // The detached clip's sourceSceneID survives the JSON trip and points at the new copy of its
    // scene.
    EXPECT_EQ(b.audioClips.back().sourceSceneID, idsB[0]);
}

TEST(SceneClipboardGroup, ReadingNamesWhatIsWrong) {
    // An empty selection gives an empty group, used only to build the inputs below.
    const SceneClipboardGroup group(threeScenes(), {});
    const auto failure = [](const std::string& text) -> std::pair<JsonFailure, std::string> {
        try {
            readSceneClipboardGroup(text);
        } catch (const JsonCodingError& e) {
            return {e.failure(), e.path()};
        }
        // A read that succeeds returns a pair no expectation uses, so that case fails.
        return {JsonFailure::malformed, "read succeeded"};
    };
    const std::string id = "\"6F1C2B1E-0C55-4B8B-9E57-3A7E5D2C9A10\"";
    const std::string lists = R"("scenes":[],"texts":[],"audioClips":[],"overlays":[])";
    // Unknown members such as "extra" are ignored, and one id-start pair reads as one entry.
    EXPECT_EQ(readSceneClipboardGroup("{" + lists + ",\"sourceStarts\":[" + id + ",1.5],\"extra\":1}")
                  .sourceStarts.size(),
              1u);
    // A missing member and an object where an array belongs are reported against sourceStarts
    // itself.
    EXPECT_EQ(failure("{" + lists + "}"), std::pair(JsonFailure::missingMember, std::string("sourceStarts")));
    EXPECT_EQ(failure("{" + lists + ",\"sourceStarts\":{}}"),
              std::pair(JsonFailure::wrongType, std::string("sourceStarts")));
    // An id with no start after it leaves the array with an odd length, which is an invalidValue
    // for the whole member.
    EXPECT_EQ(failure("{" + lists + ",\"sourceStarts\":[" + id + "]}"),
              std::pair(JsonFailure::invalidValue, std::string("sourceStarts")));
    // Errors inside the array name the element's index: a number in an id slot is wrongType, text
    // that is not an id is invalidValue, and a string in a start slot is wrongType.
    EXPECT_EQ(failure("{" + lists + ",\"sourceStarts\":[1.5," + id + "]}"),
              std::pair(JsonFailure::wrongType, std::string("sourceStarts[0]")));
    EXPECT_EQ(failure("{" + lists + ",\"sourceStarts\":[\"x\",1]}"),
              std::pair(JsonFailure::invalidValue, std::string("sourceStarts[0]")));
    EXPECT_EQ(failure("{" + lists + ",\"sourceStarts\":[" + id + ",\"1\"]}"),
              std::pair(JsonFailure::wrongType, std::string("sourceStarts[1]")));
    EXPECT_EQ(failure(R"({"scenes":[],"sourceStarts":[],"texts":[],"audioClips":[]})"),
              std::pair(JsonFailure::missingMember, std::string("overlays")));
    // Failures inside nested elements give their full path, down to a missing id of the first
    // scene.
    EXPECT_EQ(failure(R"({"scenes":[{}],"sourceStarts":[],"texts":[],"audioClips":[],"overlays":[]})"),
              std::pair(JsonFailure::missingMember, std::string("scenes[0].id")));
}
