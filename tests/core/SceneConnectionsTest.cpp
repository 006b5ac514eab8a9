/*
 * Tests SceneConnections, which keeps texts, audio clips and visual overlays tied to the scenes
 * they are linked to. Small builders make scenes and linked items. Story builds a two-scene
 * project and records each item's label in Items, so a test can read back where every item ended
 * up. Most tests copy a project as previous, edit the copy, and call one SceneConnections function
 * with both. The checks compare links, starts and lengths against hand-worked numbers. synchronize
 * follows scene edits, linkNewItems, linkAll and relinkMovedItems set links, and splitConnections
 * and duplicateConnections handle a cut or copied scene.
 */
#include "core/editing/SceneConnections.h"
#include "core/project/Timeline.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace norvo;

namespace {

// Builds a video scene with a cut transition. Story's scene A uses a 20 s source trimmed by 4 and
// 8, which plays 8 s.
Scene videoFrom(const std::string& path, double sourceDuration, double trimStart = 0, double trimEnd = 0) {
    Scene scene;
    scene.path = path;
    scene.kind = MediaKind::video;
    scene.sourceDuration = sourceDuration;
    scene.trimStart = trimStart;
    scene.trimEnd = trimEnd;
    scene.transition = TransitionKind::cut;
    return scene;
}

// A photo's length comes from imageDuration, since it has no source length.
Scene photoFrom(const std::string& path, double duration) {
    Scene scene;
    scene.path = path;
    scene.kind = MediaKind::image;
    scene.imageDuration = duration;
    scene.transition = TransitionKind::cut;
    return scene;
}

// Every text reads "Title", so the test items are told apart by id and label, never by text.
TextOverlay linkedText(double start, double duration, std::optional<Uuid> link) {
    TextOverlay t;
    t.text = "Title";
    t.start = start;
    t.duration = duration;
    t.linkedSceneID = link;
    return t;
}

// link is the scene the clip follows. source, when set, marks the clip as audio taken from that
// scene; the "detached" item shows synchronize retiming such a clip with its scene's rate.
AudioClip linkedClip(double start, double sourceDuration, std::optional<Uuid> link,
                     std::optional<Uuid> source = {}) {
    AudioClip c;
    c.path = "/media/sound.m4a";
    c.start = start;
    c.sourceDuration = sourceDuration;
    c.linkedSceneID = link;
    c.sourceSceneID = source;
    return c;
}

// The default picture is a 10 s photo, longer than any overlay here, so an overlay's media only
// limits it when a test passes its own scene.
VisualOverlay linkedOverlay(double start, double duration, std::optional<Uuid> link,
                            Scene media = photoFrom("/media/logo.png", 10)) {
    VisualOverlay o;
    o.scene = std::move(media);
    o.start = start;
    o.duration = duration;
    o.linkedSceneID = link;
    return o;
}

// Span equality compares doubles exactly, so the tests pick binary-exact values such as 0.25,
// 0.125 or 0.0625.
struct Span {
    double start;
    double length;
    friend bool operator==(const Span&, const Span&) = default;
};

// Lets gtest print a Span when a comparison of spans fails.
std::ostream& operator<<(std::ostream& out, const Span& s) {
    return out << "[" << s.start << " +" << s.length << "]";
}

// The labelled items of a project, each with the place it now has.
class Items {
public:
    // A label added twice keeps the later id.
    void add(const std::string& label, const Uuid& id) { labels_[label] = id; }
    const Uuid& operator[](const std::string& label) const { return labels_.at(label); }

    // Looks each id up among texts, audio clips and overlays in turn. A label whose item no longer
    // exists maps to nullopt, which is how removed items appear in expected spans. An audio clip's
    // length is taken from duration() rather than from a field.
    std::map<std::string, std::optional<Span>> spans(const FramblyProject& project) const {
        std::map<std::string, std::optional<Span>> result;
        for (const auto& [label, id] : labels_) {
            result[label] = std::nullopt;
            for (const TextOverlay& t : project.texts)
                if (t.id == id) result[label] = Span{t.start, t.duration};
            for (const AudioClip& c : project.audioClips)
                if (c.id == id) result[label] = Span{c.start, c.duration()};
            for (const VisualOverlay& o : project.overlays)
                if (o.id == id) result[label] = Span{o.start, o.duration};
        }
        return result;
    }

private:
    std::map<std::string, Uuid> labels_;
};

// Returns the first item with this id. It throws std::out_of_range when there is none, so a check
// on a removed item fails loudly.
template <class Item> const Item& find(const std::vector<Item>& items, const Uuid& id) {
    for (const Item& item : items)
        if (item.id == id) return item;
    throw std::out_of_range("no such item");
}

// Scene A (0–8 s, source 20 s trimmed 4 s and 8 s) and scene B (8–12 s), with
// items linked to A, one linked to B and one free.
struct Story {
    FramblyProject project;
    Items items;
    Uuid a;
    Uuid b;

