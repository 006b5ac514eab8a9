/*
 * Tests SceneLinks, which ties a selected text block, overlay or audio clip to a scene. The tests
 * cover linking an item to the scene under its start, unlinking it, and showing the linked scene's
 * file name. They also check that nothing happens for items of another kind than the inspector's,
 * or during an export. The fixture has clip A from 0 to 4 s and clip B from 3 to 7 s, because B's
 * 1 s dissolve overlaps A's last second. Every check reads through a SceneLinks made anew from the
 * model.
 */
#include "EditingFixture.h"
#include "TestScenes.h"
#include "editor/commands/edits/Arrangement.h"
#include "editor/commands/edits/SceneLinks.h"

#include <gtest/gtest.h>

#include <string>

namespace norvo::editor {
namespace {

using test::audioClip;
using test::photoOverlay;
using test::textBlock;
using test::video;
using Inspector = AppModel::Inspector;

// Clip A (0–4 s) and clip B, which dissolves in over A's last second (3–7 s).
class AppModelSceneLinks : public test::EditingFixture {
protected:
    void SetUp() override {
        EditingFixture::SetUp();
        FramblyProject project = AppModel::emptyProject();
        project.scenes = {video(4), video(4)};
        // Gives A a nested path with a space, the first name case of TheLinkedScenesFileName.
        project.scenes[0].path = "/Users/maria/a/b/clip 01.mov";
        project.scenes[1].transition = TransitionKind::dissolve;
        project.scenes[1].transitionDuration = 1;
        open(project);
    }

