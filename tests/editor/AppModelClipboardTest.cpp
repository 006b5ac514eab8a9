// Copy, cut and paste of timeline elements through clipboard data.

#include "EditingFixture.h"
#include "JobHandles.h"
#include "TestScenes.h"
#include "editor/commands/edits/Clipboard.h"
#include "editor/commands/session/ProjectFiles.h"

#include "core/files/ProjectJson.h"
#include "core/files/TimelineClipboardItemJson.h"
#include "editor/EditableDocument.h"
#include "editor/TimelineItemMimeType.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QMimeData>

#include <functional>
#include <limits>
#include <string>
#include <tuple>

namespace norvo::editor {
namespace {

using test::audioClip;
using test::photoOverlay;
using test::textBlock;
using test::video;
using Inspector = AppModel::Inspector;

// The item MIME type as a QString, read as Latin-1.
QString itemType() {
    return QString::fromLatin1(timelineItemMimeType);
}

// Wraps bytes in mime data under the given type, by default the item type. The caller keeps
// ownership, because pasteTimelineItems is handed raw pointers.
std::unique_ptr<QMimeData> carrying(const QByteArray& bytes, const QString& type = itemType()) {
    auto data = std::make_unique<QMimeData>();
    data->setData(type, bytes);
    return data;
}

// Serializes an item the same way copied data is written, so tests can paste items that Copy never
// produced.
QByteArray itemBytes(const TimelineClipboardItem& item) {
    return QByteArray::fromStdString(timelineItemText(item));
}

// Three 2-second clips: a 6-second timeline.
class AppModelClipboard : public test::EditingFixture {
protected:
    // The base fixture is set up first, then three scenes are opened for every test.
    void SetUp() override {
        EditingFixture::SetUp();
        openScenes(3);
    }

    // What Copy (or Cut) hands the clipboard: the item's JSON, or nothing.
    std::optional<QByteArray> copy(bool cut = false) {
        // A null result means nothing was copied. When data is returned, it must carry the item
        // type and nothing else.
        const std::unique_ptr<QMimeData> data = Clipboard(*model).timelineItemProvider(cut);
        if (!data) return std::nullopt;
        EXPECT_EQ(data->formats(), QStringList{itemType()});
        return data->data(itemType());
    }

    // The case name of copied data.
    static std::string caseOf(const QByteArray& data) {
        // Copied data is a JSON object whose first key names the item's case, such as text or
        // audio.
        return nlohmann::json::parse(data.toStdString()).begin().key();
    }

    // A paste queues work on the executors, so the jobs are drained before the test looks at the
    // project.
    void paste(const std::vector<const QMimeData*>& items) {
        Clipboard(*model).pasteTimelineItems(items);
        runJobs();
    }
    void paste(const QByteArray& bytes) {
        const auto data = carrying(bytes);
        paste({data.get()});
    }

    // Loops until a pass in which neither executor runs anything, since jobs on one can queue more
    // on the other.
    void runJobs() {
        while (environment.backgroundExecutor->runUntilIdle() + environment.mainExecutor->runUntilIdle() >
               0) {
        }
    }