    // Worked timeline: A is 20 − 4 − 8 = 8 s at 0–8, and B is 4 s at 8–12, so the project ends at
    // 12. "detached" is both linked to A and sourced from A.
    Story() {
        project.scenes = {videoFrom("/media/a.mov", 20, 4, 8), videoFrom("/media/b.mov", 4)};
        a = project.scenes[0].id;
        b = project.scenes[1].id;
        add("text", linkedText(2, 2, a));
        add("long text", linkedText(6, 4, a)); // runs past its scene
        add("early text", linkedText(0.5, 2, a));
        add("clip", linkedClip(2, 2, a));
        add("detached", linkedClip(2, 2, a, a));
        add("overlay", linkedOverlay(2, 2, a));
        add("b text", linkedText(9, 1, b));
        add("free text", linkedText(1, 1, std::nullopt));
    }

    // The id is recorded before the copy is pushed, and the copy keeps that id, so the label finds
    // it.
    void add(const std::string& label, const TextOverlay& t) {
        items.add(label, t.id);
        project.texts.push_back(t);
    }
    void add(const std::string& label, const AudioClip& c) {
        items.add(label, c.id);
        project.audioClips.push_back(c);
    }
    void add(const std::string& label, const VisualOverlay& o) {
        items.add(label, o.id);
        project.overlays.push_back(o);
    }
};

using Spans = std::map<std::string, std::optional<Span>>;

} // namespace

// --- The scene under a time ---------------------------------------------------------

