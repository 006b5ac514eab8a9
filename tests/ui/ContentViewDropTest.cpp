// Files dropped anywhere on the main window, and the outline shown while they
// hover.

#include "support/ui/Drops.h"
#include "support/ui/PixelProbes.h"
#include "ui/ContentViewFixture.h"

namespace norvo::ui::test {
namespace {

using ContentViewDrop = ContentViewTest;

// Local file URLs, which the drop hands on to the model's commands.
const QUrl clip = QUrl::fromLocalFile(QStringLiteral("/media/beach.mov"));
const QUrl photo = QUrl::fromLocalFile(QStringLiteral("/media/sunset.jpg"));
// Not a local file, so a drop leaves it out.
const QUrl web(QStringLiteral("http://example.com/video.mp4"));

TEST_F(ContentViewDrop, TwoLocalFilesReachTheModelInTheirOrderAndTheDropIsTaken) {
    testing::UrlDrag drag({photo, clip});
    // enter reports whether the view takes the drag; it must hold the view's drop-targeted status
    // for the whole hover.
    ASSERT_TRUE(drag.enter(view.get(), {600, 300}));
    EXPECT_TRUE(model->status().isDropTargeted());
    EXPECT_TRUE(drag.move({620, 310}));
    EXPECT_TRUE(drag.drop({620, 310}));
    EXPECT_FALSE(model->status().isDropTargeted());
    ASSERT_EQ(commands->drops.size(), 1u);
    // The drag's order is kept: photo before clip, although "beach" sorts ahead of "sunset".
    EXPECT_EQ(commands->drops[0], (std::vector<QUrl>{photo, clip}));
}

TEST_F(ContentViewDrop, OnlyLocalFilesArePassedOnAndADropWithoutThemIsRefused) {
    struct Case {
        const char* what;
        QList<QUrl> urls;
        bool exporting;
        bool taken;
        std::vector<QUrl> passed;
    };
    const std::vector<Case> cases = {
        {"web addresses only", {web, QUrl(QStringLiteral("https://example.com/a.png"))}, false, false, {}},
        {"no URL at all", {}, false, false, {}},
        {"a file on another host", {QUrl(QStringLiteral("file://server/share/clip.mov"))}, false, false, {}},
        {"a web address among files", {clip, web, photo}, false, true, {clip, photo}},
        {"local files while an export runs", {clip, photo}, true, false, {}},
    };
    for (const Case& c : cases) {
        // The fixture and its recorder are shared by every case, so old drops would break the
        // empty check below.
        commands->drops.clear();
        // Set on every case so the export flag from a previous case cannot carry over; only the
        // last case sets it.
        model->exportState().isExporting.set(c.exporting);
        testing::UrlDrag drag(c.urls);
        // Not asserted, since the refused cases differ in where they are refused; the table checks
        // only the drop result and the status.
        drag.enter(view.get(), {600, 300});
        EXPECT_EQ(drag.drop({600, 300}), c.taken) << c.what;
        // The targeted status is cleared after every drop, whether it was taken or refused.
        EXPECT_FALSE(model->status().isDropTargeted()) << c.what;
        if (c.passed.empty()) {
            EXPECT_TRUE(commands->drops.empty()) << c.what;
        } else {
            ASSERT_EQ(commands->drops.size(), 1u) << c.what;
            EXPECT_EQ(commands->drops[0], c.passed) << c.what;
        }
    }
}

TEST_F(ContentViewDrop, DataWithoutFilesIsNotTakenAtAll) {
    auto text = std::make_unique<QMimeData>();
    text->setText(QStringLiteral("/media/beach.mov"));
    testing::UrlDrag drag(std::move(text));
    // Text that looks like a path is not a file URL, so the view refuses the drag at enter and
    // never marks itself targeted.
    EXPECT_FALSE(drag.enter(view.get(), {600, 300}));
    EXPECT_FALSE(model->status().isDropTargeted());
}

// A point on the outline's stroke (inset 8, 3 wide) halfway down the left
// edge, and one well inside it.
QColor onOutline(QWidget* view) {
    // With an inset of 8 and a stroke 3 wide, the stroke covers x 8 to 10, so x 9 is on it; at 800
    // high, y is 400.
    return testing::pixelAt(testing::grabPicture(view), {9, view->height() / 2});
}

TEST_F(ContentViewDrop, OutlineShowsOnlyWhileFilesHover) {
    const QColor accent = view->palette().color(QPalette::Highlight);
    // Compared against the palette's Highlight colour, so the check follows the active style
    // instead of one fixed colour.
    const auto showsOutline = [&] { return testing::isNear(onOutline(view.get()), accent); };
    ASSERT_FALSE(showsOutline());

    testing::UrlDrag leaving({clip});
    leaving.enter(view.get(), {600, 300});
    EXPECT_TRUE(showsOutline());
    const QImage hovering = testing::grabPicture(view.get());
    // x 4 lies left of the inset, outside the stroke.
    EXPECT_FALSE(testing::isNear(testing::pixelAt(hovering, {4, view->height() / 2}), accent))
        << "outside the inset";
    // x 14 lies right of the stroke's last column, 10.
    EXPECT_FALSE(testing::isNear(testing::pixelAt(hovering, {14, view->height() / 2}), accent))
        << "inside the stroke";
    // Leaving without a drop must clear the outline as well.
    leaving.leave();
    EXPECT_FALSE(showsOutline());

    // While an export runs the outline still follows the hover; the drop is
    // refused.
    model->exportState().isExporting.set(true);
    testing::UrlDrag dropped({clip});
    dropped.enter(view.get(), {600, 300});
    EXPECT_TRUE(showsOutline());
    EXPECT_FALSE(dropped.drop({600, 300}));
    // A refused drop still ends the hover and hides the outline.
    EXPECT_FALSE(showsOutline());
}

TEST_F(ContentViewDrop, OutlineCoversTheTimelinePaneAndLetsClicksThrough) {
    // One scene makes the timeline pane show, so the point tested 10 pixels above the bottom falls
    // over the pane.
    setScenes(1);
    // Set straight on the model, without a drag, so the outline must follow the model's status
    // alone.
    model->status().isDropTargeted.set(true);
    const QColor accent = view->palette().color(QPalette::Highlight);
    const QImage picture = testing::grabPicture(view.get());
    EXPECT_TRUE(testing::isNear(testing::pixelAt(picture, {view->width() / 2, view->height() - 10}), accent));
    // Looked up by name: the outline's class has no meta-object of its own,
    // so a lookup by type would take any child widget.
    const QWidget* outline = view->findChild<QWidget*>(QStringLiteral("dropHighlight"));
    ASSERT_NE(outline, nullptr);
    ASSERT_TRUE(outline->isVisible());
    // Qt's childAt skips widgets that are transparent for mouse events, so getting the pane rather
    // than the outline means clicks pass through to it.
    EXPECT_NE(view->childAt(view->width() / 2, view->height() - 10), outline);
}

} // namespace
} // namespace norvo::ui::test
