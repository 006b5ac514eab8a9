/*
 * Checks how the font panel controller turns a stored font name, size and weight into a QFont and
 * a label, and how a pick from the panel comes back into a text block. The first tests call the
 * static FontPanelController::font and displayName directly. The FontPanelBridge fixture opens a
 * project, selects a block, calls TextStyles::showFontPanel and then drives the fake panel's pick,
 * checking the stored name, size, weight, undo steps and dirty flag. Order matters: a pick only
 * reaches a block once showFontPanel has run for it.
 */
#include "TextBlockFixture.h"
#include "support/NonFiniteNumbers.h"

#include "editor/EditableDocument.h"
#include "editor/commands/edits/TextStyles.h"
#include "editor/model/FontPanelController.h"
#include "engine/text/FontResolver.h"

#include <QFontDatabase>

namespace norvo::editor {
namespace {

using test::textBlock;

using norvo::testing::nan;

// A font as the font panel hands it over: a face of an installed family.
QFont picked(const QString& family, const QString& style, int points) {
    // Looks the face up by family and style name, so the pick carries a real style name as an
    // installed face has it, not just a weight.
    return QFontDatabase::font(family, style, points);
}

TEST(FontPanelFonts, SystemFollowsTheWeightSteps) {
    // Font lookups go through Qt's font database, which needs a GUI application to exist first.
    norvo::testing::ensureGuiApplication();
    struct Case {
        double weight;
        QFont::Weight face;
        const char* label;
    };
    // Steps traced by the cases: below 0.15 is Regular, 0.15 up to 0.299 is Medium, 0.35 is Bold,
    // 0.5 and above (3 included) is Heavy on an ExtraBold face, and NaN falls back to Regular.
    const Case cases[] = {
        {0, QFont::Normal, "System Regular"},   {0.149, QFont::Normal, "System Regular"},
        {0.15, QFont::Medium, "System Medium"}, {0.299, QFont::Medium, "System Medium"},
        {0.35, QFont::Bold, "System Bold"},     {0.5, QFont::ExtraBold, "System Heavy"},
        {3, QFont::ExtraBold, "System Heavy"},  {nan, QFont::Normal, "System Regular"},
    };
    for (const Case& c : cases) {
        const QFont font = FontPanelController::font(QStringLiteral("System"), 40, c.weight);
        // The System name always resolves to the Inter family, whatever the weight.
        EXPECT_EQ(font.family(), "Inter") << c.weight;
        EXPECT_EQ(font.weight(), c.face) << c.weight;
        EXPECT_EQ(FontPanelController::displayName(QStringLiteral("System"), 40, c.weight), c.label)
            << c.weight;
    }
}

TEST(FontPanelFonts, SizesBelowEightAreRaisedAndLargeOnesKept) {
    // Each pair is the size asked for and the points expected: 3, NaN and -4 all become 8, while
    // 900 and 37.5 stay as given, unrounded; the rule is the same for System and a named face.
    const std::pair<double, double> cases[] = {{3, 8}, {8, 8}, {900, 900}, {nan, 8}, {-4, 8}, {37.5, 37.5}};
    for (const auto& [size, points] : cases) {
        EXPECT_EQ(FontPanelController::font(QStringLiteral("System"), size, 0.4).pointSizeF(), points)
            << size;
        EXPECT_EQ(FontPanelController::font(QStringLiteral("DejaVuSans"), size, 0).pointSizeF(), points)
            << size;
    }
}

TEST(FontPanelFonts, OtherNamesShowTheFullNameOfTheirFace) {
    norvo::testing::ensureGuiApplication();
    // A hyphenated name is split into family and style and shown as the face's full name; an
    // unknown name falls back to the label of Inter Regular.
    const std::pair<const char*, const char*> cases[] = {
        {"DejaVuSerif-Bold", "DejaVu Serif Bold"},
        {"Inter-MediumItalic", "Inter Medium Italic"},
        {"DejaVuSansCondensed-Bold", "DejaVu Sans Condensed Bold"},
        {"DejaVu Sans", "DejaVu Sans"}, // a family name stands for its regular face
        {"No Such Font", "Inter Regular"},
    };
    // The weight 0.9 shows in no label here, since only System is labelled by its weight.
    for (const auto& [name, label] : cases)
        EXPECT_EQ(FontPanelController::displayName(QString::fromLatin1(name), 30, 0.9), label) << name;
}

class FontPanelBridge : public test::TextBlockTest {
protected:
    // The fake panel records each font it was shown and holds the handler a pick is sent to.
    testing::FakeFontPanel& panel() { return *environment.fontPanel; }
};

TEST_F(FontPanelBridge, OpensOnTheSelectedBlocksFont) {
    TextOverlay block = textBlock(0, 2);
    block.weight = 0.35;
    block.fontSize = 50;
    open({10}, {block});
    // With no block selected the panel is not shown at all.
    TextStyles(*model).showFontPanel(); // nothing selected
    EXPECT_TRUE(panel().shown.empty());

    model->selection().selectText(block.id);
    TextStyles(*model).showFontPanel();
    ASSERT_EQ(panel().shown.size(), 1u);
    EXPECT_EQ(panel().shown[0].family(), "Inter");
    // Weight 0.35 lands on Bold, the same step the System cases use.
    EXPECT_EQ(panel().shown[0].weight(), QFont::Bold);
    EXPECT_EQ(panel().shown[0].pointSizeF(), 50);
    // Showing the font is no pick.
    EXPECT_EQ(undoSteps(), 0u);
}

TEST_F(FontPanelBridge, APickStoresTheFacesPostScriptNameAClampedSizeAndNoWeight) {
    struct Case {
        const char* family;
        const char* style;
        int points;
        double size;
    };
    // points is what the panel hands over, size what the block must store: 600 is cut to 400 and 4
    // is raised to 8, so the stored size lies between 8 and 400.
    const Case cases[] = {
        {"DejaVu Sans", "Bold Oblique", 600, 400}, {"Inter", "Semi Bold", 4, 8},
        {"DejaVu Serif", "Book", 72, 72},          {"DejaVu Sans", "Condensed Bold", 30, 30},
        {"Inter", "Extra Bold Italic", 400, 400},
    };
    for (const Case& c : cases) {
        TextOverlay block = textBlock(0, 2);
        block.weight = 0.6;
        open({10}, {block});
        model->selection().selectText(block.id);
        TextStyles(*model).showFontPanel();
        panel().pick(picked(c.family, c.style, c.points));

        const TextOverlay& changed = text(0);
        EXPECT_EQ(changed.fontSize, c.size) << c.family << " " << c.style;
        // The weight goes back to 0 because the stored face name already carries its weight.
        EXPECT_EQ(changed.weight, 0);
        // The stored name finds the picked face again.
        const QFont resolved = engine::resolveFont(QString::fromStdString(changed.fontName), 0, 20);
        EXPECT_EQ(resolved.family(), c.family) << changed.fontName;
        EXPECT_EQ(resolved.styleName(), c.style) << changed.fontName;
        // The label is not the fallback, so displayName also knows the stored name.
        EXPECT_NE(FontPanelController::displayName(QString::fromStdString(changed.fontName), 20, 0),
                  "Inter Regular");
    }
}

TEST_F(FontPanelBridge, EachPickIsOneUndoStepWithoutAPreviewBuild) {
    open({10}, {textBlock(0, 2)});
    // Snapshots before and after the first pick let each undo be checked against exactly one pick.
    const FramblyProject before = project();
    model->selection().selectText(text(0).id);
    TextStyles(*model).showFontPanel();
    panel().pick(picked("DejaVu Serif", "Bold", 40));
    const FramblyProject afterFirst = project();
    panel().pick(picked("DejaVu Serif", "Italic", 40));
    EXPECT_EQ(text(0).fontName, "DejaVuSerif-Italic");
    EXPECT_EQ(undoSteps(), 2u);
    // A font pick builds no preview task.
    EXPECT_FALSE(model->preview().previewTask());

    model->undo();
    EXPECT_EQ(project(), afterFirst);
    model->undo();
    EXPECT_EQ(project(), before);
}

TEST_F(FontPanelBridge, PicksGoToTheBlockThePanelWasOpenedFor) {
    open({10}, {textBlock(0, 2, "A"), textBlock(2, 2, "B")});
    const TextOverlay b = text(1);
    model->selection().selectText(text(0).id);
    TextStyles(*model).showFontPanel();
    // Moving the selection to B after opening must not retarget the panel: it stays bound to A.
    model->selection().selectText(b.id);

    panel().pick(picked("DejaVu Sans", "Bold", 30));
    EXPECT_EQ(text(0).fontName, "DejaVuSans-Bold");
    EXPECT_EQ(text(1), b);

    // Opened again for B, the panel now acts on B.
    TextStyles(*model).showFontPanel();
    panel().pick(picked("DejaVu Serif", "Bold", 30));
    EXPECT_EQ(text(0).fontName, "DejaVuSans-Bold");
    EXPECT_EQ(text(1).fontName, "DejaVuSerif-Bold");
}

TEST_F(FontPanelBridge, PicksForADeletedBlockDoNothing) {
    open({10}, {textBlock(0, 2), textBlock(3, 2)});
    model->selection().selectText(text(0).id);
    TextStyles(*model).showFontPanel();
    // The block the panel was opened for is erased directly and committed, so the later pick finds
    // no block.
    editableDocument(*model).project.edit(
        [](FramblyProject& project) { project.texts.erase(project.texts.begin()); });
    model->commit(false);
    const FramblyProject before = project();
    const std::size_t steps = undoSteps();
    editableDocument(*model).isDirty.set(false);

    panel().pick(picked("DejaVu Sans", "Bold", 30));
    EXPECT_EQ(project(), before);
    EXPECT_EQ(undoSteps(), steps);
    EXPECT_FALSE(model->document().isDirty());
}

TEST_F(FontPanelBridge, PicksStopReachingAModelThatIsGone) {
    open({10}, {textBlock(0, 2)});
    model->selection().selectText(text(0).id);
    TextStyles(*model).showFontPanel();
    EXPECT_TRUE(panel().hasPickHandler());
    // Destroying the model must clear the panel's pick handler; the pick after it must then reach
    // nothing and not crash.
    model.reset();
    EXPECT_FALSE(panel().hasPickHandler());
    panel().pick(picked("DejaVu Sans", "Bold", 30));
}

} // namespace
} // namespace norvo::editor
