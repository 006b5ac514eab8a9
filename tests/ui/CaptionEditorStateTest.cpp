// The caption editor's working copy: what it opens with, the list edits, the
// search, the binding of one caption's fields, applying and reading back, and
// which controls act and what the footer says.

#include "ui/captions/CaptionEditorState.h"
#include "editor/EditableDocument.h"
#include "support/CaptionFixtures.h"
#include "support/editor/TestEnvironment.h"
#include "support/ui/WidgetApplication.h"
#include "ui/CaptionEditorFixture.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace norvo::ui {
namespace {

using norvo::testing::caption;

// Builds a plain text block rather than a caption: only text, start and duration are given. The
// expected word lists show the state leaves such blocks out of its caption list, so tests mix
// titles in to check that.
TextOverlay title(std::string words) {
    return TextOverlay::make({.text = std::move(words), .start = 0, .duration = 2});
}

// Each test calls open to set the project first and makeState after it, so the state starts from
// that project. Loops that reopen also call makeState again for a fresh working copy.
class CaptionEditorStateTest : public ::testing::Test {
protected:
    // The shared widget application is ensured before the model is made from the environment.
    CaptionEditorStateTest() {
        testing::ensureWidgetApplication();
        model = environment.makeModel();
    }

    // Replaces the model's whole project through the editable document. Calling it again inside a
    // loop resets everything for the next case.
    void open(const std::vector<double>& sceneLengths, std::vector<TextOverlay> texts,
              std::string language = "en-US") {
        editableDocument(*model).project.set(
            test::captionProject(sceneLengths, std::move(texts), std::move(language)));
    }
    // Destroys any earlier state before storing the new one, so each case reads the project just
    // opened. The returned reference lasts only until the next call.
    CaptionEditorState& makeState() {
        state = std::make_unique<CaptionEditorState>(*model);
        return *state;
    }

    // Turns a list of blocks into words, so expectations can be written as plain string vectors.
    static std::vector<std::string> words(const std::vector<TextOverlay>& captions) {
        return test::captionWords(captions);
    }
    // Reads the captions of the applied project, not of the working copy. Comparing the two shows
    // whether an edit stayed in the copy.
    std::vector<std::string> projectCaptionWords() const {
        return test::captionWords(model->document().project().texts);
    }
    // Goes through the state's selectedID property, so the same side effects as a user's pick
    // follow, such as the seek shown in the selection test.
    void select(const TextOverlay& caption) { state->selectedID.set(caption.id); }