    std::optional<QString> error() const { return model->status().errorMessage(); }
};

TEST_F(AppModelClipboard, CopyTakesTheSelectionOfTheShownInspector) {
    add([](FramblyProject& p) {
        p.texts = {textBlock(1, 2)};
        p.audioClips = {audioClip(0, 3)};
        p.overlays = {photoOverlay(2, 1)};
    });
    Selection& selection = model->selection();
    struct Case {
        std::string name;
        std::function<void()> select;
        std::string item; // empty: nothing to copy
    };
    // What Copy takes depends on the inspector being shown. The music and output inspectors, an
    // empty scene selection and the text inspector with no block selected all copy nothing.
    const std::vector<Case> cases = {
        {"one scene", [&] { selection.setSceneSelection({scene(1).id}, scene(1).id); }, "connectedScenes"},
        {"a text block", [&] { selection.selectText(project().texts[0].id); }, "text"},
        {"an audio clip", [&] { selection.selectAudio(project().audioClips[0].id); }, "audio"},
        {"an overlay", [&] { selection.selectOverlay(project().overlays[0].id); }, "overlay"},
        {"the music inspector", [&] { selection.inspector.set(Inspector::music); }, ""},
        {"the output inspector", [&] { selection.inspector.set(Inspector::output); }, ""},
        {"no scene selected", [&] { selection.setSceneSelection({}, std::nullopt); }, ""},
        {"the text inspector without a block",
         [&] {
             selection.setSceneSelection({scene(0).id}, scene(0).id);
             selection.inspector.set(Inspector::text);
         },
         ""},
    };
    // Copying must not touch the project, the undo history or the dirty flag.
    const FramblyProject before = project();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.select();
        const std::optional<QByteArray> data = copy();
        if (c.item.empty()) {
            EXPECT_FALSE(data);
            continue;
        }
        ASSERT_TRUE(data);
        EXPECT_EQ(caseOf(*data), c.item);
    }
    EXPECT_EQ(project(), before);
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_FALSE(model->document().isDirty());

