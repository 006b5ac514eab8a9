/*
 * Drives the caption commands against a model whose file panels answer from queued paths, then
 * checks the project, undo history, selection and status or error messages they leave. Each test
 * opens a fresh project through open(), writes SRT text under the environment's root with
 * writeFile(), and queues one panel answer before importFile() or exportTo() runs one command.
 * Failure tables reopen the project and clear the error each round, so one case's message cannot
 * satisfy the next. ApplyCaptionEditsTest reuses this fixture with three captions and a title
 * already open.
 */
#include "EditingFixture.h"

#include "editor/commands/edits/CaptionCommands.h"
#include "support/CaptionFixtures.h"

#include <QDir>
#include <QFile>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace norvo::editor {
namespace {

using norvo::testing::caption;

// Two cues out of order; the earlier one is the second in the file.
const std::string twoCues = "1\n00:00:03,000 --> 00:00:04,000\nSecond\n\n"
                            "2\n00:00:01,000 --> 00:00:02,500\nFirst\n";
const std::string oneCue = "1\n00:00:01,000 --> 00:00:02,000\nOnly one\n";

// Without the capability that lets root write anywhere, a folder without
// write permission is read-only for this thread too. Restores it when gone.
class WithoutWritingEverywhere {
public:
    // Reads the thread's current capability sets into saved_, then writes back a copy with
    // CAP_DAC_OVERRIDE cleared from the effective set only. The permitted set keeps it, which is
    // what lets the destructor raise it again. Version 3 carries 64 capability bits in two data
    // structs, and this capability's bit number is below 32, so it lives in the first.
    WithoutWritingEverywhere() {
        syscall(SYS_capget, &header_, saved_);
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        reduced[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
        syscall(SYS_capset, &header_, reduced);
    }
    // Writes the saved sets back, so later tests run with the privileges the process began with.
    ~WithoutWritingEverywhere() { syscall(SYS_capset, &header_, saved_); }
    // Copying is removed because two copies would each restore the sets on destruction.
    WithoutWritingEverywhere(const WithoutWritingEverywhere&) = delete;
    WithoutWritingEverywhere& operator=(const WithoutWritingEverywhere&) = delete;

private:
    // A pid of 0 targets the calling thread; version 3 is the one that pairs with two data
    // structs.
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    // Filled by capget in the constructor and reused unchanged by the destructor.
    __user_cap_data_struct saved_[2] = {};
};

// Adds SRT file helpers and message lookups to the editing fixture, all working on paths inside
// environment.root().
class CaptionCommandsTest : public test::EditingFixture {
protected:
    // Opens a project of video scenes of these lengths with these text blocks.
    void open(const std::vector<double>& sceneLengths, std::vector<TextOverlay> texts = {}) {
        // Starts from the empty project and sets a name and caption language; the name "Talk" is
        // what export suggests as "Talk.srt".
        FramblyProject project = AppModel::emptyProject();
        project.name = "Talk";
        project.captionLanguageIdentifier = "en-US";
        for (double length : sceneLengths)
            project.scenes.push_back(test::video(length));
        project.texts = std::move(texts);
        // Going through EditingFixture::open leaves no undo history and a clean document, so
        // undoSteps() counts only the commands under test.
        EditingFixture::open(project);
    }

    QString path(const QString& name) const { return QDir(environment.root()).filePath(name); }
    QString writeFile(const QString& name, const std::string& bytes) const {
        QFile file(path(name));
        // EXPECT rather than ASSERT, since gtest's ASSERT macros only work in void functions; a
        // failed open still returns the path so the test goes on to report what the command did.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        // Returns the full path, ready to queue as a panel answer.
        return file.fileName();
    }
    static std::string contents(const QString& file) {
        QFile read(file);
        // Returns a marker text when the file cannot be opened, so a missing export fails the
        // comparison with readable output.
        if (!read.open(QIODevice::ReadOnly)) return "(unreadable)";
        return read.readAll().toStdString();
    }

