// The layout pieces of the inspector panels: the start field's range over
// the timeline, the duration field as made, and the section header.

#include "ui/inspector/InspectorLayout.h"
#include "ControlWindow.h"
#include "InspectorFixture.h"
#include "editor/EditableDocument.h"
#include "ui/widgets/EditableNumberField.h"

#include <QLabel>
#include <QToolButton>

namespace norvo::ui::test {
namespace {

// The start field's range follows the timeline's length, from zero with no scenes to the scenes'
// total once some are added.
TEST_F(InspectorTest, TheStartFieldRunsFromZeroToTheTimelineDuration) {
    // Text blocks without a scene: the timeline is empty.
    FramblyProject empty = threeOfEach();
    // With no scenes and no overlays, only text blocks remain, and the timeline's duration is 0.
    empty.scenes.clear();
    empty.overlays.clear();
    open(empty);
    ControlWindow window;
    EditableSecondsField* start = window.place(
        InspectorLayout::startField(*model, bindings().elementBinding(1, editor::TextFields::start)));
    EXPECT_EQ(start->lower(), 0);
    EXPECT_EQ(start->upper(), 0);

    struct Entry {
        const char* typed;
        double stored;
    };
    // Types each entry, moves focus away to commit it, then checks the stored start.
    const auto typeEach = [&](const std::vector<Entry>& entries) {
        for (const Entry& entry : entries) {
            typeInto(start->textBox(), QString::fromLatin1(entry.typed));
            window.focusElsewhere();
            EXPECT_DOUBLE_EQ(project().texts[1].start, entry.stored) << entry.typed;
        }
    };
    // With a range of 0 to 0, every entry clamps to 0, including 5, -2 and 0.5.
    typeEach({{"5", 0}, {"-2", 0}, {"0.5", 0}, {"0", 0}});
    // Stepping up cannot leave the range either.
    start->stepUpButton()->click();
    EXPECT_DOUBLE_EQ(project().texts[1].start, 0);

    // Scenes of 3 and 4 seconds: the range follows the project.
    editableDocument(*model).project.edit([](FramblyProject& p) {
        p.scenes = {editor::test::video(3), editor::test::video(4)};
    });
    // Applies the edit so the field picks up the new timeline length.
    model->commit(true);
    // Two scenes of 3 and 4 seconds make a 7-second timeline.
    EXPECT_EQ(start->upper(), 7);
    // Now 5 and 6.25 are kept, 20 clamps to 7 and -1 to 0.
    typeEach({{"5", 5}, {"20", 7}, {"-1", 0}, {"6.25", 6.25}});
}

TEST_F(InspectorTest, TheDurationFieldIsMadeWithItsRangeAndWithoutFocus) {
    ControlWindow window;
    EditableSecondsField* duration = window.place(
        InspectorLayout::durationField(bindings().elementBinding(0, editor::TextFields::duration), 0.1, 10));
    EXPECT_EQ(duration->lower(), 0.1);
    EXPECT_EQ(duration->upper(), 10);
    EXPECT_FALSE(duration->textBox()->hasFocus());
    typeInto(duration->textBox(), "0");
    window.focusElsewhere();
    // Typing 0 stores the lower bound 0.1, as a single commit.
    EXPECT_DOUBLE_EQ(project().texts[0].duration, 0.1);
    EXPECT_EQ(undoSteps(), 1u);
}

TEST_F(InspectorTest, ASectionHeaderShowsItsIconBesideItsTitle) {
    ControlWindow window;
    QWidget* header = window.place(InspectorLayout::sectionHeader("Canvas", "rectangle.on.rectangle"));
    const auto* icon = header->findChild<QLabel*>("icon");
    const auto* title = header->findChild<QLabel*>("title");
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(title, nullptr);
    EXPECT_FALSE(icon->pixmap().isNull());
    // The icon's right edge lies left of the title's left edge, so the two sit side by side.
    EXPECT_LT(icon->geometry().right(), title->geometry().left());
    EXPECT_EQ(title->text(), "Canvas");
    EXPECT_TRUE(title->font().bold());
    EXPECT_EQ(header->accessibleName(), "Canvas");
}

} // namespace
} // namespace norvo::ui::test
