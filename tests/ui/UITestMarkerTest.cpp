// The marker automated UI tests wait for.

#include "support/ui/Mouse.h"
#include "ui/ContentViewFixture.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>

namespace norvo::ui::test {
namespace {

// Starts the content view with the "--ui-testing" argument; the first test asserts that this makes
// the model report UI testing.
class UITestMarker : public ContentViewTest {
protected:
    UITestMarker() : ContentViewTest({QStringLiteral("--ui-testing")}) {}

    // Looks the label up by object name on every call, so a null result means no such QLabel
    // exists among the view's children at all, not just that one is hidden.
    QLabel* marker() const { return view->findChild<QLabel*>(QStringLiteral("ui-test-state")); }
};

// Remembers which widget receives each mouse press.
class PressWatcher final : public QObject {
public:
    // An application-wide event filter sees each event before the object it was sent to, and the
    // destructor removes it, so watching ends with the test.
    PressWatcher() { qApp->installEventFilter(this); }
    ~PressWatcher() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType())
            receivers.push_back(watched);
        // Returning false lets each press go on to its widget, so the watcher never changes who
        // handles it.
        return false;
    }
    std::vector<QObject*> receivers;
};

TEST_F(UITestMarker, ExistsOnlyWhileUITestingAndReady) {
    ASSERT_TRUE(model->isUITesting());
    EXPECT_EQ(marker(), nullptr);
    model->status().uiTestingReady.set(true);
    ASSERT_NE(marker(), nullptr);
    EXPECT_EQ(marker()->text(), QStringLiteral("ready"));
    // The marker is a one-point label in the window's top-left corner.
    EXPECT_EQ(marker()->geometry(), QRect(0, 0, 1, 1));
    model->status().uiTestingReady.set(false);
    EXPECT_EQ(marker(), nullptr);
}

TEST_F(UITestMarker, ClicksPassThroughIt) {
    model->status().uiTestingReady.set(true);
    ASSERT_NE(marker(), nullptr);
    PressWatcher watcher;
    // The click lands on the marker's point; the first widget to get the press must be the action
    // bar beneath it, so the marker lets presses through.
    testing::clickMouse(view.get(), {0, 0});
    ASSERT_FALSE(watcher.receivers.empty());
    EXPECT_EQ(watcher.receivers.front(), view->actionBar());
}

// Built without the fixture and so without "--ui-testing": marking the model ready must still add
// no label.
TEST(UITestMarkerOutsideUITests, NeverShowsWhenTheProcessIsNotUnderUITests) {
    testing::ensureWidgetApplication();
    editor::testing::TestEnvironment environment;
    auto model = environment.makeModel();
    ContentView view(*model);
    model->status().uiTestingReady.set(true);
    EXPECT_EQ(view.findChild<QLabel*>(QStringLiteral("ui-test-state")), nullptr);
}

} // namespace
} // namespace norvo::ui::test