    SceneLinks links() { return SceneLinks(*model); }
};

TEST_F(AppModelSceneLinks, LinkingFollowsTheSceneUnderTheItemsStart) {
    // The scene linked is the one that covers the item's start. At 3 s both A and B cover it and
    // B, the later scene, is chosen. At 7 s the project has ended, so no scene is linked and no
    // undo step is recorded.
    struct Case {
        std::string name;
        Inspector kind;
        double start;
        std::optional<std::size_t> scene;
    };
    for (const Case& c :
         {Case{"a text starting where B begins, inside the dissolve", Inspector::text, 3, 1},
          Case{"a text on A", Inspector::text, 0, 0}, Case{"an overlay on B", Inspector::overlay, 5, 1},
          Case{"an audio clip at the project's end", Inspector::audio, 7, std::nullopt}}) {
        SCOPED_TRACE(c.name);
        // Running SetUp again reopens the project, so each case starts with only its own item.
        SetUp();
        switch (c.kind) {
        case Inspector::text:
            add([&](FramblyProject& p) { p.texts = {textBlock(c.start, 1)}; });
            model->selection().selectText(project().texts[0].id);
            break;
        case Inspector::overlay:
            add([&](FramblyProject& p) { p.overlays = {photoOverlay(c.start, 1)}; });
            model->selection().selectOverlay(project().overlays[0].id);
            break;
        default:
            add([&](FramblyProject& p) { p.audioClips = {audioClip(c.start, 1)}; });
            model->selection().selectAudio(project().audioClips[0].id);
            break;
        }
        EXPECT_FALSE(links().selectedSceneLink());
        // The connection start is the item's start.
        EXPECT_EQ(links().selectedConnectionStart(), c.start);

        links().setSelectionLinked(true);

        const std::optional<Uuid> expected = c.scene ? std::optional<Uuid>(scene(*c.scene).id) : std::nullopt;
        EXPECT_EQ(links().selectedSceneLink(), expected);
        // A link changes neither picture nor sound: the commit builds nothing.
        EXPECT_TRUE(model->document().isDirty());
        EXPECT_FALSE(model->preview().previewTask());
        // A link is one undo step; when no scene is found, no step is recorded.
        EXPECT_EQ(undoSteps(), c.scene ? 1u : 0u);
    }
}

// Unlinking clears linkedSceneID, so moving scene A after B leaves the text at 1 s. The unlink and
// the move are two undo steps.
TEST_F(AppModelSceneLinks, AnUnlinkedItemStaysWhenItsSceneMoves) {
    TextOverlay text = textBlock(1, 1);
    text.linkedSceneID = scene(0).id;
    add([&](FramblyProject& p) { p.texts = {text}; });
    model->selection().selectText(text.id);

    links().setSelectionLinked(false);
    EXPECT_FALSE(links().selectedSceneLink());
    EXPECT_FALSE(links().sceneLinkName());
    Arrangement(*model).moveScenes({0}, 2);

    EXPECT_DOUBLE_EQ(project().texts[0].start, 1);
    EXPECT_FALSE(project().texts[0].linkedSceneID);
    EXPECT_EQ(undoSteps(), 2u);
}

TEST_F(AppModelSceneLinks, TheLinkedScenesFileName) {
    // The name is the path's last component. A trailing slash is ignored, and non-ASCII UTF-8
    // bytes come through unchanged.
    struct Case {
        std::string path;
        const char* name;
    };
    for (const Case& c : {Case{"/Users/maria/a/b/clip 01.mov", "clip 01.mov"}, Case{"clip.mov", "clip.mov"},
                          Case{"/media/\xC3\x9C"
                               "ber/\xC3\xA9t\xC3\xA9.jpg",
                               "\xC3\xA9t\xC3\xA9.jpg"},
                          Case{"/media/folder/", "folder"}}) {
        SCOPED_TRACE(c.path);
        add([&](FramblyProject& p) {
            p.scenes[0].path = c.path;
            TextOverlay text = textBlock(1, 1);
            text.linkedSceneID = p.scenes[0].id;
            p.texts = {text};
        });
        model->selection().selectText(project().texts[0].id);
        EXPECT_EQ(links().sceneLinkName(), QString::fromUtf8(c.name));
    }
}

// A link to an ID that no scene has is reported as it is, but it gets no name.
TEST_F(AppModelSceneLinks, ALinkToAMissingSceneStaysWithoutAName) {
    const Uuid gone = Uuid::random();
    AudioClip clip = audioClip(1, 1);
    clip.linkedSceneID = gone;
    add([&](FramblyProject& p) { p.audioClips = {clip}; });
    model->selection().selectAudio(clip.id);

    EXPECT_EQ(links().selectedSceneLink(), gone);
    EXPECT_FALSE(links().sceneLinkName());
}

// The link, its start and its name show only under the text inspector. Under any other inspector,
// setSelectionLinked leaves the text's link untouched.
TEST_F(AppModelSceneLinks, OnlyTheItemOfTheInspectorsKindCounts) {
    TextOverlay linked = textBlock(1, 1);
    linked.linkedSceneID = scene(0).id;
    add([&](FramblyProject& p) { p.texts = {linked, textBlock(2, 1)}; });
    model->selection().selectText(linked.id);
    ASSERT_TRUE(links().sceneLinkName());

    for (Inspector inspector : {Inspector::scene, Inspector::audio, Inspector::music, Inspector::output}) {
        SCOPED_TRACE(static_cast<int>(inspector));
        model->selection().inspector.set(inspector);
        EXPECT_FALSE(links().selectedSceneLink());
        EXPECT_FALSE(links().selectedConnectionStart());
        EXPECT_FALSE(links().sceneLinkName());
        links().setSelectionLinked(false);
        EXPECT_EQ(project().texts[0].linkedSceneID, scene(0).id);
    }

    // Nor does an export let the switch change anything.
    model->selection().selectText(project().texts[1].id);
    // During an export, the switch does not link, records no undo step and leaves the document
    // clean.
    model->exportState().isExporting.set(true);
    links().setSelectionLinked(true);
    EXPECT_FALSE(project().texts[1].linkedSceneID);
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_FALSE(model->document().isDirty());
}

} // namespace
} // namespace norvo::editor