TEST(SceneConnections, SceneUnderATimeTakesTheLaterSceneAtBoundariesAndInTransitions) {
    // An empty project has no scene under any time.
    FramblyProject project;
    EXPECT_FALSE(SceneConnections::sceneID(0, project));
    project.scenes = {videoFrom("/a.mov", 4), videoFrom("/b.mov", 4), videoFrom("/c.mov", 4)};
    project.scenes[2].transition = TransitionKind::dissolve;
    project.scenes[2].transitionDuration = 1; // C runs 7–11 over the end of B (4–8)
    const Uuid a = project.scenes[0].id, b = project.scenes[1].id, c = project.scenes[2].id;
    struct Case {
        double time;
        std::optional<Uuid> scene;
    };
    // Each scene claims its start but not its end, so 4 belongs to B. During the dissolve, 7–8, C
    // wins over B. The end of C at 11, anything later, and NaN fall under no scene.
    const Case cases[] = {
        {-0.25, std::nullopt},
        {0, a},
        {3.875, a},
        {4, b},
        {6.5, b},
        {7, c},
        {7.5, c},
        {8, c},
        {10.875, c},
        {11, std::nullopt},
        {12, std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
    };
    for (const Case& k : cases) {
        // Names the failing time in the test output.
        SCOPED_TRACE(k.time);
        EXPECT_EQ(SceneConnections::sceneID(k.time, project), k.scene);
    }
}

// --- Linking new items ------------------------------------------------------------

TEST(SceneConnections, NewItemsAreLinkedToTheSceneUnderTheirStartOrTheirSourceScene) {
    FramblyProject previous;
    // A runs 0–4 and B runs 4–8.
    previous.scenes = {videoFrom("/a.mov", 4), videoFrom("/b.mov", 4)};
    const Uuid a = previous.scenes[0].id, b = previous.scenes[1].id;
    const Uuid elsewhere = Uuid::random();
    previous.texts = {linkedText(1, 1, std::nullopt)}; // existed before: stays free

    // The copy keeps every id, so the first text counts as old and stays free. Only ids missing
    // from previous count as new.
    FramblyProject project = previous;
    project.texts.push_back(linkedText(5, 1, std::nullopt));
    project.texts.push_back(linkedText(9, 1, std::nullopt)); // beyond the last scene
    project.texts.push_back(linkedText(1, 1, elsewhere));    // already linked
    // The first clip's source scene B wins over A, which lies under its start. The second clip's
    // source matches no scene, so it falls back to A, the scene under its start at 1.
    project.audioClips = {linkedClip(1, 1, std::nullopt, b), linkedClip(1, 1, std::nullopt, Uuid::random()),
                          linkedClip(6, 1, std::nullopt)};
    // Its start at 4 is the A–B boundary, which goes to B.
    project.overlays = {linkedOverlay(4, 1, std::nullopt)};

    SceneConnections::linkNewItems(project, previous);
    EXPECT_EQ(project.texts[0].linkedSceneID, std::nullopt);
    EXPECT_EQ(project.texts[1].linkedSceneID, b);
    // Its start at 9 lies past the last scene's end at 8, so it gets no link.
    EXPECT_EQ(project.texts[2].linkedSceneID, std::nullopt);
    EXPECT_EQ(project.texts[3].linkedSceneID, elsewhere);
    EXPECT_EQ(project.audioClips[0].linkedSceneID, b); // detached from B, dropped under A
    EXPECT_EQ(project.audioClips[1].linkedSceneID, a); // its source scene is gone
    EXPECT_EQ(project.audioClips[2].linkedSceneID, b);
    EXPECT_EQ(project.overlays[0].linkedSceneID, b);
}

TEST(SceneConnections, LinkAllLinksEveryFreeItemAndLeavesLinkedOnes) {
    Story story;
    FramblyProject project = story.project;
    // linkAll covers every free item, not only new ones. The free text at 1 s gets A.
    SceneConnections::linkAll(project);
    EXPECT_EQ(find(project.texts, story.items["free text"]).linkedSceneID, story.a);
    project.texts.push_back(linkedText(9, 1, story.a)); // linked, though under B
    const FramblyProject linked = project;
    // A second run changes nothing. The text at 9 s keeps A although B lies under it, so an
    // existing link is never replaced.
    SceneConnections::linkAll(project);
    EXPECT_EQ(project, linked);
}

// --- Re-linking moved items -------------------------------------------------------

TEST(SceneConnections, MovedItemsFollowTheSceneUnderTheirNewStartWhileScenesStay) {
    Story story;
    const FramblyProject previous = story.project;
    FramblyProject project = previous;
    auto& texts = project.texts;
    // Moves items by their labelled id, so the edit hits the same item that the checks read back.
    const auto moveText = [&](const std::string& label, double start) {
        for (TextOverlay& t : texts)
            if (t.id == story.items[label]) t.start = start;
    };
    moveText("text", 9);                                // onto B
    moveText("long text", 6.00005);                     // too little to count
    moveText("early text", 12);                         // past the end
    moveText("free text", 9);                           // free items stay free
    project.texts.push_back(linkedText(9, 1, story.a)); // new: keeps its link

    // The scenes equal previous, so only the moved starts count. The text now under B gets B, and
    // the tiny move keeps A. A start of 12, the timeline's end, lies under no scene, so that link
    // is dropped.
    SceneConnections::relinkMovedItems(project, previous);
    EXPECT_EQ(find(texts, story.items["text"]).linkedSceneID, story.b);
    EXPECT_EQ(find(texts, story.items["long text"]).linkedSceneID, story.a);
    EXPECT_EQ(find(texts, story.items["early text"]).linkedSceneID, std::nullopt);
    EXPECT_EQ(find(texts, story.items["free text"]).linkedSceneID, std::nullopt);
    EXPECT_EQ(texts.back().linkedSceneID, story.a);
}

TEST(SceneConnections, RelinkingWaitsWhenTheScenesChanged) {
    Story story;
    const FramblyProject previous = story.project;
    FramblyProject project = previous;
    // With a scene changed, relinkMovedItems leaves the whole project as it was, even the text
    // moved onto B.
    project.scenes[0].trimStart = 5;
    project.texts[0].start = 9;
    const FramblyProject edited = project;
    SceneConnections::relinkMovedItems(project, previous);
    EXPECT_EQ(project, edited);
}

// --- Following scene edits --------------------------------------------------------

TEST(SceneConnections, SynchronizeMovesRetimesClipsAndRemovesLinkedItems) {
    struct Case {
        std::string edit;
        std::function<void(FramblyProject&)> apply;
        Spans expected;
    };
    // Story's spans, in the same order as the labels below.
    const Span before[] = {{2, 2}, {6, 4}, {0.5, 2}, {2, 2}, {2, 2}, {2, 2}, {9, 1}, {1, 1}};
    // Pairs the spans with the eight labels by position, so each expected list gives exactly eight
    // spans in label order.
    const auto spans = [](std::initializer_list<std::optional<Span>> list) {
        const char* labels[] = {"text",     "long text", "early text", "clip",
                                "detached", "overlay",   "b text",     "free text"};
        Spans result;
        int i = 0;
        for (const auto& span : list)
            result[labels[i++]] = span;
        return result;
    };
    // Worked rate-2 case: A shrinks from 8 s to 4 s. Text starts and lengths in A halve, for
    // example 2 + 2 becomes 1 + 1. The plain clip and the overlay keep their 2 s. "b text" sat 1 s
    // into B and lands at 5, since B now starts at 4. For "removed", A's items vanish and B's text
    // moves from 9 to 1.
    const Case cases[] = {
        {"moved: a 2 s photo inserted in front",
         [](FramblyProject& p) { p.scenes.insert(p.scenes.begin(), photoFrom("/n.jpg", 2)); },
         spans({Span{4, 2}, Span{8, 4}, Span{2.5, 2}, Span{4, 2}, Span{4, 2}, Span{4, 2}, Span{11, 1},
                Span{1, 1}})},
        {"sped up: rate 2", [](FramblyProject& p) { p.scenes[0].playbackRate = 2; },
         // Texts halve, the clip detached from A doubles its rate, the overlay keeps its length.
         spans({Span{1, 1}, Span{3, 2}, Span{0.25, 1}, Span{1, 2}, Span{1, 1}, Span{1, 2}, Span{5, 1},
                Span{1, 1}})},
        {"slowed down: rate 0.5", [](FramblyProject& p) { p.scenes[0].playbackRate = 0.5; },
         spans({Span{4, 4}, Span{12, 8}, Span{1, 4}, Span{4, 2}, Span{4, 4}, Span{4, 2}, Span{17, 1},
                Span{1, 1}})},
        {"head trimmed by 1 s", [](FramblyProject& p) { p.scenes[0].trimStart = 5; },
         // The early text now starts before its scene and is clipped to it.
         spans({Span{1, 2}, Span{5, 4}, Span{0, 1.5}, Span{1, 2}, Span{1, 2}, Span{1, 2}, Span{8, 1},
                Span{1, 1}})},
        {"tail trimmed by 5 s", [](FramblyProject& p) { p.scenes[0].trimEnd = 13; },
         // Items that ended inside A end with it; the long text may run on to the end.
         spans({Span{2, 1}, Span{6, 1}, Span{0.5, 2}, Span{2, 1}, Span{2, 1}, Span{2, 1}, Span{4, 1},
                Span{1, 1}})},
        {"removed", [](FramblyProject& p) { p.scenes.erase(p.scenes.begin()); },
         spans({std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                Span{1, 1}, Span{1, 1}})},
        {"new media at the same place", [](FramblyProject& p) { p.scenes[0].path = "/media/c.mov"; },
         spans({before[0], before[1], before[2], before[3], before[4], before[5], before[6], before[7]})},
        {"new media of another length",
         [](FramblyProject& p) {
             // The source of 16 minus trims of 4 and 8 leaves A 4 s long. B's text therefore moves
             // from 9 to 5, and the long text, already past A's end, is cut off at the new
             // timeline end, 8.
             p.scenes[0].path = "/media/c.mov";
             p.scenes[0].sourceDuration = 16; // 4 s after its trims
         },
         spans({Span{2, 2}, Span{6, 2}, Span{0.5, 2}, Span{2, 2}, Span{2, 2}, Span{2, 2}, Span{5, 1},
                Span{1, 1}})},
    };
    // Each case builds a fresh Story, so one case's edit cannot leak into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        Story story;
        const FramblyProject previous = story.project;
        FramblyProject project = previous;
        c.apply(project);
        // In the head trim case, A becomes 0–7 and its items shift 1 s left. The early text, now
        // at −0.5, is clipped to start at 0 with 1.5 s left. The empty map means no photo head
        // trims.
        SceneConnections::synchronize(project, previous, {});
        EXPECT_EQ(story.items.spans(project), c.expected);

        // Tail trim case: A lasts 20 − 4 − 13 = 3 s, so items that ended later now end at 3.
        // Whatever the edit, no item may end past the timeline's end, which is 7 in that case.
        const double end = Timeline::duration(project);
        for (const TextOverlay& t : project.texts)
            EXPECT_LE(t.start + t.duration, end);
        for (const AudioClip& a : project.audioClips)
            EXPECT_LE(a.end(), end);
        for (const VisualOverlay& o : project.overlays)
            EXPECT_LE(o.end(), end);
    }
}