    selection.setSceneSelection({scene(1).id}, scene(1).id);
    // The copied scene data must read back equal to a group built from the project for the same
    // scene.
    const TimelineClipboardItem copied = readTimelineClipboardItem(copy()->toStdString());
    EXPECT_EQ(std::get<SceneClipboardGroup>(copied), SceneClipboardGroup(project(), {scene(1).id}));
}

TEST_F(AppModelClipboard, NothingIsCopiedOrCutWhileBusyOrWhenAValueCannotBeWritten) {
    add([](FramblyProject& p) { p.texts = {textBlock(1, 2)}; });
    model->selection().selectText(project().texts[0].id);
    // Three busy flags and a start that is not a number each block Copy and Cut alike. Each entry
    // clears its own condition again when called with false.
    const std::vector<std::pair<std::string, std::function<void(bool)>>> busy = {
        {"loading", [&](bool on) { model->status().isLoading.set(on); }},
        {"recording", [&](bool on) { model->voiceOver().isRecordingVoice.set(on); }},
        {"exporting", [&](bool on) { model->exportState().isExporting.set(on); }},
        {"a start that is not a number",
         [&](bool on) {
             // The NaN start is written straight into the project through add. Restoring it to 1
             // lets the final copy succeed.
             add([&](FramblyProject& p) {
                 p.texts[0].start = on ? std::numeric_limits<double>::quiet_NaN() : 1;
             });
         }},
    };
    for (const auto& [name, set] : busy) {
        SCOPED_TRACE(name);
        set(true);
        EXPECT_FALSE(copy(false));
        EXPECT_FALSE(copy(true));
        // A refused Cut must not delete the block either.
        EXPECT_EQ(project().texts.size(), 1u) << "cut deleted nothing";
        set(false);
    }
    EXPECT_EQ(undoSteps(), 0u);
    // Once every condition is cleared, the same selection copies again.
    EXPECT_TRUE(copy(false));
}

TEST_F(AppModelClipboard, CutTextBlockLeavesInOneStepAndComesBackAsANewBlock) {
    TextOverlay caption = textBlock(1, 2);
    caption.linkedSceneID = scene(0).id;
    add([&](FramblyProject& p) { p.texts = {caption}; });
    model->selection().selectText(caption.id);

    // Cut removes the block as a single undo step.
    const std::optional<QByteArray> data = copy(true);
    ASSERT_TRUE(data);
    EXPECT_TRUE(project().texts.empty());
    EXPECT_EQ(undoSteps(), 1u);

    // At 4 s the playhead lies in the third 2-second scene (4 to 6), so the pasted block is
    // expected to link there and not to scene 0.
    model->playback().playhead.set(4);
    paste(*data);
    ASSERT_EQ(project().texts.size(), 1u);
    const TextOverlay& pasted = project().texts[0];
    EXPECT_NE(pasted.id, caption.id);
    EXPECT_EQ(pasted.text, caption.text);
    EXPECT_DOUBLE_EQ(pasted.start, 4);
    EXPECT_EQ(pasted.linkedSceneID, scene(2).id) << "linked anew by the commit, to the scene under it";
    EXPECT_EQ(model->selection().selectedTextID(), pasted.id);
    EXPECT_EQ(undoSteps(), 2u);
    // Text is kept out of the preview, so pasting it starts no preview task.
    EXPECT_FALSE(model->preview().previewTask()) << "text does not enter the preview";
}

TEST_F(AppModelClipboard, PastedItemsAreFittedIntoTheTimelineAtThePlayhead) {
    struct Case {
        std::string name;
        double playhead;
        TimelineClipboardItem item;
        double start, length;
        double trimEnd = 0; // audio clips
    };
    // rated(8, 2) gives audioClip a length of 16 at rate 2. At that rate it spans 8 seconds of
    // timeline, so keeping 4 of them uses 8 source seconds and trims the other 8.
    const auto rated = [](double seconds, double rate) {
        AudioClip clip = audioClip(0, seconds * rate);
        clip.playbackRate = rate;
        return clip;
    };
    // Text and overlays start at the playhead, ignoring their own start, and are pulled back or
    // cut so they end by 6. For example, 3 s at playhead 5 starts at 3, and 10 s shrinks to 6 at
    // 0. Audio keeps its start and is trimmed at the end. At playhead 6 it is pulled back so 0.05
    // s remains, trimming 0.95 of a 1-second clip.
    const std::vector<Case> cases = {
        {"a 10 s text block", 0, textBlock(0, 10), 0, 6},
        {"a 10 s text block at the playhead", 3, textBlock(0, 10), 0, 6},
        {"a 3 s text block at 5 s", 5, textBlock(0, 3), 3, 3},
        {"a 3 s text block at 1 s", 1, textBlock(4, 3), 1, 3},
        {"an 8 s audio clip at 2 s", 2, audioClip(0, 8), 2, 4, 4},
        {"an 8 s audio clip at double rate at 2 s", 2, rated(8, 2), 2, 4, 8},
        {"an audio clip at the end", 6, audioClip(0, 1), 5.95, 0.05, 0.95},
        {"a short audio clip", 1, audioClip(3, 2), 1, 2},
        {"a 10 s overlay at 1 s", 1, photoOverlay(0, 10), 0, 6},
        {"a 2 s overlay at 5 s", 5, photoOverlay(0, 2), 4, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openScenes(3);
        model->playback().playhead.set(c.playhead);
        Clipboard(*model).insertClipboardItem(c.item);
        EXPECT_FALSE(error());
        EXPECT_EQ(undoSteps(), 1u);
        if (std::holds_alternative<TextOverlay>(c.item)) {
            ASSERT_EQ(project().texts.size(), 1u);
            EXPECT_NEAR(project().texts[0].start, c.start, 1e-9);
            EXPECT_NEAR(project().texts[0].duration, c.length, 1e-9);
            EXPECT_EQ(model->selection().inspector(), Inspector::text);
        } else if (const auto* copied = std::get_if<AudioClip>(&c.item)) {
            ASSERT_EQ(project().audioClips.size(), 1u);
            const AudioClip& clip = project().audioClips[0];
            EXPECT_NEAR(clip.start, c.start, 1e-9);
            EXPECT_NEAR(clip.duration(), c.length, 1e-9);
            EXPECT_NEAR(clip.trimEnd, c.trimEnd, 1e-9);
            // The pasted clip keeps the copied playback rate, and its end never passes the
            // timeline end.
            EXPECT_EQ(clip.playbackRate, copied->playbackRate);
            EXPECT_LE(clip.end(), 6 + 1e-9);
            EXPECT_EQ(model->selection().selectedAudioID(), clip.id);
            EXPECT_EQ(model->selection().inspector(), Inspector::audio);
        } else {
            ASSERT_EQ(project().overlays.size(), 1u);
            const VisualOverlay& overlay = project().overlays[0];
            EXPECT_NEAR(overlay.start, c.start, 1e-9);
            EXPECT_NEAR(overlay.duration, c.length, 1e-9);
            EXPECT_NEAR(overlay.scene.duration(), c.length, 1e-9) << "its picture is cut with it";
            // The overlay's picture scene gets a new identity on paste.
            EXPECT_NE(overlay.scene.id, std::get<VisualOverlay>(c.item).scene.id);
            EXPECT_EQ(model->selection().inspector(), Inspector::overlay);
        }
    }
}

TEST_F(AppModelClipboard, APastedItemKeepsTheOtherSelectionsAndGetsNewIdentities) {
    AudioClip detached = audioClip(1, 1);
    detached.sourceSceneID = scene(0).id;
    detached.linkedSceneID = scene(0).id;
    model->selection().setSceneSelection({scene(1).id}, scene(1).id);
    const test::JobHandles before(*model);

    // The item is inserted directly, skipping the mime data and executor path.
    Clipboard(*model).insertClipboardItem(detached);

    ASSERT_EQ(project().audioClips.size(), 1u);
    const AudioClip& pasted = project().audioClips[0];
    EXPECT_NE(pasted.id, detached.id);
    // A pasted audio clip loses its source scene, keeps the existing scene selection and becomes
    // the selected audio.
    EXPECT_FALSE(pasted.sourceSceneID);
    EXPECT_EQ(model->selection().selectedSceneIDs(), std::set<Uuid>{scene(1).id});
    EXPECT_EQ(model->selection().selectedAudioID(), pasted.id);
    EXPECT_TRUE(test::restarted(before.audioAnalysis, model->analysis().audioAnalysisTask()));
    EXPECT_TRUE(model->preview().previewTask());
}

TEST_F(AppModelClipboard, ARateOfZeroIsReadAsHalfAndNeverDividesByZero) {
    AudioClip clip = audioClip(0, 4);
    nlohmann::json form = nlohmann::json::parse(timelineItemText(clip));
    // The JSON path shows the item layout: a case key, then the payload under _0.
    form["audio"]["_0"]["playbackRate"] = 0;
    paste(QByteArray::fromStdString(form.dump()));
    ASSERT_EQ(project().audioClips.size(), 1u);
    // Read from data, a rate of 0 becomes 0.5. At half speed the 4 source seconds would last 8, so
    // the clip is cut to end at 6.
    EXPECT_EQ(project().audioClips[0].playbackRate, 0.5);
    EXPECT_NEAR(project().audioClips[0].end(), 6, 1e-9);

    clip.playbackRate = 0; // made in code, not read
    // An item built in code is not corrected the way read data is. A rate of 0 is refused with the
    // audio message, and the clip count stays at 1.
    Clipboard(*model).insertClipboardItem(clip);
    EXPECT_EQ(project().audioClips.size(), 1u);
    EXPECT_EQ(error(), QStringLiteral("Add a scene and copy a valid audio clip before pasting."));
}

TEST_F(AppModelClipboard, ItemsThatCannotBePlacedAreRefusedWithTheirMessage) {
    // A whitespace-only text, a 0.05-second overlay and an infinite source duration each make an
    // item invalid.
    TextOverlay blank = textBlock(0, 2, " \n\t");
    VisualOverlay shortOverlay = photoOverlay(0, 2);
    shortOverlay.duration = 0.05;
    AudioClip silent = audioClip(0, 1);
    silent.sourceDuration = std::numeric_limits<double>::infinity();
    struct Case {
        std::string name;
        std::size_t scenes;
        TimelineClipboardItem item;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"a text block without scenes", 0, textBlock(0, 2),
         "Add a scene and copy a valid text block before pasting."},
        {"a blank text block", 3, blank, "Add a scene and copy a valid text block before pasting."},
        {"an audio clip without scenes", 0, audioClip(0, 2),
         "Add a scene and copy a valid audio clip before pasting."},
        {"an endless audio clip", 3, silent, "Add a scene and copy a valid audio clip before pasting."},
        {"an overlay without scenes", 0, photoOverlay(0, 2),
         "Add a scene and copy a valid overlay before pasting."},
        {"a too short overlay", 3, shortOverlay, "Add a scene and copy a valid overlay before pasting."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openScenes(c.scenes);
        // The message is cleared before each case, so the check sees only that case's error.
        model->status().errorMessage.set(std::nullopt);
        const FramblyProject before = project();
        Clipboard(*model).insertClipboardItem(c.item);
        EXPECT_EQ(error(), QString::fromLatin1(c.message));
        EXPECT_EQ(project(), before);
        EXPECT_EQ(undoSteps(), 0u);
    }

    // Scenes go into an empty project.
    openScenes(0);
    // Scenes need no existing scene, so they paste into an empty project.
    Clipboard(*model).insertClipboardItem(std::vector<Scene>{video(2), video(3)});
    EXPECT_EQ(project().scenes.size(), 2u);
}

TEST_F(AppModelClipboard, PastedScenesFollowTheLastSelectedSceneAndBecomeTheSelection) {
    openScenes(6);
    const std::vector<Uuid> original = sceneIDs();
    captionAndCacheFirstScene(1);
    const MediaAnalysis& analysis = model->analysis();
    // Scenes 0 and 1 are copied, and scene 0 carries the caption and cached pictures added just
    // above.
    model->selection().setSceneSelection({original[0], original[1]}, original[0]);
    const std::optional<QByteArray> data = copy();
    ASSERT_TRUE(data);

    // The paste goes after original[3], the last selected scene by position, even though
    // original[1] is the primary.
    model->selection().setSceneSelection({original[1], original[3]}, original[1]);
    paste(*data);

    const std::vector<Uuid> ids = sceneIDs();
    ASSERT_EQ(ids.size(), 8u);
    // The copies sit at 4 and 5, pushing original scenes 4 and 5 to 6 and 7.
    EXPECT_EQ((std::vector<Uuid>{ids[0], ids[1], ids[2], ids[3], ids[6], ids[7]}), original);
    const Uuid firstCopy = ids[4];
    const Uuid secondCopy = ids[5];
    EXPECT_EQ(model->selection().selectedSceneIDs(), (std::set<Uuid>{firstCopy, secondCopy}));
    EXPECT_EQ(model->selection().selectedSceneID(), firstCopy);
    ASSERT_EQ(project().texts.size(), 2u);
    EXPECT_EQ(project().texts[1].linkedSceneID, firstCopy);
    EXPECT_EQ(analysis.thumbnails().at(firstCopy), QByteArray("first"));
    EXPECT_EQ(analysis.sceneFilmstrips().at(secondCopy), std::vector<Picture>{QByteArray("frame")});
    EXPECT_EQ(analysis.sceneWaveforms().at(firstCopy), SoundShape{{0.5F}});
    EXPECT_EQ(undoSteps(), 1u);

    // Loose scenes, as another program may offer them, go the same way.
    model->selection().setSceneSelection({original[0]}, original[0]);
    // A single loose scene goes right after selected scene 0, at index 1. It becomes the only
    // selection and brings no caption.
    paste(itemBytes(video(1)));
    ASSERT_EQ(project().scenes.size(), 9u);
    EXPECT_EQ(model->selection().selectedSceneIDs(), std::set<Uuid>{scene(1).id});
    EXPECT_EQ(project().texts.size(), 2u);

    // With no scene selected they go to the end.
    model->selection().setSceneSelection({}, std::nullopt);
    // With nothing selected, the pair goes to indices 9 and 10, and the first of them becomes the
    // primary selection.
    paste(itemBytes(std::vector<Scene>{video(1), video(2)}));
    ASSERT_EQ(project().scenes.size(), 11u);
    EXPECT_EQ(model->selection().selectedSceneIDs(), (std::set<Uuid>{scene(9).id, scene(10).id}));
    EXPECT_EQ(model->selection().selectedSceneID(), scene(9).id);
}

TEST_F(AppModelClipboard, OnlyDataThatNamesExactlyOneItemIsPasted) {
    using nlohmann::json;
    const json text = toJson(textBlock(0, 1, "read"));
    const json audio = toJson(audioClip(0, 1));
    // Data with two item cases is refused, and a member with an unknown name is ignored. A payload
    // that is not under _0 is refused.
    const std::vector<std::tuple<std::string, json, bool>> cases = {
        {"text and audio", {{"text", {{"_0", text}}}, {"audio", {{"_0", audio}}}}, false},
        {"text beside a member of another name",
         {{"text", {{"_0", text}}}, {"comment", "from elsewhere"}},
         true},
        {"text without its payload", {{"text", {{"_1", text}}}}, false},
    };
    for (const auto& [name, data, pasted] : cases) {
        SCOPED_TRACE(name);
        openScenes(3);
        paste(QByteArray::fromStdString(data.dump()));
        EXPECT_EQ(project().texts.size(), pasted ? 1u : 0u);
        EXPECT_TRUE(project().audioClips.empty());
        // Every refusal here is silent: no error message is set.
        EXPECT_FALSE(error()) << "refused quietly";
    }
}

TEST_F(AppModelClipboard, APasteIsDroppedWhenTheProjectOrTheModelsWorkChangedMeanwhile) {
    const QByteArray text = itemBytes(textBlock(0, 1));
    const QString refusal = QStringLiteral("Add a scene and copy a valid text block before pasting.");
    FramblyProject clips = AppModel::emptyProject();
    clips.scenes = {video(2), video(2), video(2)};
    struct Case {
        std::string name;
        std::function<void(bool)> meanwhile;
        bool busy; // the model is busy while `meanwhile(true)` holds
    };
    // The first two cases change the project and the other three set a busy flag. Only the busy
    // ones take part in the second loop.
    const std::vector<Case> cases = {
        {"a new project",
         [&](bool on) {
             if (on) ProjectFiles(*model).newProject();
         },
         false},
        {"another project opened",
         [&](bool on) {
             if (on) openFile(clips);
         },
         false},
        {"an export started", [&](bool on) { model->exportState().isExporting.set(on); }, true},
        {"an import started", [&](bool on) { model->status().isLoading.set(on); }, true},
        {"a recording started", [&](bool on) { model->voiceOver().isRecordingVoice.set(on); }, true},
    };
    const auto data = carrying(text);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Running only the background executor leaves the read done but the commit still pending
        // on the main executor. The change is made in that window.
        Clipboard(*model).pasteTimelineItems({data.get()});
        environment.backgroundExecutor->runUntilIdle();
        c.meanwhile(true);
        runJobs();
        EXPECT_TRUE(project().texts.empty());
        // The refusal message would appear if the commit were attempted on a project with no
        // scenes. Its absence shows the paste was dropped before any attempt.
        EXPECT_NE(error(), refusal) << "not even tried on the new project";
        c.meanwhile(false);
    }
    // Chosen while busy, Paste does not even read the data.
    for (const Case& c : cases) {
        if (!c.busy) continue;
        SCOPED_TRACE(c.name);
        c.meanwhile(true);
        Clipboard(*model).pasteTimelineItems({data.get()});
        // While busy, no background read is even queued.
        EXPECT_EQ(environment.backgroundExecutor->pendingCount(), 0u);
        c.meanwhile(false);
        runJobs();
    }
    EXPECT_TRUE(project().texts.empty());
    // The last opened project, with its three scenes, is still current here, and a plain paste now
    // succeeds.
    ASSERT_EQ(project().scenes.size(), 3u);
    paste(text);
    EXPECT_EQ(project().texts.size(), 1u);
}

TEST_F(AppModelClipboard, OnlyTheFirstDataOfTheTypeIsReadAndOnlyUpToItsLimit) {
    const auto plain = carrying("{\"text\":{\"_0\":{}}}", QStringLiteral("text/plain"));
    const auto first = carrying(itemBytes(textBlock(0, 1, "first")));
    const auto second = carrying(itemBytes(textBlock(0, 1, "second")));
    // The null entry and the text/plain entry are skipped. The first item-type entry is pasted and
    // the second is ignored.
    paste({nullptr, plain.get(), first.get(), second.get()});
    ASSERT_EQ(project().texts.size(), 1u);
    EXPECT_EQ(project().texts[0].text, "first");

    const auto broken = carrying("{\"text\":");
    // The first item-type entry is broken, so nothing is pasted and the valid second entry is not
    // used instead.
    paste({broken.get(), second.get()});
    EXPECT_EQ(project().texts.size(), 1u) << "the first of the type is the one read";
    EXPECT_FALSE(error()) << "data that is not an item is ignored quietly";

    // Valid items padded with white space, one just above the limit and one
    // at it.
    for (const auto& [size, pasted] :
         {std::pair(9 * 1024 * 1024, false), std::pair(int(Clipboard::maximumPastedBytes), true)}) {
        QByteArray padded = itemBytes(textBlock(0, 1, "padded"));
        // Trailing spaces keep the JSON valid while raising the size to exactly the tested amount.
        padded.append(QByteArray(size - padded.size(), ' '));
        const auto data = carrying(padded);
        const std::size_t before = project().texts.size();
        Clipboard(*model).pasteTimelineItems({data.get()});
        // Data over the limit is refused before any background read is queued. Data at the limit
        // queues one.
        EXPECT_EQ(environment.backgroundExecutor->pendingCount(), pasted ? 1u : 0u) << size;
        runJobs();
        EXPECT_EQ(project().texts.size(), before + (pasted ? 1 : 0)) << size;
    }
}

TEST_F(AppModelClipboard, APastedOverlayGetsAThumbnailOfItsOwn) {
    const auto pictureFile = [&](const QString& name) {
        const QString file = QDir(environment.root()).filePath(name);
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        EXPECT_TRUE(picture.save(file));
        return file.toStdString();
    };
    // The overlay's picture file is written to disk so the thumbnail job has a real file to read.
    paste(itemBytes(photoOverlay(0, 2, pictureFile(QStringLiteral("logo.png")))));
    ASSERT_EQ(project().overlays.size(), 1u);
    EXPECT_TRUE(
        model->analysis().thumbnails().at(project().overlays[0].scene.id).png().startsWith("\x89PNG"));

    // Another project opened before the picture was made: it is not kept.
    const auto data = carrying(itemBytes(photoOverlay(0, 2, pictureFile(QStringLiteral("badge.png")))));
    Clipboard(*model).pasteTimelineItems({data.get()});
    // One pass of each executor commits the overlay but leaves its thumbnail work unfinished.
    environment.backgroundExecutor->runUntilIdle();
    environment.mainExecutor->runUntilIdle();
    ASSERT_EQ(project().overlays.size(), 2u);
    // Renewing the document's generation, as opening another project would, makes the pending
    // thumbnail result stale, so it is dropped.
    editableDocument(*model).renewGeneration();
    runJobs();
    EXPECT_FALSE(model->analysis().thumbnails().contains(project().overlays[1].scene.id));
}

} // namespace
} // namespace norvo::editor