    // Queues the path the open panel will hand back, then runs the import, which must ask once to
    // consume it.
    void importFile(const QString& file) {
        environment.panels->openAnswers.push_back({file});
        CaptionCommands(*model).importSRT();
    }
    // Queues the save destination the same way before running the export.
    void exportTo(const QString& file) {
        environment.panels->saveAnswers.push_back(file);
        CaptionCommands(*model).exportCaptionsSRT();
    }

    // Block texts in project order, which the tests use to check where imported or edited captions
    // land.
    std::vector<std::string> texts() const {
        std::vector<std::string> found;
        for (const TextOverlay& block : project().texts)
            found.push_back(block.text);
        return found;
    }
    // Both return nullopt when nothing was posted, so tests compare them with a QString or test
    // them as booleans.
    std::optional<QString> error() const { return model->status().errorMessage(); }
    std::optional<QString> status() const { return model->status().statusMessage(); }
};

TEST_F(CaptionCommandsTest, ImportAppendsTheCuesAsCaptionsAndSelectsTheEarliest) {
    const TextOverlay title = test::textBlock(0, 2, "Title");
    // The title and an older caption come before the import, to show new captions are appended
    // after every block rather than sorted among them.
    open({10}, {title, caption("Old", 5, 1)});
    const Uuid scene = project().scenes[0].id;
    // A scene is selected first to check that the import leaves the scene selection alone while
    // switching the inspector to text.
    model->selection().selectedSceneID.set(scene);

    importFile(writeFile("talk.srt", twoCues));
    ASSERT_EQ(environment.panels->openRequests.size(), 1u);
    const OpenPanelRequest& asked = environment.panels->openRequests.front();
    EXPECT_EQ(asked.title, "Import Subtitles");
    EXPECT_EQ(asked.prompt, "Import");
    EXPECT_EQ(asked.fileTypes, QStringList{"srt"});
    EXPECT_FALSE(asked.allowsMultipleSelection);

    // Existing blocks stay first, the new captions follow in start order.
    EXPECT_EQ(texts(), (std::vector<std::string>{"Title", "Old", "First", "Second"}));
    // Index 2 is the cue from 00:00:01,000 to 00:00:02,500, so its duration is 1.5 s even though
    // it is the second cue in the file.
    const TextOverlay& first = project().texts[2];
    EXPECT_TRUE(first.isCaption);
    EXPECT_DOUBLE_EQ(first.start, 1);
    EXPECT_DOUBLE_EQ(first.duration, 1.5);
    EXPECT_EQ(model->selection().selectedTextID(), first.id);
    EXPECT_EQ(model->selection().selectedSceneID(), scene);
    EXPECT_EQ(model->selection().inspector(), Inspector::text);
    EXPECT_EQ(status(), "Imported 2 captions");
    EXPECT_FALSE(error());
    // One undo step covers the whole import, and the import starts no preview task.
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_FALSE(model->preview().previewTask());
}

TEST_F(CaptionCommandsTest, ImportingAFileTwiceDoublesItsCaptionsInTwoUndoSteps) {
    open({10});
    const QString file = writeFile("one.srt", oneCue);
    importFile(file);
    EXPECT_EQ(status(), "Imported 1 caption");
    importFile(file);
    EXPECT_EQ(status(), "Imported 1 caption");
    EXPECT_EQ(texts(), (std::vector<std::string>{"Only one", "Only one"}));
    // The second import gets new identities instead of reusing those of the first, so the two
    // captions are distinct blocks.
    EXPECT_NE(project().texts[0].id, project().texts[1].id);
    EXPECT_EQ(undoSteps(), 2u);
    // Undo removes only the second import, since each import is its own step.
    model->undo();
    EXPECT_EQ(texts(), std::vector<std::string>{"Only one"});
}

TEST_F(CaptionCommandsTest, AnImportThatFailsChangesNothing) {
    const QString pipe = path("pipe.srt");
    // A named pipe with the .srt extension; mkfifo returns 0 on success.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // A directory named like an SRT file, to be rejected the same way as the pipe.
    QDir(environment.root()).mkdir("folder.srt");
    struct Case {
        const char* name;
        QString file;
        QString expected;
    };
    // The malformed file has one cue with no time line and one whose end precedes its start, so
    // neither counts. The Latin-1 file holds a single high byte with no continuation, which is not
    // valid UTF-8. The late cue starts at 12 s in a 10 s video.
    const std::vector<Case> cases{
        {"every cue malformed",
         writeFile("broken.srt", "1\nnot a time\nHello\n\n2\n00:00:02,000 --> 00:00:01,000\nBackwards\n"),
         "No valid subtitle cues were found in the SRT file."},
        {"not UTF-8", writeFile("latin1.srt", "1\n00:00:01,000 --> 00:00:02,000\nCaf\xE9\n"),
         "The file \u201Clatin1.srt\u201D is not UTF-8 text."},
        {"no file", path("gone.srt"), "The file \u201Cgone.srt\u201D could not be found."},
        // Never opened, so never waited on.
        {"a pipe", pipe, "\u201Cpipe.srt\u201D is not a regular file."},
        {"a folder", path("folder.srt"), "\u201Cfolder.srt\u201D is not a regular file."},
        {"every cue past the end", writeFile("late.srt", "1\n00:00:12,000 --> 00:00:13,000\nLate\n"),
         "No subtitle cues fall within the video."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reopened each round so every case starts from the same project with one caption and no
        // history.
        open({10}, {caption("Old", 1, 1)});
        // Clearing the error here makes each case's expectation depend only on its own import.
        model->status().errorMessage.set(std::nullopt);
        const FramblyProject before = project();
        importFile(c.file);
        EXPECT_EQ(error(), c.expected);
        EXPECT_FALSE(status());
        EXPECT_EQ(project(), before);
        EXPECT_EQ(undoSteps(), 0u);
        // A failed import must also leave the document unmarked.
        EXPECT_FALSE(model->document().isDirty());
    }
}

TEST_F(CaptionCommandsTest, CuesPastTheEndOfTheVideoAreLeftOutOrCut) {
    struct Case {
        const char* name;
        std::string cues;
        std::vector<std::string> texts;
        double lastEnd;
        QString expected;
    };
    // The video is 10 s. "Spans" runs 9–11 s and is cut to end at 10, while "After" starts at 12
    // and is left out. "Edge" would keep only 0.05 s before 10 s, under the 0.1 s floor, and "At
    // the end" starts exactly at 10, so both are left out and the last kept end is 3 s.
    const std::vector<Case> cases{
        {"one spans the end, one is after it",
         "1\n00:00:09,000 --> 00:00:11,000\nSpans\n\n2\n00:00:12,000 --> 00:00:13,000\nAfter\n",
         {"Spans"},
         10,
         "Imported 1 caption. 1 cue past the end of the video was left out."},
        {"under 0.1 s left before the end",
         "1\n00:00:02,000 --> 00:00:03,000\nEarly\n\n2\n00:00:09,950 --> 00:00:10,500\nEdge\n\n"
         "3\n00:00:10,000 --> 00:00:11,000\nAt the end\n",
         {"Early"},
         3,
         "Imported 1 caption. 2 cues past the end of the video were left out."},
        // A cue shorter than 0.1 s inside the video is not past the end.
        {"all inside",
         "1\n00:00:02,000 --> 00:00:02,050\nBlink\n\n2\n00:00:09,000 --> 00:00:10,000\nLast\n",
         {"Blink", "Last"},
         10,
         "Imported 2 captions"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open({10});
        importFile(writeFile("cues.srt", c.cues));
        EXPECT_EQ(texts(), c.texts);
        // ASSERT guards back() below, which would be undefined on an empty list.
        ASSERT_FALSE(project().texts.empty());
        const TextOverlay& last = project().texts.back();
        // Compared with a tolerance because start plus duration is a floating-point sum.
        EXPECT_NEAR(last.start + last.duration, c.lastEnd, 1e-9);
        EXPECT_EQ(status(), c.expected);
    }
}

TEST_F(CaptionCommandsTest, ExportWritesTheCaptionsInStartOrderReplacingTheFile) {
    // Blocks are given out of start order with a title between the captions, so the output must
    // sort by start and skip non-captions.
    open({10}, {caption("Later", 3, 1.5), test::textBlock(0, 2, "Title"), caption("Earlier", 1, 1)});
    // The old contents are longer than the new output, so leftover bytes would show if the file
    // were overwritten in place without truncation.
    const QString file = writeFile("Talk.srt", "old subtitles that are much longer than the new ones\n");
    const FramblyProject before = project();

    exportTo(file);
    ASSERT_EQ(environment.panels->saveRequests.size(), 1u);
    const SavePanelRequest& asked = environment.panels->saveRequests.front();
    EXPECT_EQ(asked.title, "Export Subtitles");
    EXPECT_EQ(asked.prompt, "Export");
    EXPECT_EQ(asked.suggestedName, "Talk.srt");
    EXPECT_EQ(asked.fileTypes, QStringList{"srt"});

    // Cues are numbered from 1 in start order; the 1.5 s caption at 3 s ends at 00:00:04,500, and
    // the file ends after the last text line with no blank line.
    EXPECT_EQ(contents(file), "1\n00:00:01,000 --> 00:00:02,000\nEarlier\n\n"
                              "2\n00:00:03,000 --> 00:00:04,500\nLater\n");
    // Lists every entry whose name starts with the file's name, hidden ones included, to show no
    // temporary or backup file was left beside it.
    EXPECT_EQ(QDir(environment.root()).entryList({"Talk.srt*"}, QDir::Files | QDir::Hidden),
              QStringList{"Talk.srt"});
    EXPECT_EQ(status(), "Exported Talk.srt");
    EXPECT_FALSE(error());
    // Export only reads the project: no change, no undo step, and the document stays clean.
    EXPECT_EQ(project(), before);
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_FALSE(model->document().isDirty());
}

TEST_F(CaptionCommandsTest, ExportNamesTheCaptionsSubRipCannotHold) {
    struct Case {
        std::vector<TextOverlay> captions;
        std::string expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinite = std::numeric_limits<double>::infinity();
    // "Kept" at 1–2 s is the only cue written each time. The others have a start that is not a
    // number, an infinite duration, or text of only spaces, and each counts as one caption left
    // out, worded in the singular or plural.
    const std::vector<Case> cases{
        {{caption("Kept", 1, 1), caption("Lost", nan, 1)},
         "Exported Talk.srt. 1 caption SubRip cannot hold was left out."},
        {{caption("Kept", 1, 1), caption("Lost", 2, infinite), caption("  ", 3, 1)},
         "Exported Talk.srt. 2 captions SubRip cannot hold were left out."},
    };
    for (const Case& c : cases) {
        open({10}, c.captions);
        // In the second round the file from the first already exists and is replaced.
        const QString file = path("Talk.srt");
        exportTo(file);
        EXPECT_EQ(contents(file), "1\n00:00:01,000 --> 00:00:02,000\nKept\n");
        EXPECT_EQ(status(), QString::fromStdString(c.expected));
        EXPECT_FALSE(error());
    }
}

TEST_F(CaptionCommandsTest, ExportWithoutCaptionsShowsNoPanel) {
    open({10}, {test::textBlock(0, 2, "Title")});
    // Called directly with no save answer queued: the command must stop before asking for a path
    // when the project holds only a title.
    CaptionCommands(*model).exportCaptionsSRT();
    EXPECT_EQ(error(), "There are no captions to export.");
    EXPECT_TRUE(environment.panels->saveRequests.empty());
}

TEST_F(CaptionCommandsTest, AnExportThatCannotBeWrittenLeavesNoFile) {
    const QDir root(environment.root());
    root.mkdir("locked");
    // 0555 leaves the folder readable and enterable but not writable.
    ASSERT_EQ(::chmod(QFile::encodeName(path("locked")).constData(), 0555), 0);
    // A regular file named "plain", so "plain/Talk.srt" has a file where a folder should be.
    writeFile("plain", "a file, not a folder");
    struct Case {
        const char* name;
        QString destination;
    };
    const std::vector<Case> cases{
        {"a read-only folder", path("locked/Talk.srt")},
        {"a folder that does not exist", path("missing/Talk.srt")},
        {"a file in place of the folder", path("plain/Talk.srt")},
    };
    // Drops the override until the end of the test, so the 0555 folder refuses writes even when
    // tests run as root; it is made after the fixture files are written.
    const WithoutWritingEverywhere asUser;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open({10}, {caption("Hello", 1, 1)});
        // Cleared each round so the error checked below comes from this export.
        model->status().errorMessage.set(std::nullopt);
        exportTo(c.destination);
        const QString prefix = "The subtitles could not be exported: ";
        ASSERT_TRUE(error());
        EXPECT_TRUE(error()->startsWith(prefix)) << error()->toStdString();
        // The message must carry a reason after the prefix, not the prefix alone.
        EXPECT_GT(error()->size(), prefix.size()); // says why
        EXPECT_FALSE(status());
        EXPECT_FALSE(QFile::exists(c.destination));
    }
    // No temporary file may remain in the locked folder either.
    EXPECT_TRUE(QDir(path("locked")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

TEST_F(CaptionCommandsTest, ACancelledPanelReportsNothing) {
    open({10}, {caption("Hello", 1, 1)});
    const FramblyProject before = project();
    // No answers are queued, so both panels come back empty, as when the user cancels.
    CaptionCommands(*model).importSRT();
    CaptionCommands(*model).exportCaptionsSRT();
    // Each panel was still asked once.
    EXPECT_EQ(environment.panels->openRequests.size(), 1u);
    EXPECT_EQ(environment.panels->saveRequests.size(), 1u);
    EXPECT_FALSE(error());
    EXPECT_FALSE(status());
    EXPECT_EQ(project(), before);
}

TEST_F(CaptionCommandsTest, TheEditorOpensWithAScene) {
    struct Case {
        const char* name;
        std::vector<double> scenes;
        bool exporting;
        bool transcribing;
        bool opens;
    };
    // Opening needs at least one scene and no export running; a transcription in progress does not
    // block it.
    const std::vector<Case> cases{
        {"a scene", {4}, false, false, true},
        {"no scene", {}, false, false, false},
        {"an export runs", {4}, true, false, false},
        {"captions are being made", {4}, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.scenes);
        // Closed first so each case shows whether this call opens it.
        model->captions().showsCaptionEditor.set(false);
        model->exportState().isExporting.set(c.exporting);
        if (c.transcribing) model->captions().beginTranscription();
        CaptionCommands(*model).openCaptionEditor();
        EXPECT_EQ(model->captions().showsCaptionEditor(), c.opens);
        EXPECT_FALSE(error());
        // Ends any transcription begun above so it cannot carry into the next case; it is called
        // in every case, begun or not.
        model->captions().endTranscription();
    }
}

class ApplyCaptionEditsTest : public CaptionCommandsTest {
protected:
    // Captions at 5, 1 and 3 s around a title, in US English.
    void SetUp() override {
        // The base SetUp runs first so the environment is settled before the project is opened.
        CaptionCommandsTest::SetUp();
        open({10}, {a, title, b, c});
    }

    // Defaults to the language the project opened with, so a call without one leaves the language
    // as it was.
    bool apply(const std::vector<TextOverlay>& captions, const std::string& language = "en-US") {
        return CaptionCommands(*model).applyCaptionEdits(captions, language);
    }

    // Built when the test object is constructed, before SetUp reads them, so each test can name
    // the same blocks.
    const TextOverlay a = caption("A", 5, 1);
    const TextOverlay title = test::textBlock(0, 2, "Title");
    const TextOverlay b = caption("B", 1, 1);
    const TextOverlay c = caption("C", 3, 1);
};

TEST_F(ApplyCaptionEditsTest, EditedCaptionsKeepTheirPlaceAndNewOnesFollowInStartOrder) {
    TextOverlay moved = b;
    moved.start = 7;
    moved.text = "B moved";
    const TextOverlay later = caption("New later", 4, 1);
    const TextOverlay earlier = caption("New earlier", 2, 1);

    // The list gives new captions out of order and omits c. b keeps its slot as "B moved" although
    // its start of 7 s is now the latest, c is removed, and the two new ones are appended by
    // start, 2 s then 4 s.
    EXPECT_TRUE(apply({later, moved, earlier, a}, "de-CH"));
    EXPECT_EQ(texts(), (std::vector<std::string>{"A", "Title", "B moved", "New earlier", "New later"}));
    // The title is untouched and b's replacement is stored exactly as given.
    EXPECT_EQ(project().texts[1], title);
    EXPECT_EQ(project().texts[2], moved);
    EXPECT_EQ(project().captionLanguageIdentifier, "de-CH");
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_FALSE(model->preview().previewTask());
    EXPECT_FALSE(error());

    // A single undo brings back the four blocks and the US English language together.
    model->undo();
    EXPECT_EQ(texts(), (std::vector<std::string>{"A", "Title", "B", "C"}));
    EXPECT_EQ(project().captionLanguageIdentifier, "en-US");
}

TEST_F(ApplyCaptionEditsTest, AnEmptyListRemovesEveryCaptionAndTheLanguageIsStoredAsGiven) {
    // Later rounds apply to a project that already has no captions, and the title is still left
    // alone.
    for (const std::string language : {"", "en_GB.UTF-8"}) {
        SCOPED_TRACE(language);
        EXPECT_TRUE(apply({}, language));
        EXPECT_EQ(texts(), std::vector<std::string>{"Title"});
        EXPECT_EQ(project().captionLanguageIdentifier, language);
    }
}

TEST_F(ApplyCaptionEditsTest, AnEqualListRecordsNoUndoStep) {
    const FramblyProject before = project();
    // The same three captions in another order with the same language change nothing, so no undo
    // step is recorded.
    EXPECT_TRUE(apply({b, c, a}));
    EXPECT_EQ(project(), before);
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_TRUE(model->document().isDirty());
}

TEST_F(ApplyCaptionEditsTest, AListThatCannotBeTakenChangesNothing) {
    // a moved to 9.5 s with its 1 s length ends at 10.5 s, past the 10 s video.
    TextOverlay pastTheEnd = a;
    pastTheEnd.start = 9.5;
    // Twin reuses c's identity, so c and twin in one list name the same caption twice.
    TextOverlay twin = caption("Twin", 8, 1);
    twin.id = c.id;
    // Takes the title's identity, so it would overwrite a block that is not a caption.
    TextOverlay posingAsTitle = caption("Not a title", 8, 1);
    posingAsTitle.id = title.id;
    struct Case {
        const char* name;
        std::vector<TextOverlay> captions;
        bool exporting;
        bool transcribing;
        std::optional<QString> expected;
    };
    // While exporting or transcribing the edit is refused with no message. The past-the-end error
    // numbers the caption by its 1-based place in the given list.
    const std::vector<Case> cases{
        {"an export runs", {b}, true, false, std::nullopt},
        {"captions are being made", {b}, false, true, std::nullopt},
        {"a title's identifier",
         {b, posingAsTitle},
         false,
         false,
         "A caption conflicts with an existing title."},
        {"past the end", {b, pastTheEnd}, false, false, "Caption 2 extends past the end of the video."},
        {"one identifier twice", {c, twin}, false, false, "Each caption must have a unique identity."},
    };
    // Taken once: every case must leave the project exactly as SetUp opened it, with French never
    // stored.
    const FramblyProject before = project();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        model->status().errorMessage.set(std::nullopt);
        model->exportState().isExporting.set(k.exporting);
        if (k.transcribing) model->captions().beginTranscription();
        EXPECT_FALSE(apply(k.captions, "fr-FR"));
        // Ended right after the call so the next case starts without a transcription.
        model->captions().endTranscription();
        EXPECT_EQ(error(), k.expected);
        EXPECT_EQ(project(), before);
        EXPECT_EQ(undoSteps(), 0u);
    }
}

} // namespace
} // namespace norvo::editor
