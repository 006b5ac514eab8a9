/*
 * Checks the clipboard form of a timeline item. timelineItemText writes each case of
 * TimelineClipboardItem as compact JSON with one member named for the case. That member holds an
 * object whose "_0" member is the payload's project-file form, and readTimelineClipboardItem turns
 * the text back into an equal item. The helpers above the tests build one value per case.
 * readingFailure turns a thrown JsonCodingError into its failure kind and message, so tables of
 * bad input can be checked in one loop. The last test covers sceneGroup, which lifts loose scenes
 * into a SceneClipboardGroup.
 */
#include "core/editing/TimelineClipboardItem.h"
#include "core/files/JsonCodingError.h"
#include "core/files/ProjectJson.h"
#include "core/files/TimelineClipboardItemJson.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

using namespace norvo;
using nlohmann::json;

namespace {

Scene copiedScene(double length) {
    Scene scene;
    scene.path = "/media/clip.mov";
    scene.sourceDuration = length;
    scene.transition = TransitionKind::cut;
    return scene;
}

TextOverlay title(const std::string& body = "Hello") {
    TextOverlay text;
    text.text = body;
    text.start = 1;
    text.duration = 2;
    return text;
}

AudioClip voice() {
    AudioClip audio;
    audio.path = "/media/voice.m4a";
    audio.sourceDuration = 4;
    audio.playbackRate = 1.5;
    return audio;
}

VisualOverlay logo() {
    VisualOverlay overlay;
    overlay.scene = copiedScene(3);
    overlay.start = 0.5;
    overlay.duration = 2;
    return overlay;
}

// Builds a group from a two-scene project by passing only the second scene's id, in a project
// whose one text is linked to that chosen scene and moved to 2.5 s.
SceneClipboardGroup groupWithAText() {
    FramblyProject project;
    project.scenes = {copiedScene(2), copiedScene(3)};
    TextOverlay text = title();
    text.linkedSceneID = project.scenes[1].id;
    text.start = 2.5;
    project.texts = {text};
    return SceneClipboardGroup(project, {project.scenes[1].id});
}

// What reading `text` throws: its failure and description; none when it reads.
std::optional<std::pair<JsonFailure, std::string>> readingFailure(const std::string& text) {
    // Only JsonCodingError is caught; any other exception escapes and fails the calling test.
    try {
        readTimelineClipboardItem(text);
        return std::nullopt;
    } catch (const JsonCodingError& e) {
        return std::pair(e.failure(), std::string(e.what()));
    }
}

} // namespace

TEST(TimelineClipboardItem, EveryCaseWritesItsNamedFormAndReadsBack) {
    const std::vector<std::pair<std::string, TimelineClipboardItem>> cases = {
        {"scene", copiedScene(2)},
        {"scenes", std::vector<Scene>{copiedScene(2), copiedScene(3)}},
        {"connectedScenes", groupWithAText()},
        {"text", title()},
        {"audio", voice()},
        {"overlay", logo()},
    };
    for (const auto& [name, item] : cases) {
        SCOPED_TRACE(name);
        const std::string text = timelineItemText(item);
        // The written form must fit on one line, so it may hold no newline.
        EXPECT_EQ(text.find('\n'), std::string::npos) << "compact";
        const json form = json::parse(text);
        // Exactly one member at the top and one inside it: the case name, then "_0".
        ASSERT_EQ(form.size(), 1u);
        ASSERT_TRUE(form.contains(name));
        ASSERT_EQ(form[name].size(), 1u);
        EXPECT_TRUE(form[name].contains("_0"));
        EXPECT_EQ(readTimelineClipboardItem(text), item);
    }
    // The payloads are the project-file forms.
    const TextOverlay text = title();
    EXPECT_EQ(json::parse(timelineItemText(text))["text"]["_0"], toJson(text));
}

// Writing refuses non-finite numbers with JsonCodingError, both inside a payload and in a group's
// source starts.
TEST(TimelineClipboardItem, ANumberThatIsNotFiniteCannotBeWritten) {
    TextOverlay text = title();
    text.start = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(timelineItemText(text), JsonCodingError);
    SceneClipboardGroup group = groupWithAText();
    group.sourceStarts.begin()->second = std::numeric_limits<double>::infinity();
    EXPECT_THROW(timelineItemText(group), JsonCodingError);
}

