/*
 * Tests saving, deleting and applying named text styles through TextStyles. Saving asks for a name
 * through the environment's alert stub, which answers from a queue of button and text pairs. It
 * then keeps a copy of the selected block in the settings list and writes the whole list as bytes
 * under UserSettings::textStylesKey. The SavedTextStyles fixture reads both the list in memory and
 * the decoded stored bytes, so each test can check that they agree. Applying a style edits the
 * project instead, as one undo step, and leaves the stored list alone.
 */
#include "TextBlockFixture.h"

#include "editor/EditableDocument.h"
#include "editor/commands/edits/TextStyles.h"
#include "engine/text/TextRenderer.h"

#include <limits>

namespace norvo::editor {
namespace {

using test::textBlock;

class SavedTextStyles : public test::TextBlockTest {
protected:
    // Saves the selected block's look under a name typed into the alert.
    void saveAs(const QString& typed, int button = 0) {
        // The answer must be queued before the command asks. Button 0 is "Save" and 1 is "Cancel",
        // in the order of the request's buttons.
        environment.alerts->answers.push_back({button, typed});
        TextStyles(*model).saveCurrentTextStyle();
    }
    const std::vector<SavedTextStyle>& styles() const { return model->settings().savedTextStyles(); }
    std::optional<QByteArray> stored() const {
        // Raw stored bytes, or nullopt when the key was never written.
        return environment.settings->bytes(QString::fromLatin1(UserSettings::textStylesKey));
    }
    std::vector<SavedTextStyle> storedStyles() const {
        const std::optional<QByteArray> bytes = stored();
        // Missing bytes and bytes that fail to decode both read as an empty list here.
        return bytes ? decodeSavedTextStyles(*bytes).value_or(std::vector<SavedTextStyle>{})
                     : std::vector<SavedTextStyle>{};
    }
    // Wraps a look in a style with a fresh id.
    SavedTextStyle style(TextOverlay look, std::string name = "Look") const {
        return {Uuid::random(), std::move(name), std::move(look)};
    }
};

TEST_F(SavedTextStyles, SavingAsksForANameAndKeepsTheTrimmedNameWithACopyOfTheBlock) {
    TextOverlay block = textBlock(1, 2);
    block.fontSize = 90;
    block.color = {1, 0.5, 0, 1};
    open({10}, {block});
    model->selection().selectText(block.id);

    // The leading spaces and tab and the trailing space and newline are expected to be trimmed
    // off.
    saveAs(QStringLiteral("  \tTitle look \n"));
    ASSERT_EQ(environment.alerts->requests.size(), 1u);
    const AlertRequest& request = environment.alerts->requests[0];
    EXPECT_EQ(request.message, "Save Text Style");
    EXPECT_EQ(request.informativeText, "Name this reusable style.");
    EXPECT_EQ(request.textField, QStringLiteral("My Style"));
    EXPECT_EQ(request.buttons, (QStringList{"Save", "Cancel"}));

    ASSERT_EQ(styles().size(), 1u);
    EXPECT_EQ(styles()[0].name, "Title look");
    // The copy equals the block in every field, its id and timing included.
    EXPECT_EQ(styles()[0].template_, block);
    EXPECT_EQ(storedStyles(), styles());
    // A style is no edit of the project.
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_FALSE(model->document().isDirty());
}

TEST_F(SavedTextStyles, BlankNamesCancelAndNoSelectionKeepNothing) {
    open({10}, {textBlock(1, 2)});
    TextStyles(*model).saveCurrentTextStyle(); // nothing selected: no question
    EXPECT_TRUE(environment.alerts->requests.empty());

    model->selection().selectText(text(0).id);
    // An answer of only whitespace, an empty string and the Cancel button each ask once but keep
    // nothing, and nothing is written.
    saveAs(QStringLiteral(" \n\t "));
    saveAs(QString());
    saveAs(QStringLiteral("Kept?"), 1);
    EXPECT_EQ(environment.alerts->requests.size(), 3u);
    EXPECT_TRUE(styles().empty());
    EXPECT_FALSE(stored());
}

TEST_F(SavedTextStyles, StylesMayShareANameAndDeletingOneLeavesTheOther) {
    open({10}, {textBlock(1, 2)});
    model->selection().selectText(text(0).id);
    // Two saves under the same name make two entries, told apart by their ids.
    saveAs(QStringLiteral("Same"));
    saveAs(QStringLiteral("Same"));
    ASSERT_EQ(styles().size(), 2u);
    const SavedTextStyle second = styles()[1];

    // Removing the first entry leaves the second one whole, so removal does not match by name
    // alone.
    TextStyles(*model).removeSavedTextStyle(styles()[0]);
    ASSERT_EQ(styles().size(), 1u);
    EXPECT_EQ(styles()[0], second);
    EXPECT_EQ(storedStyles(), styles());
}

TEST_F(SavedTextStyles, DeletingAStyleNoLongerListedWritesTheListAgain) {
    open({10}, {textBlock(1, 2)});
    EXPECT_FALSE(stored());
    // The style was never saved, yet the empty list is still written out as [].
    TextStyles(*model).removeSavedTextStyle(style(textBlock(0, 1)));
    EXPECT_EQ(stored(), QByteArray("[]"));
}

TEST_F(SavedTextStyles, WrittenStylesReadBackEqual) {
    // Non-ASCII words, a newline, the caption flag, a link, a negative rotation and other
    // non-default fields exercise the encoding round trip.
    TextOverlay caption = textBlock(1.25, 2.5, "Zwei Wörter — „quoted“\nnext line");
    caption.isCaption = true;
    caption.linkedSceneID = Uuid::random();
    caption.rotation = -12.5;
    caption.tracking = 3.3;
    caption.alignment = TextAlignment::right;
    caption.animation = TextAnimation::rise;
    caption.background = {0.1, 0.2, 0.3, 0.4};
    open({10}, {textBlock(0, 1), caption});
    for (const TextOverlay& block : project().texts) {
        model->selection().selectText(block.id);
        saveAs(QString::fromStdString("Style of " + block.text));
    }
    ASSERT_EQ(styles().size(), 2u);
    EXPECT_EQ(storedStyles(), styles());
    EXPECT_EQ(storedStyles()[1].template_, caption);
}

TEST_F(SavedTextStyles, AListThatCannotBeWrittenLeavesTheStoredOne) {
    open({10}, {textBlock(1, 2)});
    model->selection().selectText(text(0).id);
    saveAs(QStringLiteral("Good"));
    const std::optional<QByteArray> before = stored();

    // A NaN corner radius makes a look that cannot be written. The list in memory still grows to
    // two, while the stored bytes stay those of the first save.
    editableDocument(*model).project.edit([](FramblyProject& project) {
        project.texts[0].cornerRadius = std::numeric_limits<double>::quiet_NaN();
    });
    saveAs(QStringLiteral("Not a number"));
    EXPECT_EQ(styles().size(), 2u);
    EXPECT_EQ(stored(), before);
}

TEST(SavedTextStylesStored, UndecodableStylesStayUntilASaveReplacesThem) {
    norvo::testing::ensureGuiApplication();
    testing::TestEnvironment environment;
    const QString key = QString::fromLatin1(UserSettings::textStylesKey);
    // The bytes are valid JSON but do not decode as styles. Loading gives an empty list and leaves
    // the bytes in place.
    const QByteArray undecodable = "[{\"id\": 1}]";
    environment.settings->setBytes(key, undecodable);
    const std::unique_ptr<AppModel> model = environment.makeModel();
    EXPECT_TRUE(model->settings().savedTextStyles().empty());

    FramblyProject project = AppModel::emptyProject();
    project.scenes = {test::video(10)};
    project.texts = {textBlock(1, 2)};
    editableDocument(*model).project.set(project);
    model->selection().selectText(project.texts[0].id);
    // Applying a style does not write the list, so the undecodable bytes stay.
    TextStyles(*model).applySavedTextStyle({Uuid::random(), "Look", textBlock(0, 1)});
    EXPECT_EQ(environment.settings->bytes(key), undecodable);

    environment.alerts->answers.push_back({0, QStringLiteral("Fresh")});
    TextStyles(*model).saveCurrentTextStyle();
    ASSERT_EQ(model->settings().savedTextStyles().size(), 1u);
    // Saving writes the list in memory, replacing the old bytes.
    EXPECT_EQ(decodeSavedTextStyles(*environment.settings->bytes(key)), model->settings().savedTextStyles());
}

TEST_F(SavedTextStyles, ApplyingKeepsWordsTimingAndLinkAndTakesThePlaceFittedOntoThisCanvas) {
    // Saved from a block low on a portrait canvas, in big type.
    TextOverlay look = textBlock(7, 1, "Template words");
    look.fontSize = 140;
    look.x = 0.1;
    look.y = 0.9;
    look.width = 0.7;
    look.color = {1, 0.8, 0, 1};
    look.linkedSceneID = Uuid::random(); // a scene of the project it was saved in
    const SavedTextStyle portraitStyle = style(look);

    FramblyProject landscape = AppModel::emptyProject();
    landscape.canvas = CanvasPreset::landscape;
    landscape.scenes = {test::video(5), test::video(5)};
    TextOverlay target = textBlock(2, 2, "Target words");
    target.linkedSceneID = landscape.scenes[0].id;
    landscape.texts = {target};
    openProject(landscape);
    model->selection().selectText(target.id);

    TextStyles(*model).applySavedTextStyle(portraitStyle);
    const TextOverlay& styled = text(0);
    // The identity, words, timing and link stay the target's, while the look, width and x come
    // from the style.
    EXPECT_EQ(styled.id, target.id);
    EXPECT_EQ(styled.text, "Target words");
    EXPECT_EQ(styled.start, 2);
    EXPECT_EQ(styled.duration, 2);
    EXPECT_EQ(styled.linkedSceneID, target.linkedSceneID);
    EXPECT_EQ(styled.fontSize, 140);
    EXPECT_EQ(styled.color, look.color);
    EXPECT_EQ(styled.width, 0.7);
    EXPECT_EQ(styled.x, 0.1);
    // 0.9 of 1080 leaves no room for the box: it sits on the bottom edge.
    const engine::TextPositionLimits limits =
        engine::TextRenderer::positionLimits(styled, QSizeF(1920, 1080));
    // A maxY below 0.9 shows that the saved y really had to be moved.
    EXPECT_LT(limits.maxY, 0.9);
    EXPECT_EQ(styled.y, limits.maxY);
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_FALSE(model->preview().previewTask());
    // Applying a style does not touch the stored list.
    EXPECT_FALSE(stored());
}

TEST_F(SavedTextStyles, TheCaptionFlagComesFromTheStyleAndAnUnlinkedTargetStaysUnlinked) {
    struct Case {
        bool styleIsCaption, targetIsCaption;
    };
    // The cases run in both directions, and the flag follows the style each time.
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        TextOverlay look = textBlock(0, 1);
        look.isCaption = c.styleIsCaption;
        look.linkedSceneID = Uuid::random();
        TextOverlay target = textBlock(8, 1);
        target.isCaption = c.targetIsCaption;
        open({10}, {target});
        model->selection().selectText(target.id);
        TextStyles(*model).applySavedTextStyle(style(look));
        EXPECT_EQ(text(0).isCaption, c.styleIsCaption);
        // The style's link is dropped, and the unlinked target stays unlinked.
        EXPECT_FALSE(text(0).linkedSceneID);
    }
}

TEST_F(SavedTextStyles, ApplyingWithoutASelectedBlockChangesNothing) {
    open({10}, {textBlock(1, 2)});
    const FramblyProject before = project();
    TextStyles(*model).applySavedTextStyle(style(textBlock(0, 1)));
    EXPECT_EQ(project(), before);
    EXPECT_FALSE(model->document().isDirty());
}

} // namespace
} // namespace norvo::editor