TEST(SceneConnections, SynchronizeChangesNothingWhileTheScenesStay) {
    Story story;
    const FramblyProject previous = story.project;
    FramblyProject project = previous;
    project.texts[0].start = 11; // moved by hand: not a scene edit
    const FramblyProject edited = project;
    // The scenes equal previous, so the hand-moved text at 11 is left where it is.
    SceneConnections::synchronize(project, previous, {});
    EXPECT_EQ(project, edited);
}

TEST(SceneConnections, SynchronizeTrimsAudioAtItsRateAndKeepsItsSource) {
    Story story;
    const FramblyProject previous = story.project;

    FramblyProject headTrimmed = previous;
    headTrimmed.scenes[0].trimStart = 6; // 2 s off the head
    // This is set before before is copied, so the two projects differ only in their scenes.
    headTrimmed.audioClips.front().start = 0.5;
    FramblyProject before = headTrimmed;
    before.scenes = previous.scenes;
    SceneConnections::synchronize(headTrimmed, before, {});
    // The clip at 0.5–2.5 moves 2 s left to −1.5–0.5. The 1.5 s before 0 is trimmed from the
    // audio's head, leaving 0.5 s starting at 0.
    const AudioClip& clipped = find(headTrimmed.audioClips, story.items["clip"]);
    EXPECT_DOUBLE_EQ(clipped.start, 0);
    EXPECT_DOUBLE_EQ(clipped.trimStart, 1.5); // 0.5 − 2 clipped to the scene's start
    EXPECT_DOUBLE_EQ(clipped.duration(), 0.5);

    FramblyProject spedUp = previous;
    spedUp.scenes[0].playbackRate = 2;
    SceneConnections::synchronize(spedUp, previous, {});
    const AudioClip& detached = find(spedUp.audioClips, story.items["detached"]);
    // The detached clip follows a doubled scene rate by doubling its own rate with no trims. The
    // plain linked clip stays at rate 1.
    EXPECT_DOUBLE_EQ(detached.playbackRate, 2);
    EXPECT_DOUBLE_EQ(detached.trimStart, 0);
    EXPECT_DOUBLE_EQ(detached.trimEnd, 0);
    EXPECT_EQ(find(spedUp.audioClips, story.items["clip"]).playbackRate, 1);
}