TEST(TimelineClipboardItem, ReadingTakesExactlyOneCaseAndItsPayload) {
    const std::string text = toJson(title()).dump();
    const std::string audio = toJson(voice()).dump();
    // The one message shared by every notOneCase refusal below.
    const std::string oneOfMany = "Invalid number of keys found, expected one.";
    struct Case {
        std::string name;
        std::string data;
        std::function<void(const TimelineClipboardItem&)> check; // null: refused
        JsonFailure failure = JsonFailure::malformed;
        std::string what;
    };
    const auto isText = [](const TimelineClipboardItem& item) {
        ASSERT_TRUE(std::holds_alternative<TextOverlay>(item));
        EXPECT_EQ(std::get<TextOverlay>(item).text, "Hello");
    };
    // Reading counts the known case names present, even one whose value is null, so text beside a
    // null audio is refused as two cases. An unknown member such as "note" beside one case, or
    // "_1" beside "_0", is ignored. The message is compared only where `what` is set.
    const std::vector<Case> cases = {
        {"text and audio", R"({"text":{"_0":)" + text + R"(},"audio":{"_0":)" + audio + "}}", nullptr,
         JsonFailure::notOneCase, oneOfMany},
        {"text and a null audio", R"({"text":{"_0":)" + text + R"(},"audio":null})", nullptr,
         JsonFailure::notOneCase, oneOfMany},
        {"no case", R"({"other":{"_0":)" + text + "}}", nullptr, JsonFailure::notOneCase, oneOfMany},
        {"text and an unknown member", R"({"text":{"_0":)" + text + R"(},"note":[1,2]})", isText},
        {"a member beside the payload", R"({"text":{"_0":)" + text + R"(,"_1":false}})", isText},
        {"no payload", R"({"text":{"_1":)" + text + "}}", nullptr, JsonFailure::missingMember,
         "The member \u201Ctext._0\u201D is missing."},
        {"a case that is not an object", R"({"text":[)" + text + "]}", nullptr, JsonFailure::wrongType},
        {"scenes that are not a list", R"({"scenes":{"_0":{}}})", nullptr, JsonFailure::wrongType},
        {"an invalid payload", R"({"audio":{"_0":{"path":"/a.wav"}}})", nullptr, JsonFailure::missingMember},
        {"not an object", "[]", nullptr, JsonFailure::wrongType},
        {"truncated", R"({"text":{"_0":)" + text.substr(0, text.size() / 2), nullptr, JsonFailure::malformed},
        {"deeply nested", std::string(100'000, '[') + std::string(100'000, ']'), nullptr,
         JsonFailure::tooDeep},
        {"bytes", std::string("\xff\xfe\x00\x01", 4), nullptr, JsonFailure::malformed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto failure = readingFailure(c.data);
        // A case with a check must read without failure; if it fails, the failure's message is
        // printed.
        if (c.check) {
            ASSERT_FALSE(failure) << failure->second;
            c.check(readTimelineClipboardItem(c.data));
            continue;
        }
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->first, c.failure);
        if (!c.what.empty()) {
            EXPECT_EQ(failure->second, c.what);
        }
    }
}

TEST(TimelineClipboardItem, PayloadsGetTheirReadersRepairs) {
    json form = {{"audio", {{"_0", toJson(voice())}}}};
    // A playback rate of 0 is repaired to 0.5 when read through the clipboard, the same repair the
    // audio payload's reader makes.
    form["audio"]["_0"]["playbackRate"] = 0;
    const auto item = readTimelineClipboardItem(form.dump());
    ASSERT_TRUE(std::holds_alternative<AudioClip>(item));
    EXPECT_EQ(std::get<AudioClip>(item).playbackRate, 0.5);
}

TEST(TimelineClipboardItem, LooseScenesBecomeAGroupOnATimelineOfTheirOwn) {
    Scene first = copiedScene(2);
    first.transition = TransitionKind::dissolve;
    first.transitionDuration = 0.5;
    Scene second = copiedScene(3);
    second.transition = TransitionKind::dissolve;
    second.transitionDuration = 0.5;

    // Two scenes of 2 s and 3 s with 0.5 s dissolves: the second starts at 2 − 0.5 = 1.5 on their
    // own timeline, which is the start recorded for it in sourceStarts.
    const auto group = sceneGroup(std::vector<Scene>{first, second});
    ASSERT_TRUE(group);
    EXPECT_EQ(group->scenes, (std::vector<Scene>{first, second}));
    EXPECT_EQ(group->sourceStarts, (std::map<Uuid, double>{{first.id, 0}, {second.id, 1.5}}));
    EXPECT_TRUE(group->texts.empty() && group->audioClips.empty() && group->overlays.empty());

    const auto single = sceneGroup(first);
    ASSERT_TRUE(single);
    EXPECT_EQ(single->sourceStarts, (std::map<Uuid, double>{{first.id, 0}}));
    const SceneClipboardGroup connected = groupWithAText();
    // A group that is already connected comes back unchanged, while a text or an overlay gives no
    // group.
    EXPECT_EQ(sceneGroup(connected), connected);
    EXPECT_FALSE(sceneGroup(title()));
    EXPECT_FALSE(sceneGroup(logo()));
}