    // Declared before model, which is built from it. The environment's fake player records seeks
    // and pauses, and its fake speech service lists locales.
    editor::testing::TestEnvironment environment;
    std::unique_ptr<editor::AppModel> model;
    // Declared last, so it is destroyed first, while the model it holds by reference still exists.
    std::unique_ptr<CaptionEditorState> state;
};

// Captions start at 5, 2.5 and 2.5, so the copy is sorted to "Tie one", "Tie two", "Later", with
// the title left out and the tie kept in project order. The earliest is selected, but the playhead
// only moves on shown().
TEST_F(CaptionEditorStateTest, OpensOnTheEarliestCaptionAndSeeksThereLeavingTheSceneSelection) {
    // Two captions share the earliest start: the first in the project wins.
    open({4, 6},
         {caption("Later", 5, 1), title("Title"), caption("Tie one", 2.5, 1), caption("Tie two", 2.5, 1)},
         "fr-CA");
    const Uuid secondScene = model->document().project().scenes[1].id;
    // The second scene is selected so the test can check that showing the editor leaves the scene
    // selection alone.
    model->selection().selectedSceneID.set(secondScene);
    // 7 s is past every caption, so a seek to 2.5 s is visible.
    model->playback().playhead.set(7);

    CaptionEditorState& s = makeState();
    EXPECT_EQ(words(s.captions()), (std::vector<std::string>{"Tie one", "Tie two", "Later"}));
    EXPECT_EQ(s.language(), "fr-CA");
    ASSERT_TRUE(s.selected());
    EXPECT_EQ(s.selected()->text, "Tie one");
    EXPECT_EQ(s.nextCaption()->text, "Tie two");
    EXPECT_EQ(model->playback().playhead(), 7) << "nothing moves before the editor shows";

    s.shown();
    EXPECT_DOUBLE_EQ(model->playback().playhead(), 2.5);
    // Asserted first, because back() on an empty vector would be undefined.
    ASSERT_FALSE(environment.player->seeks.empty());
    EXPECT_DOUBLE_EQ(environment.player->seeks.back().time.seconds(), 2.5);
    EXPECT_EQ(model->selection().selectedSceneID(), secondScene);
}

// A title alone gives an empty caption list, so there is nothing to select or seek to. The
// playhead stays at 3 and the player records no seek.
TEST_F(CaptionEditorStateTest, WithoutCaptionsNothingIsSelectedAndShowingDoesNotSeek) {
    open({10}, {title("Only a title")});
    model->playback().playhead.set(3);
    CaptionEditorState& s = makeState();
    s.shown();
    EXPECT_TRUE(s.captions().empty());
    EXPECT_EQ(s.selectedID(), std::nullopt);
    EXPECT_EQ(s.nextCaption(), std::nullopt);
    EXPECT_EQ(model->playback().playhead(), 3);
    EXPECT_TRUE(environment.player->seeks.empty());
    // Remove and export need a caption; apply does not.
    const CaptionEditorState::Controls controls = s.controls();
    EXPECT_FALSE(controls.remove);
    EXPECT_FALSE(controls.exportSRT);
    EXPECT_TRUE(controls.apply) << "an empty list is a valid edit";
}

// Only a count of 1 takes the singular; 0 uses the plural.
TEST_F(CaptionEditorStateTest, TheCountUsesEnglishPlurals) {
    const std::vector<std::pair<std::size_t, const char*>> cases = {
        {0, "0 captions"}, {1, "1 caption"}, {2, "2 captions"}, {12, "12 captions"}};
    for (const auto& [count, text] : cases)
        EXPECT_EQ(CaptionEditorState::countText(count), QString::fromUtf8(text));
}

// After shown(), "One" at 1 s is selected. Picking "Two" moves the playhead to its start, 4 s.
TEST_F(CaptionEditorStateTest, SelectingAnotherCaptionSeeksToItsStart) {
    open({10}, {caption("One", 1, 1), caption("Two", 4, 1)});
    CaptionEditorState& s = makeState();
    s.shown();
    select(s.captions()[1]);
    EXPECT_DOUBLE_EQ(model->playback().playhead(), 4);
    // An identity that names no caption moves nothing.
    s.selectedID.set(Uuid::random());
    EXPECT_DOUBLE_EQ(model->playback().playhead(), 4);
    // An unknown identity leaves both the selected caption and its successor empty rather than
    // falling back to another caption.
    EXPECT_EQ(s.selected(), std::nullopt);
    EXPECT_EQ(s.nextCaption(), std::nullopt);
}

// The search filters listed() only and matches anywhere in the text: "hello" finds "oh HELLO
// again" in the middle. captions() always keeps all three.
TEST_F(CaptionEditorStateTest, SearchIgnoresCaseAndNeverChangesTheSelection) {
    open({10}, {caption("Hello there", 1, 1), caption("Goodbye", 2, 1), caption("oh HELLO again", 3, 1)});
    CaptionEditorState& s = makeState();
    select(s.captions()[1]);
    const std::optional<Uuid> chosen = s.selectedID();

    s.search.set(QStringLiteral("hello"));
    const std::vector<std::string> lower = words(s.listed());
    EXPECT_EQ(lower, (std::vector<std::string>{"Hello there", "oh HELLO again"}));
    s.search.set(QStringLiteral("HELLO"));
    EXPECT_EQ(words(s.listed()), lower);
    EXPECT_EQ(s.selectedID(), chosen);

    // A search with no match empties the listed rows but not the copy.
    s.search.set(QStringLiteral("nothing like it"));
    EXPECT_TRUE(s.listed().empty());
    EXPECT_EQ(s.captions().size(), 3u);
    // An empty search lists everything again, and the earlier selection survives every change.
    s.search.set(QString());
    EXPECT_EQ(s.listed().size(), 3u);
    EXPECT_EQ(s.selectedID(), chosen);
}

// Sorted, the copy is First (1 s), Second (3 s), Third (6 s), and index 1 is "Second". The search
// "third" hides it from the list, yet removeSelected still takes it. The earliest caption left,
// First, is then selected and the playhead seeks to 1 s.
TEST_F(CaptionEditorStateTest, RemoveTakesTheSelectedCaptionEvenWhenHiddenAndSelectsTheEarliestLeft) {
    open({10}, {caption("Third", 6, 1), caption("First", 1, 1), caption("Second", 3, 1)});
    CaptionEditorState& s = makeState();
    select(s.captions()[1]); // "Second"
    s.search.set(QStringLiteral("third"));
    s.removeSelected();
    EXPECT_EQ(words(s.captions()), (std::vector<std::string>{"First", "Third"}));
    EXPECT_EQ(s.selected()->text, "First");
    EXPECT_DOUBLE_EQ(model->playback().playhead(), 1);

    // The second removal takes First and selects Third; the third removal empties the list,
    // leaving no selection and remove disabled.
    s.removeSelected();
    s.removeSelected();
    EXPECT_TRUE(s.captions().empty());
    EXPECT_EQ(s.selectedID(), std::nullopt);
    EXPECT_FALSE(s.controls().remove);
}

// As the cases show, a new caption starts at the playhead and lasts two seconds, cut to the time
// left. A playhead at the very end moves back to leave one tenth of a second: timeline 10,
// playhead 10 gives 9.9 plus 0.1.
TEST_F(CaptionEditorStateTest, AddPlacesACaptionAtThePlayheadWithinTheTimeline) {
    struct Case {
        double timeline, playhead, start, duration;
    };
    const std::vector<Case> cases = {
        {10, 10, 9.9, 0.1}, // at the end: the last tenth of a second
        {1.5, 0, 0, 1.5},   // shorter than the usual two seconds
        {10, 3, 3, 2},
        {10, 9.5, 9.5, 0.5},
    };
    for (const Case& c : cases) {
        // Each case reopens the project with one short caption at 0 s. The search "earl" would
        // hide the new caption, which is why clearing it is checked.
        open({c.timeline}, {caption("Earlier", 0, 0.5)});
        CaptionEditorState& s = makeState();
        s.search.set(QStringLiteral("earl"));
        model->playback().playhead.set(c.playhead);
        s.addCaption();
        // Asserted before back(), which would be undefined on a shorter list.
        ASSERT_EQ(s.captions().size(), 2u);
        const TextOverlay& added = s.captions().back();
        // A tolerance is used because values such as 10 minus 0.1 are not exact in binary floating
        // point.
        EXPECT_NEAR(added.start, c.start, 1e-12) << c.timeline << " " << c.playhead;
        EXPECT_NEAR(added.duration, c.duration, 1e-12) << c.timeline << " " << c.playhead;
        EXPECT_EQ(s.selectedID(), added.id);
        EXPECT_EQ(s.search(), QString()) << "the filter is cleared so the new caption shows";
        // A fresh caption never breaks a rule, not even by a rounding error.
        EXPECT_EQ(s.validationMessage(), std::nullopt) << c.timeline << " " << c.playhead;
        // Adding touches only the working copy; the project keeps its single caption until an
        // apply.
        EXPECT_TRUE(projectCaptionWords() == std::vector<std::string>{"Earlier"}) << "nothing applied";
    }
}

// A copy of the added caption, made with the caption flag set and then given the caption preset,
// must equal it, so the added caption already carries that preset. Comparing it with a default
// block given the same preset pins the font size and position.
TEST_F(CaptionEditorStateTest, AnAddedCaptionHasTheCaptionStyle) {
    open({10}, {});
    CaptionEditorState& s = makeState();
    s.addCaption();
    TextOverlay expected = TextOverlay::make(s.captions().front(), true);
    expected.apply(TextStylePreset::caption);
    const TextOverlay& added = s.captions().front();
    EXPECT_EQ(added, expected);
    EXPECT_EQ(added.text, "New caption");
    EXPECT_TRUE(added.isCaption);
    EXPECT_EQ(added.linkedSceneID, std::nullopt);
    TextOverlay plain;
    plain.apply(TextStylePreset::caption);
    EXPECT_EQ(added.fontSize, plain.fontSize);
    EXPECT_EQ(added.y, plain.y);
}

TEST_F(CaptionEditorStateTest, SplitNeedsTwoWordsAndRoomOnBothSides) {
    struct Case {
        const char* what;
        const char* text;
        double playhead;
        bool splits;
    };
    const std::vector<Case> cases = {
        {"one word", "Hello", 3, false},
        {"0.05 s after the start", "Hello there world", 2.05, false},
        {"0.05 s before the end", "Hello there world", 5.95, false},
        {"in the middle", "Hello there world", 4, true},
    };
    for (const Case& c : cases) {
        // Neighbours on both sides make sure the split does not depend on the caption being first
        // or last.
        open({10}, {caption("Before", 0.5, 1), caption(c.text, 2, 4), caption("After", 7, 1)});
        CaptionEditorState& s = makeState();
        select(s.captions()[1]);
        model->playback().playhead.set(c.playhead);
        EXPECT_EQ(s.canSplit(), c.splits) << c.what;
        // Called even when canSplit is false, to check that it then leaves the list unchanged.
        s.splitCaption();
        EXPECT_EQ(s.captions().size(), c.splits ? 4u : 3u) << c.what;
    }
}

// Splitting "one two three four" (2–6 s) at 4 s gives "one two" and "three four". The leading
// piece keeps the original identity, and the trailing piece gets a new one, starts at 4 s and
// becomes the selection.
TEST_F(CaptionEditorStateTest, ASplitReplacesTheCaptionInPlaceAndSelectsTheTrailingPiece) {
    open({10}, {caption("Before", 0.5, 1), caption("one two three four", 2, 4), caption("After", 7, 1)});
    CaptionEditorState& s = makeState();
    const Uuid original = s.captions()[1].id;
    select(s.captions()[1]);
    // Unlike adding, a split does not clear the search, even though it could hide a piece.
    s.search.set(QStringLiteral("four"));
    model->playback().playhead.set(4);
    s.splitCaption();
    ASSERT_EQ(s.captions().size(), 4u);
    EXPECT_EQ(words(s.captions()), (std::vector<std::string>{"Before", "one two", "three four", "After"}));
    EXPECT_EQ(s.captions()[1].id, original);
    EXPECT_NE(s.captions()[2].id, original);
    EXPECT_EQ(s.selectedID(), s.captions()[2].id);
    EXPECT_DOUBLE_EQ(s.captions()[2].start, 4);
    EXPECT_DOUBLE_EQ(model->playback().playhead(), 4);
    EXPECT_EQ(s.search(), QStringLiteral("four")) << "a split leaves the search alone";
}

// In start order the copy is First (1–2 s), Middle (3–5 s), Last (6–7 s). Merging First joins the
// texts with a space, ends at Middle's end of 5 s, keeps First's identity and selection, and drops
// Middle.
TEST_F(CaptionEditorStateTest, MergeKeepsTheFirstIdentityAndSelectionAndRemovesTheNext) {
    // The next caption in start order is not the next in the list.
    open({10}, {caption("Last", 6, 1), caption("First", 1, 1), caption("Middle", 3, 2)});
    CaptionEditorState& s = makeState();
    const TextOverlay first = s.captions()[0];
    ASSERT_EQ(first.text, "First");
    EXPECT_EQ(s.nextCaption()->text, "Middle");
    s.mergeCaption();
    ASSERT_EQ(s.captions().size(), 2u);
    EXPECT_EQ(s.captions()[0].id, first.id);
    EXPECT_EQ(s.selectedID(), first.id);
    EXPECT_EQ(s.captions()[0].text, "First Middle");
    EXPECT_DOUBLE_EQ(s.captions()[0].start + s.captions()[0].duration, 5);

    // The last caption in start order has nothing to merge with.
    select(s.captions()[1]);
    // Nothing follows the last caption in start order, so merging there leaves both captions in
    // place.
    EXPECT_EQ(s.nextCaption(), std::nullopt);
    s.mergeCaption();
    EXPECT_EQ(s.captions().size(), 2u);
}

// A binding reads and writes one field of the caption with the given identity in the working copy.
// The third argument is what it reads once that caption is gone.
TEST_F(CaptionEditorStateTest, TheBindingEditsOneCaptionInPlaceWithoutLimits) {
    open({10}, {caption("One", 1, 1), caption("Two", 3, 1)});
    CaptionEditorState& s = makeState();
    const Uuid id = s.captions()[1].id;
    const Binding<double> duration = s.binding(id, &TextOverlay::duration, 1.0);
    const Binding<std::string> text = s.binding(id, &TextOverlay::text, std::string("fallback"));

    // Zero is stored as given. The message counts captions from 1, so the second caption is
    // "Caption 2", and apply is disabled while the rule is broken.
    duration.set(0);
    EXPECT_EQ(s.captions()[1].duration, 0) << "no value is clamped";
    EXPECT_EQ(s.validationMessage(),
              QStringLiteral("Caption 2 needs a valid start and at least 0.1 seconds of duration."));
    EXPECT_FALSE(s.controls().apply);
    duration.set(1.23456);
    EXPECT_EQ(s.captions()[1].duration, 1.23456) << "nor rounded";
    // Text edits through the binding reach the copy but not the project.
    text.set("Changed");
    EXPECT_EQ(words(s.captions()), (std::vector<std::string>{"One", "Changed"}));
    EXPECT_EQ(projectCaptionWords(), (std::vector<std::string>{"One", "Two"}));

    // Once the caption is gone: the fallback reads, writes are dropped.
    select(s.captions()[1]);
    s.removeSelected();
    // With the caption removed, reads fall back, and write reports failure by returning false
    // without adding anything.
    EXPECT_EQ(text.get(), "fallback");
    EXPECT_FALSE(text.write("Lost"));
    EXPECT_EQ(words(s.captions()), (std::vector<std::string>{"One"}));
}

// The footer shows one message. A broken rule wins over an error, an error wins over a status, and
// a fixed hint about Apply and Done shows when there is none.
TEST_F(CaptionEditorStateTest, TheFooterPutsABrokenRuleBeforeAnErrorBeforeTheStatus) {
    struct Case {
        const char* what;
        bool broken;
        std::optional<QString> error;
        std::optional<QString> status;
        CaptionEditorState::FooterMessage expected;
    };
    using Kind = CaptionEditorState::FooterMessage::Kind;
    const QString rule = QStringLiteral("Caption 1 needs text.");
    const QString error = QStringLiteral("The disk is full.");
    const QString status = QStringLiteral("Imported 2 captions");
    const std::vector<Case> cases = {
        {"everything", true, error, status, {Kind::problem, rule}},
        {"error and status", false, error, status, {Kind::error, error}},
        {"status", false, std::nullopt, status, {Kind::status, status}},
        {"nothing",
         false,
         std::nullopt,
         std::nullopt,
         {Kind::status, QStringLiteral("Changes are saved when you choose Apply or Done.")}},
    };
    for (const Case& c : cases) {
        // Text of only spaces breaks the text rule as "Caption 1 needs text."
        open({10}, {caption(c.broken ? "   " : "Words", 1, 1)});
        CaptionEditorState& s = makeState();
        model->status().errorMessage.set(c.error);
        model->status().statusMessage.set(c.status);
        EXPECT_EQ(s.footerMessage(), c.expected) << c.what;
    }
}

// Reading the table: a broken rule disables done, apply, generate, import and export. Transcribing
// disables done, cancel, apply, export, remove and split view. Loading media or missing
// recognition disables only generate, and an empty list disables only export and remove.
TEST_F(CaptionEditorStateTest, ControlsFollowTheRulesTheJobLoadingAndRecognition) {
    struct Case {
        const char* what;
        bool broken, transcribing, loading, recognition, empty;
        CaptionEditorState::Controls expected;
    };
    // Controls: done, cancel, apply, generate, import, export, remove, split view.
    // clang-format off
    const std::vector<Case> cases = {
        {"all well",       false, false, false, true,  false, {true,  true,  true,  true,  true,  true,  true,  true}},
        {"a broken rule",  true,  false, false, true,  false, {false, true,  false, false, false, false, true,  true}},
        {"transcribing",   false, true,  false, true,  false, {false, false, false, true,  true,  false, false, false}},
        {"loading media",  false, false, true,  true,  false, {true,  true,  true,  false, true,  true,  true,  true}},
        {"no recognition", false, false, false, false, false, {true,  true,  true,  false, true,  true,  true,  true}},
        {"no captions",    false, false, false, true,  true,  {true,  true,  true,  true,  true,  false, false, true}},
    };
    // clang-format on
    for (const Case& c : cases) {
        std::vector<TextOverlay> captions;
        // A zero duration is what breaks the rule in the broken case.
        if (!c.empty) captions.push_back(caption("Words", 1, c.broken ? 0 : 1));
        open({10}, captions);
        CaptionEditorState& s = makeState();
        s.supportsRecognition.set(c.recognition);
        model->captions().isTranscribing.set(c.transcribing);
        // Declared inside the loop, so whatever beginLoading returned is destroyed at the end of
        // each case.
        editor::LoadingScope loading;
        if (c.loading) loading = model->status().beginLoading();
        EXPECT_EQ(s.controls(), c.expected) << c.what;
        // Transcribing is cleared before the next case opens its project and builds a new state.
        model->captions().isTranscribing.set(false);
    }
}

// The copy moves Second to 0.5 s and clears the language. After apply, the project is read back in
// start order (Second, then First), the selection follows the identity, and exactly one undo step
// is added.
TEST_F(CaptionEditorStateTest, ApplyCommitsOnceAndReadsTheProjectBackKeepingTheSelection) {
    open({10}, {caption("First", 1, 1), title("Title"), caption("Second", 3, 1)});
    CaptionEditorState& s = makeState();
    select(s.captions()[1]);
    const Uuid second = s.captions()[1].id;
    s.captions.edit([](std::vector<TextOverlay>& list) { list[1].start = 0.5; });
    s.language.set("");
    // The undo count is taken before apply, so the check can show a single step rather than one
    // per change.
    const std::size_t undoSteps = model->document().history().undoProjects().size();
    EXPECT_TRUE(s.apply());
    EXPECT_EQ(words(s.captions()), (std::vector<std::string>{"Second", "First"}))
        << "read back in start order";
    EXPECT_EQ(s.selectedID(), second);
    EXPECT_EQ(model->document().project().captionLanguageIdentifier, "");
    EXPECT_EQ(model->document().history().undoProjects().size(), undoSteps + 1);

    // Refused while a caption job runs: nothing of the copy changes.
    model->captions().isTranscribing.set(true);
    // Edited while the job runs, so a refused apply can be seen to keep the unsaved text in the
    // copy and out of the project.
    s.captions.edit([](std::vector<TextOverlay>& list) { list[0].text = "Unsaved"; });
    EXPECT_FALSE(s.apply());
    EXPECT_EQ(s.captions()[0].text, "Unsaved");
    EXPECT_EQ(projectCaptionWords(), (std::vector<std::string>{"First", "Second"}));
}

// While transcribing, project changes do not reach the copy. When the job ends, the copy is read
// back in start order, and the selection moves to the earliest caption because the old identity no
// longer exists.
TEST_F(CaptionEditorStateTest, TheEndOfACaptionJobReadsTheCaptionsBack) {
    open({10}, {caption("Old", 1, 1)});
    CaptionEditorState& s = makeState();
    model->captions().isTranscribing.set(true);
    editableDocument(*model).project.edit([](FramblyProject& project) {
        project.texts = {caption("New two", 4, 1), caption("New one", 2, 1)};
    });
    EXPECT_EQ(words(s.captions()), (std::vector<std::string>{"Old"})) << "not while it runs";
    model->captions().isTranscribing.set(false);
    EXPECT_EQ(words(s.captions()), (std::vector<std::string>{"New one", "New two"}));
    EXPECT_EQ(s.selected()->text, "New one") << "the old selection is gone";
}

TEST_F(CaptionEditorStateTest, TheLanguagePickerKeepsAStoredLanguageTheRecogniserDoesNotOffer) {
    // The fake recogniser offers two locales; only their codes are relied on here.
    environment.speech->locales = {{"en-US", {}}, {"de-DE", {true, false}}};
    struct Case {
        std::string stored;
        bool extra;
    };
    // An empty stored code is covered by the system entry and "en-US" is offered, so only "xx-YY"
    // adds an extra entry, labelled with its own code.
    for (const Case& c : {Case{"", false}, Case{"en-US", false}, Case{"xx-YY", true}}) {
        open({10}, {}, c.stored);
        CaptionEditorState& s = makeState();
        const auto entries = s.languageEntries();
        // The size is the system entry, one entry per offered language, plus the extra entry when
        // there is one.
        ASSERT_EQ(entries.size(), 1 + s.languages.size() + (c.extra ? 1 : 0)) << c.stored;
        EXPECT_EQ(entries.front(),
                  (CaptionEditorState::LanguageEntry{"", QStringLiteral("System language")}));
        if (c.extra) {
            EXPECT_EQ(entries.back(),
                      (CaptionEditorState::LanguageEntry{c.stored, QString::fromStdString(c.stored)}));
        }
    }
    // Recognition is asked about when shown and on every change.
    open({10}, {}, "en-US");
    CaptionEditorState& s = makeState();
    // Recognition is not asked about until the editor is shown, so it reads false at first.
    EXPECT_FALSE(s.supportsRecognition());
    s.shown();
    EXPECT_TRUE(s.supportsRecognition());
    s.language.set("de-DE");
    EXPECT_FALSE(s.supportsRecognition()) << "not on this computer";
    // A code the recogniser does not list also reports no recognition.
    s.language.set("xx-YY");
    EXPECT_FALSE(s.supportsRecognition());
}

} // namespace
} // namespace norvo::ui