TEST(SceneConnections, SynchronizedAudioNeverOutrunsItsRateLimit) {
    // A clip already at rate 2 cannot speed up further with its scene; it is
    // cut to its new length instead of running past its scene.
    Story story;
    FramblyProject previous = story.project;
    // 8 s of source at rate 2 plays for 4 s, from 2 to 6.
    AudioClip fast = linkedClip(2, 8, story.a, story.a);
    fast.playbackRate = 2; // 4 s
    previous.audioClips.push_back(fast);
    FramblyProject project = previous;
    project.scenes[0].playbackRate = 2;
    SceneConnections::synchronize(project, previous, {});
    // Halving A maps 2–6 onto 1–3. The rate stays 2, so the clip is cut to 2 s and still ends
    // within A's new span of 0–4.
    const AudioClip& followed = find(project.audioClips, fast.id);
    EXPECT_DOUBLE_EQ(followed.playbackRate, 2);
    EXPECT_DOUBLE_EQ(followed.start, 1);
    EXPECT_DOUBLE_EQ(followed.duration(), 2);
    // Element 0 of the placements is A's place on the timeline.
    EXPECT_LE(followed.end(), Timeline::placements(project.scenes)[0].end());
}

TEST(SceneConnections, SynchronizedOverlaysKeepTheirPictureInTheKeptStretch) {
    Story story;
    FramblyProject previous = story.project;
    Scene zooming = photoFrom("/media/zoom.jpg", 4);
    zooming.photoMotion = PhotoMotion::zoomIn;
    zooming.motionAmount = 0.5;
    // The overlay runs 0.5–2.5 in A and shows a 4 s zooming photo.
    const VisualOverlay moving = linkedOverlay(0.5, 2, story.a, zooming);
    previous.overlays.push_back(moving);
    FramblyProject project = previous;
    project.scenes[0].trimStart = 5; // the overlay now starts 0.5 s before its scene
    SceneConnections::synchronize(project, previous, {});
    // Shifted 1 s left, the overlay would cover −0.5–1.5, so its first 0.5 s is cut away. Its
    // picture drops the motion and is 1.5 s long. Scale at the new start matches the original at
    // 0.25, and at 1 s both scales match.
    const VisualOverlay& clipped = find(project.overlays, moving.id);
    EXPECT_DOUBLE_EQ(clipped.start, 0);
    EXPECT_DOUBLE_EQ(clipped.duration, 1.5);
    EXPECT_EQ(clipped.scene.photoMotion, PhotoMotion::none);
    EXPECT_DOUBLE_EQ(clipped.scene.imageDuration, 1.5);
    EXPECT_DOUBLE_EQ(clipped.scene.visualTransform(0).scale, zooming.visualTransform(0.25).scale);
    EXPECT_DOUBLE_EQ(clipped.scene.visualTransform(1).scale, zooming.visualTransform(1).scale);

    // Unclipped overlays keep their scene as it was.
    EXPECT_EQ(find(project.overlays, story.items["overlay"]).scene,
              find(previous.overlays, story.items["overlay"]).scene);
}

