// The transition control: its menu of kinds, what a choice reports, its help
// and accessible value, its ring and its round hit shape.

#include "ui/timeline/TimelineTransitionControl.h"
#include "editor/TestScenes.h"
#include "support/ui/PixelProbes.h"
#include "ui/MonitorWindow.h"
#include "ui/widgets/SystemColors.h"

#include <QMenu>

#include <gtest/gtest.h>

namespace norvo::ui::test {
namespace {

// Each test gets a fresh window holding one 32 × 32 control at (100, 100); every kind the control
// reports through its select callback is appended to chosenKinds in order.
class TransitionControlTest : public ::testing::Test {
protected:
    TransitionControlTest() {
        // The pointer that place returns is kept, so the tests drive the same control the window
        // shows.
        control = window.place(new TimelineTransitionControl, QRect(100, 100, 32, 32));
    }

    // Each call resets the select callback, so chosenKinds grows over every showScene in a test.
    // The default path has two dots, so the help must read "clip.final": only ".mov" is dropped.
    void showScene(TransitionKind kind, const std::string& path = "/media/clip.final.mov") {
        scene.path = path;
        scene.transition = kind;
        control->setInputs({scene});
        control->setOnSelect([this](TransitionKind chosen) { chosenKinds.push_back(chosen); });
    }

    // The menu's entries, and which of them carries the check mark.
    std::vector<std::pair<QString, bool>> entries() const {
        // Emitting aboutToShow lets the control fill in or refresh its actions before they are
        // read. The check is taken to be any non-null icon on an action.
        emit control->menu()->aboutToShow();
        std::vector<std::pair<QString, bool>> shown;
        for (const QAction* action : control->menu()->actions())
            shown.emplace_back(action->text(), !action->icon().isNull());
        return shown;
    }

    MonitorWindow window;
    TimelineTransitionControl* control = nullptr;
    Scene scene = editor::test::video(4);
    std::vector<TransitionKind> chosenKinds;
};

// For every kind, the menu must list the same seven names in the same order and check just one
// entry. The help text and the accessible description follow the current kind, while the
// accessible name never changes.
TEST_F(TransitionControlTest, OffersTheSevenKindsInOrderWithTheCurrentOneChecked) {
    const QString names[] = {
        QStringLiteral("Cut"),       QStringLiteral("Dissolve"),   QStringLiteral("Fade through background"),
        QStringLiteral("Push left"), QStringLiteral("Push right"), QStringLiteral("Slide up"),
        QStringLiteral("Wipe")};
    // The order of allCases must match names[], because one index both picks the kind shown and
    // names the entry expected to carry the check.
    const auto kinds = allCases<TransitionKind>();
    for (std::size_t current = 0; current < kinds.size(); ++current) {
        showScene(kinds[current]);
        const auto shown = entries();
        // An ASSERT stops the test here if the count is wrong, so the loop below never reads past
        // the seven names.
        ASSERT_EQ(shown.size(), 7u);
        for (std::size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].first, names[i]);
            EXPECT_EQ(shown[i].second, i == current) << names[i].toStdString();
        }
        EXPECT_EQ(control->toolTip(), QStringLiteral("Transition into clip.final: ") + names[current]);
        EXPECT_EQ(control->accessibleDescription(), names[current]);
        EXPECT_EQ(control->accessibleName(), QStringLiteral("Transition into scene"));
    }
}

TEST_F(TransitionControlTest, EachChoiceReportsItsKindOnceEvenTheCurrentOne) {
    showScene(TransitionKind::wipe);
    // The comma operator runs entries() first, so the actions exist before the list is copied.
    const QList<QAction*> actions = (entries(), control->menu()->actions());
    // Choosing the kind that is already current still reports it exactly once, so the list holds
    // one wipe.
    actions[6]->trigger(); // Wipe, the current kind
    EXPECT_EQ(chosenKinds, std::vector<TransitionKind>{TransitionKind::wipe});
    // Index 2 is "Fade through background", which must arrive as TransitionKind::fadeBlack and be
    // appended after the wipe.
    actions[2]->trigger();
    EXPECT_EQ(chosenKinds, (std::vector<TransitionKind>{TransitionKind::wipe, TransitionKind::fadeBlack}));
    // The control changes nothing itself: the check follows the scene only.
    EXPECT_TRUE(entries()[6].second);
}

TEST_F(TransitionControlTest, HelpNamesTheFileWithoutItsLastExtension) {
    showScene(TransitionKind::dissolve, "/media/beach.mov");
    EXPECT_EQ(control->toolTip(), QStringLiteral("Transition into beach: Dissolve"));
    // With no dot in the file name, the whole name is kept, spaces included.
    showScene(TransitionKind::fadeBlack, "/media/no extension");
    EXPECT_EQ(control->toolTip(), QStringLiteral("Transition into no extension: Fade through background"));
}

// Along the middle row from the left edge: a 1-pixel ring for a cut, 2
// pixels for every other kind, then the disc; the icon changes too.
TEST_F(TransitionControlTest, ACutHasAThinRingAndItsOwnIcon) {
    // Pixels count as accent when they lie within a tolerance of 40 of this colour.
    const QColor accent = accentColor(control->palette());
    showScene(TransitionKind::cut);
    const QImage cut = testing::grabPicture(control);
    showScene(TransitionKind::wipe);
    const QImage wipe = testing::grabPicture(control);
    for (const QImage* picture : {&cut, &wipe}) {
        // Row 15 crosses the middle of the 32-pixel picture. For a cut only x = 0 is accent; for a
        // wipe x = 0 and 1 are, and x = 2 and 3 never are.
        const int ring = picture == &cut ? 1 : 2;
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(testing::isNear(testing::pixelAt(*picture, {x, 15}), accent, 40), x < ring)
                << "ring " << ring << " x " << x;
    }
    // The central 16 × 16 square holds the icon, and it must differ between a cut and a wipe.
    EXPECT_NE(cut.copy(8, 8, 16, 16), wipe.copy(8, 8, 16, 16));
}

TEST_F(TransitionControlTest, OnlyTheDiscTakesPresses) {
    QWidget* top = window.window();
    // Points are mapped from the control to the top-level window, so childAt finds whichever
    // widget would really get the press.
    const auto under = [&](QPoint at) { return top->childAt(control->mapTo(top, at)); };
    // The centre and the middles of the top and left edges lie on the round shape. The corners (1,
    // 1) and (30, 30) lie outside it and fall through to the widget beneath.
    EXPECT_EQ(under({16, 16}), control);
    EXPECT_EQ(under({16, 1}), control);
    EXPECT_EQ(under({1, 16}), control);
    EXPECT_EQ(under({1, 1}), window.beneath());
    EXPECT_EQ(under({30, 30}), window.beneath());
}

} // namespace
} // namespace norvo::ui::test