TEST(SceneConnections, PhotoHeadTrimsMoveItemsLeftByTheRemovedSeconds) {
    FramblyProject previous;
    previous.scenes = {photoFrom("/p.jpg", 4), videoFrom("/b.mov", 4)};
    const Uuid p = previous.scenes[0].id;
    // The texts sit at 2–3 and 3.5–4, inside the photo at 0–4.
    previous.texts = {linkedText(2, 1, p), linkedText(3.5, 0.5, p)};
    FramblyProject project = previous;
    project.scenes[0].imageDuration = 3; // its first second cut away at the playhead

    FramblyProject withTrims = project;
    // The entry {p, 1} marks 1 s as removed from the photo's head, so both texts move 1 s left.
    SceneConnections::synchronize(withTrims, previous, {{p, 1}});
    ASSERT_EQ(withTrims.texts.size(), 2u);
    EXPECT_DOUBLE_EQ(withTrims.texts[0].start, 1);
    EXPECT_DOUBLE_EQ(withTrims.texts[0].duration, 1);
    EXPECT_DOUBLE_EQ(withTrims.texts[1].start, 2.5);

    FramblyProject tailTrim = project; // the same scene edit taken as a cut at the tail
    // Without that entry the photo is read as ending at 3. The text at 3.5 is removed and the one
    // at 2 stays put.
    SceneConnections::synchronize(tailTrim, previous, {});
    ASSERT_EQ(tailTrim.texts.size(), 1u); // the last text fell off the photo's end
    EXPECT_DOUBLE_EQ(tailTrim.texts[0].start, 2);
}

TEST(SceneConnections, LinksToUnknownScenesNeverMoveItems) {
    Story story;
    FramblyProject previous = story.project;
    const Uuid gone = Uuid::random();
    // Linked to an id that no scene has.
    previous.texts.push_back(linkedText(3, 1, gone));
    FramblyProject project = previous;
    project.scenes.insert(project.scenes.begin(), photoFrom("/n.jpg", 2));
    project.texts.push_back(linkedText(5, 1, project.scenes[0].id)); // a scene the previous project lacks
    const TextOverlay unknown = project.texts[project.texts.size() - 2];
    const TextOverlay newer = project.texts.back();
    // Neither link names a scene found in both projects. Both items stay exactly as they were,
    // although inserting the photo moves every known scene 2 s.
    SceneConnections::synchronize(project, previous, {});
    EXPECT_EQ(find(project.texts, unknown.id), unknown);
    EXPECT_EQ(find(project.texts, newer.id), newer);

    // While the scenes stay, moving such an item links it to the scene under it.
    FramblyProject moved = previous;
    // This is the text linked to the vanished id. The scenes are unchanged, so moving it to 9
    // links it to B.
    moved.texts.back().start = 9;
    SceneConnections::relinkMovedItems(moved, previous);
    EXPECT_EQ(moved.texts.back().linkedSceneID, story.b);
}

// --- Cutting a scene ----------------------------------------------------------------

TEST(SceneConnections, SplitConnectionsHandsItemsToThePieceTheyBelongTo) {
    FramblyProject project;
    project.scenes = {videoFrom("/s.mov", 8)};
    const Uuid s = project.scenes[0].id;
    const Uuid other = Uuid::random();
    const Uuid trailing = Uuid::random();
    const double cut = 4;
    const double gap = 1.5; // a freeze frame now sits between the pieces
    Items items;
    const auto addText = [&](const std::string& label, double start, double duration, Uuid link) {
        TextOverlay t = linkedText(start, duration, link);
        items.add(label, t.id);
        project.texts.push_back(t);
    };
    // Texts at or after the cut go to trailing and shift right by the gap: 5 becomes 6.5, and 4
    // becomes 5.5.
    addText("before", 1, 1, s);
    addText("after", 5, 1, s);
    addText("at the cut", 4, 1, s);
    addText("spanning", 3.75, 0.375, s);       // cut into 0.25 s and 0.125 s
    addText("mostly after", 3.9375, 0.375, s); // 0.0625 s before: moves whole, 0.3125 s
    addText("barely after", 3.75, 0.3125, s);  // 0.0625 s after: stays whole
    addText("other scene", 5, 1, other);
    const FramblyProject original = project;

    // The spanning text keeps its id for the part before the cut, and a new-id piece follows it
    // right after. The mostly-after text loses its 0.0625 s head and moves to trailing at 5.5 with
    // 0.3125 s. The barely-after text is not cut at all.
    SceneConnections::splitConnections(project, s, cut, trailing, gap);
    const auto& texts = project.texts;
    ASSERT_EQ(texts.size(), 8u);
    // Compares the span exactly and the link of the text at index i.
    const auto expect = [&](std::size_t i, Span span, std::optional<Uuid> link) {
        SCOPED_TRACE(i);
        EXPECT_EQ((Span{texts[i].start, texts[i].duration}), span);
        EXPECT_EQ(texts[i].linkedSceneID, link);
    };
    expect(0, {1, 1}, s);
    expect(1, {6.5, 1}, trailing);
    expect(2, {5.5, 1}, trailing);
    expect(3, {3.75, 0.25}, s); // the spanning text's pieces, in its place
    expect(4, {5.5, 0.125}, trailing);
    expect(5, {5.5, 0.3125}, trailing);
    expect(6, {3.75, 0.3125}, s);
    expect(7, {5, 1}, other);
    EXPECT_EQ(texts[3].id, items["spanning"]);
    EXPECT_NE(texts[4].id, items["spanning"]);
    EXPECT_EQ(texts[5].id, items["mostly after"]);
    // The barely-after text is unchanged, id included.
    EXPECT_EQ(texts[6], original.texts[5]);
}

TEST(SceneConnections, SplitConnectionsCutsAudioAndOverlaysAsTheirOwnKinds) {
    FramblyProject project;
    project.scenes = {videoFrom("/s.mov", 8)};
    const Uuid s = project.scenes[0].id;
    const Uuid trailing = Uuid::random();
    // A clip at 3–5, sourced from s.
    AudioClip spanning = linkedClip(3, 2, s, s);
    AudioClip mostlyAfter = linkedClip(3.96875, 1, s, s); // 0.03125 s before the cut: too short to keep
    mostlyAfter.fadeIn = 0.25;
    Scene shortVideo = videoFrom("/v.mov", 0.5);
    project.audioClips = {spanning, mostlyAfter};
    project.overlays = {linkedOverlay(3, 2, s), linkedOverlay(3.9375, 1, s),
                        linkedOverlay(3.9375, 1, s, shortVideo)};
    const FramblyProject original = project;

    // With a gap of 0, trailing items keep their times.
    SceneConnections::splitConnections(project, s, 4, trailing, 0);

    const auto& clips = project.audioClips;
    ASSERT_EQ(clips.size(), 3u);
    // The spanning clip keeps its id and links for its 1 s head.
    EXPECT_EQ(clips[0].id, spanning.id);
    EXPECT_EQ(clips[0].linkedSceneID, s);
    EXPECT_EQ(clips[0].sourceSceneID, s);
    EXPECT_DOUBLE_EQ(clips[0].duration(), 1);
    // The new piece starts at 4 and skips its audio's first second through trimStart 1. Its source
    // becomes trailing as well.
    EXPECT_EQ(clips[1].linkedSceneID, trailing);
    EXPECT_EQ(clips[1].sourceSceneID, trailing);
    EXPECT_DOUBLE_EQ(clips[1].start, 4);
    EXPECT_DOUBLE_EQ(clips[1].trimStart, 1);
    // This clip drops its 0.03125 s head as a trim and loses its fade-in.
    EXPECT_EQ(clips[2].id, mostlyAfter.id);
    EXPECT_EQ(clips[2].linkedSceneID, trailing);
    EXPECT_EQ(clips[2].sourceSceneID, trailing);
    EXPECT_DOUBLE_EQ(clips[2].start, 4);
    EXPECT_DOUBLE_EQ(clips[2].trimStart, 0.03125);
    EXPECT_DOUBLE_EQ(clips[2].fadeIn, 0);

    const auto& overlays = project.overlays;
    ASSERT_EQ(overlays.size(), 4u);
    // The 3–5 overlay splits at 4, and the new piece gets a picture with its own id. The 3.9375
    // overlay moves to 4 with 0.9375 s, and its photo is shortened to match.
    EXPECT_EQ(overlays[0].linkedSceneID, s);
    EXPECT_DOUBLE_EQ(overlays[0].duration, 1);
    EXPECT_EQ(overlays[1].linkedSceneID, trailing);
    EXPECT_DOUBLE_EQ(overlays[1].start, 4);
    EXPECT_NE(overlays[1].scene.id, overlays[0].scene.id);
    EXPECT_EQ(overlays[2].id, original.overlays[1].id);
    EXPECT_EQ(overlays[2].linkedSceneID, trailing);
    EXPECT_DOUBLE_EQ(overlays[2].start, 4);
    EXPECT_DOUBLE_EQ(overlays[2].duration, 0.9375);
    EXPECT_DOUBLE_EQ(overlays[2].scene.imageDuration, 0.9375);
    EXPECT_EQ(overlays[3], original.overlays[2]); // its 0.5 s video cannot be sliced there: stays
}

// --- Duplicating a scene ---------------------------------------------------------

TEST(SceneConnections, DuplicateConnectionsAppendsLinkedCopiesForTheCopy) {
    Story story;
    FramblyProject project = story.project;
    const Uuid copy = Uuid::random();
    // A's three texts, two clips and one overlay each get a copy linked to copy. The copies are
    // appended after the unchanged originals.
    SceneConnections::duplicateConnections(project, story.a, copy, 10);
    const FramblyProject& original = story.project;

    ASSERT_EQ(project.texts.size(), original.texts.size() + 3);
    ASSERT_EQ(project.audioClips.size(), original.audioClips.size() + 2);
    ASSERT_EQ(project.overlays.size(), original.overlays.size() + 1);
    EXPECT_TRUE(std::equal(original.texts.begin(), original.texts.end(), project.texts.begin()));

    const TextOverlay& textCopy = project.texts[original.texts.size()];
    EXPECT_NE(textCopy.id, original.texts[0].id);
    EXPECT_EQ(textCopy.linkedSceneID, copy);
    // With 10 passed, the text at 2 s in A lands at 12.
    EXPECT_DOUBLE_EQ(textCopy.start, 12);
    EXPECT_EQ(textCopy.text, original.texts[0].text);

    // The copies of "clip" and "detached" follow the two original clips, in that order.
    const AudioClip& plainCopy = project.audioClips[2];
    const AudioClip& detachedCopy = project.audioClips[3];
    EXPECT_EQ(plainCopy.linkedSceneID, copy);
    // An unset source stays unset, while the detached clip's source becomes copy.
    EXPECT_EQ(plainCopy.sourceSceneID, std::nullopt);
    EXPECT_EQ(detachedCopy.sourceSceneID, copy);
    EXPECT_DOUBLE_EQ(detachedCopy.start, 12);

    const VisualOverlay& overlayCopy = project.overlays[1];
    EXPECT_NE(overlayCopy.id, original.overlays[0].id);
    // The overlay copy gets fresh ids for both the item and its picture.
    EXPECT_NE(overlayCopy.scene.id, original.overlays[0].scene.id);
    EXPECT_EQ(overlayCopy.linkedSceneID, copy);
    EXPECT_DOUBLE_EQ(overlayCopy.start, 12);
}
