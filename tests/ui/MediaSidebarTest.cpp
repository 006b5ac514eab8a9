// The media sidebar: its rows and what they say, the header and the empty
// state, the selection kept in step with the model both ways, reordering by
// dragging rows, and the context menu of a scene.

#include "ui/sidebar/MediaSidebar.h"
#include "editor/TestScenes.h"
#include "editor/commands/edits/Arrangement.h"
#include "support/LongText.h"
#include "support/editor/TestEnvironment.h"
#include "support/ui/Drops.h"
#include "support/ui/Mouse.h"
#include "support/ui/TestPictures.h"
#include "support/ui/WidgetApplication.h"
#include "ui/sidebar/SceneList.h"
#include "ui/sidebar/SceneListModel.h"
#include "ui/sidebar/SceneRowDelegate.h"
#include "ui/sidebar/SidebarCommands.h"

#include "core/project/Timeline.h"
#include "editor/EditableDocument.h"

#include <QCoreApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QToolTip>
#include <QtTest/qtestsystem.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace norvo::ui::test {
namespace {

// Passes every command on to the model, except that moves are only
// recorded when `recordsMoves` is set; counts the selections sent.
class CountingCommands final : public SidebarCommands {
public:
    using SidebarCommands::SidebarCommands;

    // Records the set and then passes it on, so the model still receives the selection.
    // `sentSelections` lets a test check that a selection made by the model is not echoed back.
    void setSceneSelectionFromEditor(const std::set<Uuid>& ids) override {
        sentSelections.push_back(ids);
        SidebarCommands::setSceneSelectionFromEditor(ids);
    }
    // Every move is logged as (offsets, destination). Only when `recordsMoves` is false does it
    // reach the model, which lets a test observe whether the rows wait for the model.
    void moveScenes(const std::set<std::size_t>& offsets, std::size_t destination) override {
        moves.emplace_back(offsets, destination);
        if (!recordsMoves) SidebarCommands::moveScenes(offsets, destination);
    }

    // False by default, so moves reach the model unless a test opts out.
    bool recordsMoves = false;
    std::vector<std::set<Uuid>> sentSelections;
    std::vector<std::pair<std::set<std::size_t>, std::size_t>> moves;
};

// Takes the scene by value and returns the copy with its path replaced, so the test scenes carry
// file names.
Scene named(Scene scene, const char* path) {
    scene.path = path;
    return scene;
}

class MediaSidebarTest : public ::testing::Test {
protected:
    // The raw pointer is taken before ownership of the commands moves into the sidebar. The
    // sidebar then owns them, and `commands` stays valid as long as `sidebar` lives. The sidebar
    // is sized and shown so its rows have visual rects for clicks and drags.
    MediaSidebarTest() {
        testing::ensureWidgetApplication();
        auto counting = std::make_unique<CountingCommands>(*model);
        commands = counting.get();
        sidebar = std::make_unique<MediaSidebar>(*model, std::move(counting));
        sidebar->resize(260, 600);
        sidebar->show();
        settle();
    }

    void settle() { QCoreApplication::processEvents(); }

    // A 12-second clip, a 4-second photo and a 6-second clip, at 0, 12 and
    // 16 seconds.
    void addThreeScenes() {
        // Starts from the current project, so only the scene list is replaced and every other
        // field is kept.
        FramblyProject project = model->document().project();
        project.scenes = {named(editor::test::video(12), "/media/harbour.mov"),
                          named(editor::test::photo(4), "/media/cliff.jpg"),
                          named(editor::test::video(6), "/media/beach.mov")};
        // `settle` lets the sidebar rebuild its rows from the changed project before the test
        // reads them.
        editableDocument(*model).project.set(project);
        settle();
    }

    // `at` throws on an index past the end instead of reading beyond the vector.
    const Scene& scene(std::size_t index) { return model->document().project().scenes.at(index); }
    SceneList* list() { return sidebar->sceneList(); }
    SceneListModel* rows() { return list()->sceneModel(); }
    QVariant rowData(int row, int role) { return rows()->data(rows()->index(row), role); }
    // The centre of the row's visual rect, in viewport coordinates. Mouse clicks and drags aim
    // here.
    QPoint rowCentre(int row) { return list()->visualRect(rows()->index(row)).center(); }

    std::vector<Uuid> listedIDs() {
        std::vector<Uuid> ids;
        // Dereferences `sceneID(row)` for every row in range, which expects each listed row to
        // have a scene ID.
        for (int row = 0; row < rows()->rowCount(); ++row)
            ids.push_back(*rows()->sceneID(row));
        return ids;
    }
    std::vector<Uuid> projectIDs() {
        std::vector<Uuid> ids;
        for (const Scene& s : model->document().project().scenes)
            ids.push_back(s.id);
        return ids;
    }

    // Returns the first action whose text matches exactly, or nullptr when none does.
    QAction* menuEntry(QMenu& menu, const QString& title) {
        for (QAction* action : menu.actions())
            if (action->text() == title) return action;
        return nullptr;
    }

    // Drains both executors until a pass runs no job, then settles, so work that a menu command
    // starts is finished before its results are checked.
    void runJobs() {
        while (environment.backgroundExecutor->runUntilIdle() + environment.mainExecutor->runUntilIdle() >
               0) {
        }
        settle();
    }

    editor::testing::TestEnvironment environment;
    std::unique_ptr<editor::AppModel> model = environment.makeModel();
    // Non-owning pointer to the commands the sidebar owns, kept so tests can read and set their
    // recorded state.
    CountingCommands* commands = nullptr;
    // Declared last, so it is destroyed first, before the model and environment it refers to.
    std::unique_ptr<MediaSidebar> sidebar;
};

// The fixture starts from the model's initial project, which has no scenes.
TEST_F(MediaSidebarTest, WithoutScenesTheEmptyStateShowsAndNothingCounts) {
    EXPECT_TRUE(sidebar->emptyState()->isVisible());
    EXPECT_FALSE(list()->isVisible());
    EXPECT_FALSE(sidebar->sceneCount()->isVisible());
    EXPECT_FALSE(sidebar->deleteButton()->isEnabled());
    addThreeScenes();
    EXPECT_FALSE(sidebar->emptyState()->isVisible());
    EXPECT_TRUE(list()->isVisible());
    EXPECT_TRUE(sidebar->sceneCount()->isVisible());
    // The count label shows the number of scenes, "3" here.
    EXPECT_EQ(sidebar->sceneCount()->text(), QStringLiteral("3"));
    EXPECT_EQ(sidebar->sceneCount()->objectName(), QStringLiteral("sidebar.scene-count"));
    // Resetting to the empty project brings the empty state back and hides the count.
    editableDocument(*model).project.set(editor::AppModel::emptyProject());
    settle();
    EXPECT_TRUE(sidebar->emptyState()->isVisible());
    EXPECT_FALSE(sidebar->sceneCount()->isVisible());
}

TEST_F(MediaSidebarTest, RowsNameTheirSceneNumberKindAndLength) {
    addThreeScenes();
    // Only the third scene is selected, with no primary scene. This is what makes its accessible
    // text begin with "Selected".
    model->selection().setSceneSelection({scene(2).id}, std::nullopt);
    settle();
    struct Row {
        const char* name;
        const char* detail;
        const char* accessible;
    };
    // Each detail reads scene number, kind and length as minutes:seconds, so the 12-second clip
    // shows 0:12 and the 4-second photo 0:04.
    const Row expected[] = {
        {"harbour.mov", "1 \u00b7 Clip \u00b7 0:12", "scene 1, harbour.mov"},
        {"cliff.jpg", "2 \u00b7 Photo \u00b7 0:04", "scene 2, cliff.jpg"},
        {"beach.mov", "3 \u00b7 Clip \u00b7 0:06", "Selected, scene 3, beach.mov"},
    };
    ASSERT_EQ(rows()->rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(rowData(row, Qt::DisplayRole).toString(), QString::fromUtf8(expected[row].name));
        EXPECT_EQ(rowData(row, SceneListModel::detailRole).toString(),
                  QString::fromUtf8(expected[row].detail));
        EXPECT_EQ(rowData(row, Qt::AccessibleTextRole).toString(),
                  QString::fromUtf8(expected[row].accessible));
        // The identifier is "sidebar.scene." followed by the scene's UUID string in lower case.
        EXPECT_EQ(rowData(row, SceneListModel::identifierRole).toString(),
                  QStringLiteral("sidebar.scene.") +
                      QString::fromStdString(scene(row).id.toString()).toLower());
    }
    // A file name is plain text, even when it looks like markup.
    FramblyProject project = model->document().project();
    // A name containing angle brackets must come back unchanged. Note that the row is read right
    // after `set` with no settle, so the row model must reflect the project at once.
    project.scenes[0].path = "/media/<b>bold.mov";
    editableDocument(*model).project.set(project);
    EXPECT_EQ(rowData(0, Qt::DisplayRole).toString(), QStringLiteral("<b>bold.mov"));
}

// A path stored in a project can be of any length: its row names the file in
// a row's length, with the beginning and the end of the name.
TEST_F(MediaSidebarTest, AFileNameOfTwentyMegabytesShowsInARowsLength) {
    addThreeScenes();
    // The path is about twenty megabytes long. The checks expect the shown name to stay within 120
    // characters and keep both its start, "Harbour at dawn take take", and its end, "take take
    // final.mov".
    const std::string path = norvo::testing::longText("/media/Harbour at dawn ", "take ", "final.mov",
                                                      norvo::testing::twentyMegabytes);
    FramblyProject project = model->document().project();
    project.scenes[1].path = path;
    editableDocument(*model).project.set(project);
    settle();
    // Both the display text and the accessible text must be shortened the same way.
    for (const int role : {int(Qt::DisplayRole), int(Qt::AccessibleTextRole)}) {
        const QString shown = rowData(1, role).toString();
        EXPECT_LE(shown.size(), 120);
        EXPECT_TRUE(shown.contains(QStringLiteral("Harbour at dawn take take"))) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(QStringLiteral("take take final.mov"))) << shown.toStdString();
    }
    // Only the shown text is shortened; the path stored in the project is unchanged.
    EXPECT_EQ(model->document().project().scenes[1].path, path);
    // A full repaint runs the row delegate over the huge name as well.
    list()->repaint();
}

// Results and marks that name their scenes redraw only those rows, and a
// row shows the very image the analysis made: no row decodes a picture.
TEST_F(MediaSidebarTest, ANewThumbnailOrMarkRedrawsOnlyTheRowsItConcerns) {
    addThreeScenes();
    using Rows = std::vector<std::pair<int, int>>; // first and last row of each redraw
    Rows redrawn;
    // Each `dataChanged` notice is recorded as the first and last row it covers.
    QObject::connect(rows(), &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& first, const QModelIndex& last) {
                         redrawn.emplace_back(first.row(), last.row());
                     });
    QImage red(54, 38, QImage::Format_RGB32);
    red.fill(Qt::red);
    // A Picture built from the PNG bytes of a 54 × 38 red image.
    const editor::Picture picture(testing::pngData(red));
    editor::MediaAnalysis& analysis = model->analysis();
    struct Case {
        const char* name;
        std::function<void()> change;
        Rows rows;
    };
    // A thumbnail for an ID with no row, such as an overlay, redraws nothing. Moving the selection
    // from the third row to the first redraws both rows as separate one-row ranges. Replacing
    // every thumbnail redraws rows 0 to 2 as one range.
    const Case cases[] = {
        {"a thumbnail of the second scene", [&] { analysis.thumbnails.put(scene(1).id, picture); }, {{1, 1}}},
        {"an overlay's thumbnail", [&] { analysis.thumbnails.put(Uuid::random(), picture); }, {}},
        {"the third scene selected",
         [&] { model->selection().selectedSceneIDs.set({scene(2).id}); },
         {{2, 2}}},
        {"the selection moved to the first",
         [&] { model->selection().selectedSceneIDs.set({scene(0).id}); },
         {{0, 0}, {2, 2}}},
        {"the first scene missing",
         [&] { model->missingMedia().missingSceneIDs.set({scene(0).id}); },
         {{0, 0}}},
        {"every thumbnail anew", [&] { analysis.thumbnails.set({}); }, {{0, 2}}},
    };
    // The recording is cleared before each change, so it holds only that change's notices.
    for (const Case& c : cases) {
        redrawn.clear();
        c.change();
        // Notices are sorted so their order does not matter: {2,2},{0,0} becomes {0,0},{2,2}.
        std::sort(redrawn.begin(), redrawn.end());
        EXPECT_EQ(redrawn, c.rows) << c.name;
    }
    analysis.thumbnails.put(scene(1).id, picture);
    // Equal cache keys show the row hands out the very QImage the picture holds, not a freshly
    // decoded copy.
    EXPECT_EQ(rowData(1, SceneListModel::thumbnailRole).value<QImage>().cacheKey(),
              picture.image().cacheKey());
}

TEST_F(MediaSidebarTest, AnUnreadableThumbnailShowsThePlaceholder) {
    addThreeScenes();
    QImage red(54, 38, QImage::Format_RGB32);
    red.fill(Qt::red);
    // Row 0 gets a decodable PNG, row 1 bytes that decode to nothing, and row 2 no entry. Both of
    // the last two must yield a null image, which the delegate draws as the placeholder.
    model->analysis().thumbnails.set(
        {{scene(0).id, testing::pngData(red)}, {scene(1).id, QByteArray("not a picture")}});
    settle();
    EXPECT_FALSE(rowData(0, SceneListModel::thumbnailRole).value<QImage>().isNull());
    EXPECT_TRUE(rowData(1, SceneListModel::thumbnailRole).value<QImage>().isNull());
    EXPECT_TRUE(rowData(2, SceneListModel::thumbnailRole).value<QImage>().isNull());

    // The grab is in device pixels, so each probe point below is scaled by the device pixel ratio.
    const QImage picture = list()->viewport()->grab().toImage();
    const auto isRed = [](QColor c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; };
    for (int row = 0; row < 3; ++row) {
        const QRect thumbnail = SceneRowDelegate::thumbnailRect(list()->visualRect(rows()->index(row)));
        // Off the placeholder's symbol, near the thumbnail's corner.
        const QPoint probe = thumbnail.topLeft() + QPoint(6, 6);
        // Only the first row, whose thumbnail decoded, is red at the probe.
        EXPECT_EQ(isRed(picture.pixelColor(probe * picture.devicePixelRatio())), row == 0) << row;
    }
}

TEST_F(MediaSidebarTest, TheMissingMarkAndItsHelpFollowTheModel) {
    addThreeScenes();
    // Marks the second scene's media as missing.
    model->missingMedia().missingSceneIDs.set({scene(1).id});
    settle();
    EXPECT_FALSE(rowData(0, SceneListModel::isMissingRole).toBool());
    EXPECT_TRUE(rowData(1, SceneListModel::isMissingRole).toBool());

    const QRect mark = SceneRowDelegate::missingMarkRect(list()->visualRect(rows()->index(1)), false);
    // A tooltip help event at the centre of the missing mark, sent straight to the viewport as a
    // hover would deliver it.
    QHelpEvent onMark(QEvent::ToolTip, mark.center(), list()->viewport()->mapToGlobal(mark.center()));
    QCoreApplication::sendEvent(list()->viewport(), &onMark);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Media file is missing"));
    const QPoint onName = rowCentre(1);
    // The same request over the row's centre, off the mark, must hide the tooltip.
    QHelpEvent offMark(QEvent::ToolTip, onName, list()->viewport()->mapToGlobal(onName));
    QCoreApplication::sendEvent(list()->viewport(), &offMark);
    // Waits up to 2000 ms, since the tooltip may hide after a delay.
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));

    model->missingMedia().missingSceneIDs.set({});
    settle();
    EXPECT_FALSE(rowData(1, SceneListModel::isMissingRole).toBool());
}

TEST_F(MediaSidebarTest, SelectingOneRowMovesThePlayheadIntoItsSceneTwoRowsDoNot) {
    addThreeScenes();
    // The playhead starts at 1, inside the first scene, which spans 0 to 12.
    model->playback().playhead.set(1);
    testing::clickMouse(list()->viewport(), rowCentre(2));
    settle();
    EXPECT_EQ(model->selection().selectedSceneIDs(), std::set<Uuid>{scene(2).id});
    // The third scene spans 16 to 22, so selecting it alone moves the playhead into that range.
    EXPECT_GE(model->playback().playhead(), 16);
    EXPECT_LE(model->playback().playhead(), 22);

    model->playback().playhead.set(17);
    // A Ctrl-click adds row 0 to the selection. With two scenes selected, the playhead stays at
    // 17.
    testing::clickMouse(list()->viewport(), rowCentre(0), Qt::LeftButton, Qt::ControlModifier);
    settle();
    EXPECT_EQ(model->selection().selectedSceneIDs(), (std::set<Uuid>{scene(0).id, scene(2).id}));
    EXPECT_EQ(model->playback().playhead(), 17);

    // Shift extends from the row clicked last.
    testing::clickMouse(list()->viewport(), rowCentre(2));
    // The plain click on row 2 sets the anchor, so Shift-clicking row 1 selects rows 1 and 2 only.
    testing::clickMouse(list()->viewport(), rowCentre(1), Qt::LeftButton, Qt::ShiftModifier);
    settle();
    EXPECT_EQ(model->selection().selectedSceneIDs(), (std::set<Uuid>{scene(1).id, scene(2).id}));
}

TEST_F(MediaSidebarTest, ASelectionMadeByTheModelShowsWithoutBeingSentBack) {
    addThreeScenes();
    // Cleared so that only selections sent after the model changes are counted.
    commands->sentSelections.clear();
    model->selection().setSceneSelection({scene(0).id, scene(1).id}, scene(1).id);
    settle();
    QList<int> shown;
    for (const QModelIndex& index : list()->selectionModel()->selectedIndexes())
        shown << index.row();
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, QList<int>({0, 1}));
    // The current row follows the primary scene passed to the model, scene 2 at row 1.
    EXPECT_EQ(list()->currentIndex().row(), 1);
    EXPECT_TRUE(commands->sentSelections.empty());
    // A new project, whose rows are made anew, keeps the selection shown.
    model->selection().setSceneSelection({scene(2).id}, std::nullopt);
    FramblyProject project = model->document().project();
    std::swap(project.scenes[0], project.scenes[2]);
    editableDocument(*model).project.set(project);
    settle();
    ASSERT_EQ(list()->selectionModel()->selectedIndexes().size(), 1);
    EXPECT_EQ(list()->selectionModel()->selectedIndexes()[0].row(), 0);
    EXPECT_TRUE(commands->sentSelections.empty());
}

TEST_F(MediaSidebarTest, DraggingARowBelowTheLastAsksTheModelToMoveIt) {
    addThreeScenes();
    // Moves are only recorded, so the project keeps its order. This shows whether the rows reorder
    // on their own.
    commands->recordsMoves = true;
    const std::vector<Uuid> before = projectIDs();
    // The list model encodes row 0 as drag data, and the drag takes ownership of it.
    std::unique_ptr<QMimeData> data(rows()->mimeData({rows()->index(0)}));
    testing::UrlDrag drag(std::move(data));
    const QRect last = list()->visualRect(rows()->index(2));
    // Two pixels above the last row's bottom edge falls in its lower half, so the destination is
    // 3, past the end.
    const QPoint below(last.center().x(), last.bottom() - 2);
    ASSERT_TRUE(drag.enter(list()->viewport(), rowCentre(0)));
    drag.move(below);
    EXPECT_TRUE(drag.drop(below));
    ASSERT_EQ(commands->moves.size(), 1u);
    EXPECT_EQ(commands->moves[0].first, std::set<std::size_t>{0});
    EXPECT_EQ(commands->moves[0].second, 3u);
    // The rows wait for the model.
    settle();
    EXPECT_EQ(listedIDs(), before);
    // The move is applied through the model directly, after which the rows follow: old rows 1, 2,
    // 0.
    editor::Arrangement(*model).moveScenes({0}, 3);
    settle();
    EXPECT_EQ(listedIDs(), (std::vector<Uuid>{before[1], before[2], before[0]}));

    // Through the model: above the first row.
    commands->recordsMoves = false;
    testing::UrlDrag up(std::unique_ptr<QMimeData>(rows()->mimeData({rows()->index(2)})));
    // Two pixels below the first row's top edge gives destination 0. Dragging the current last
    // row, which holds before[0], back to the front restores the original order.
    const QPoint above(rowCentre(0).x(), list()->visualRect(rows()->index(0)).top() + 2);
    up.enter(list()->viewport(), rowCentre(2));
    EXPECT_TRUE(up.drop(above));
    settle();
    EXPECT_EQ(listedIDs(), (std::vector<Uuid>{before[0], before[1], before[2]}));
    // With moves reaching the model, the list and the project agree.
    EXPECT_EQ(projectIDs(), listedIDs());
}

TEST_F(MediaSidebarTest, DropDestinationsAcrossTheList) {
    addThreeScenes();
    const QRect first = list()->visualRect(rows()->index(0));
    const QRect second = list()->visualRect(rows()->index(1));
    const QRect last = list()->visualRect(rows()->index(2));
    // The upper half of a row gives that row's index and the lower half the next one. Any point
    // below the last row, even 40 pixels beyond it, gives 3, the end.
    const std::pair<QPoint, std::size_t> cases[] = {
        {{first.center().x(), first.top() + 1}, 0},   {{first.center().x(), first.bottom() - 1}, 1},
        {{second.center().x(), second.top() + 1}, 1}, {{last.center().x(), last.bottom() - 1}, 3},
        {{last.center().x(), last.bottom() + 40}, 3},
    };
    for (const auto& [point, destination] : cases)
        EXPECT_EQ(list()->dropDestination(point), destination) << point.y();
}

TEST_F(MediaSidebarTest, FilesDroppedOnTheListAreNotTakenByIt) {
    addThreeScenes();
    testing::UrlDrag drag({QUrl::fromLocalFile(QStringLiteral("/media/new.mov"))});
    // The list refuses drags of file URLs when they enter, so it never takes them and they are
    // left to its parent.
    EXPECT_FALSE(drag.enter(list()->viewport(), rowCentre(1)));
    EXPECT_FALSE(drag.drop(rowCentre(1)));
    EXPECT_TRUE(commands->moves.empty());
}

TEST_F(MediaSidebarTest, RemoveSceneActsOnTheClickedSceneOrTheSelectionHoldingIt) {
    struct Case {
        const char* name;
        std::vector<std::size_t> selected;
        std::size_t clicked;
        std::size_t remaining;
    };
    // Clicking an unselected scene removes only that scene, leaving 2. Clicking inside a selection
    // of three removes all three, leaving 0.
    const Case cases[] = {
        {"an unselected scene", {0}, 2, 2},
        {"inside a selection of three", {0, 1, 2}, 1, 0},
    };
    for (const Case& c : cases) {
        // Each case starts again from the three fresh scenes.
        addThreeScenes();
        std::set<Uuid> ids;
        for (std::size_t index : c.selected)
            ids.insert(scene(index).id);
        // The selection is set with no primary scene.
        model->selection().setSceneSelection(ids, std::nullopt);
        const Uuid clicked = scene(c.clicked).id;
        const std::unique_ptr<QMenu> menu = list()->contextMenu(clicked);
        ASSERT_NE(menu, nullptr) << c.name;
        // The action is checked right after it is triggered, with no settle, so removal applies at
        // once.
        menuEntry(*menu, QStringLiteral("Remove Scene"))->trigger();
        const std::vector<Scene>& scenes = model->document().project().scenes;
        EXPECT_EQ(scenes.size(), c.remaining) << c.name;
        EXPECT_TRUE(std::none_of(scenes.begin(), scenes.end(), [&](const Scene& s) {
            return s.id == clicked;
        })) << c.name;
    }
}

TEST_F(MediaSidebarTest, MenuEntriesOfAClipAndAPhoto) {
    addThreeScenes();
    // The photo's menu has exactly these five entries, with separators shown as "-". Unlike a
    // clip's menu, it has no Freeze Frame and no Detach Audio.
    const std::unique_ptr<QMenu> photo = list()->contextMenu(scene(1).id);
    QStringList titles;
    for (QAction* action : photo->actions())
        titles << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(titles, QStringList({QStringLiteral("Split at Playhead"), QStringLiteral("Duplicate"),
                                   QStringLiteral("Replace Media\u2026"), QStringLiteral("-"),
                                   QStringLiteral("Remove Scene")}));
    const std::unique_ptr<QMenu> clip = list()->contextMenu(scene(0).id);
    EXPECT_NE(menuEntry(*clip, QStringLiteral("Freeze Frame at Playhead")), nullptr);
    EXPECT_NE(menuEntry(*clip, QStringLiteral("Detach Audio")), nullptr);
    // An ID that matches no scene yields no menu at all.
    EXPECT_EQ(list()->contextMenu(Uuid::random()), nullptr);
}

TEST_F(MediaSidebarTest, DetachAudioIsOffWhileAClipHoldsTheScenesSound) {
    addThreeScenes();
    const Uuid clipScene = scene(0).id;
    // A new menu is built on each call, so its enabled state reflects the project at that moment.
    const auto detachEnabled = [&] {
        const std::unique_ptr<QMenu> menu = list()->contextMenu(clipScene);
        return menuEntry(*menu, QStringLiteral("Detach Audio"))->isEnabled();
    };
    EXPECT_TRUE(detachEnabled());
    FramblyProject project = model->document().project();
    AudioClip detached;
    detached.path = "/media/harbour.mov";
    detached.sourceDuration = 12;
    // An audio clip whose `sourceSceneID` is the clicked scene means its sound is already
    // detached.
    detached.sourceSceneID = clipScene;
    AudioClip other = detached;
    other.id = Uuid::random();
    // A clip linked to another scene does not count: once the first clip is gone, Detach Audio is
    // enabled again.
    other.sourceSceneID = scene(2).id;
    project.audioClips = {detached, other};
    editableDocument(*model).project.set(project);
    EXPECT_FALSE(detachEnabled());
    project.audioClips = {other};
    editableDocument(*model).project.set(project);
    EXPECT_TRUE(detachEnabled());
}

TEST_F(MediaSidebarTest, FreezeFrameNeedsThePlayheadOnTheClickedClip) {
    addThreeScenes();
    const Uuid last = scene(2).id;
    // The first clip is selected, as when the menu opens on another scene.
    model->selection().setSceneSelection({scene(0).id, last}, scene(0).id);
    const auto freezeEnabled = [&] {
        const std::unique_ptr<QMenu> menu = list()->contextMenu(last);
        return menuEntry(*menu, QStringLiteral("Freeze Frame at Playhead"))->isEnabled();
    };
    // At 5 the playhead is in the first scene (0 to 12), not the clicked one (16 to 22), so the
    // entry is off. At 18 it is on, and it turns off again while the model is loading.
    model->playback().playhead.set(5);
    EXPECT_FALSE(freezeEnabled());
    model->playback().playhead.set(18);
    EXPECT_TRUE(freezeEnabled());
    model->status().isLoading.set(true);
    EXPECT_FALSE(freezeEnabled());
}

// A command for one scene acts on the scene the menu was opened on, even
// inside a selection whose primary scene is another.
TEST_F(MediaSidebarTest, OneSceneCommandsActOnTheClickedSceneOfASelection) {
    addThreeScenes();
    const Uuid first = scene(0).id;
    const Uuid last = scene(2).id;
    model->selection().setSceneSelection({first, last}, first);
    // 19 is 3 seconds into the third scene, which starts at 16. Its 6 seconds split into two
    // 3-second scenes at indices 2 and 3, while the first scene keeps its 12.
    model->playback().playhead.set(19);
    const std::unique_ptr<QMenu> menu = list()->contextMenu(last);
    menuEntry(*menu, QStringLiteral("Split at Playhead"))->trigger();
    const std::vector<Scene>& scenes = model->document().project().scenes;
    ASSERT_EQ(scenes.size(), 4u);
    EXPECT_EQ(scenes[0].id, first);
    EXPECT_EQ(scenes[0].duration(), 12);
    EXPECT_NEAR(scenes[2].duration(), 3, 1e-9);
    EXPECT_NEAR(scenes[3].duration(), 3, 1e-9);
}

TEST_F(MediaSidebarTest, HeaderFooterAndEmptyStateButtonsReachTheirCommands) {
    // The empty state's button and the footer's button must both request the same media panel.
    for (QAbstractButton* button :
         std::initializer_list<QAbstractButton*>{sidebar->chooseMediaButton(), sidebar->addMediaButton()}) {
        environment.panels->openRequests.clear();
        button->click();
        // The request is checked right after the click with no event processing, so it must be
        // made synchronously.
        ASSERT_EQ(environment.panels->openRequests.size(), 1u);
        EXPECT_EQ(environment.panels->openRequests[0].title, QStringLiteral("Add Clips and Photos"));
    }
    EXPECT_EQ(sidebar->addMediaButton()->toolTip(), QStringLiteral("Add video clips or photos"));
    addThreeScenes();
    // With one scene selected, the delete button is enabled.
    model->selection().setSceneSelection({scene(1).id}, std::nullopt);
    settle();
    ASSERT_TRUE(sidebar->deleteButton()->isEnabled());
    EXPECT_EQ(sidebar->deleteButton()->toolTip(), QStringLiteral("Delete selected scene"));
    const Uuid removed = scene(1).id;
    // The button removes the selected scene, leaving two, neither of which has the removed ID.
    sidebar->deleteButton()->click();
    ASSERT_EQ(model->document().project().scenes.size(), 2u);
    EXPECT_NE(scene(0).id, removed);
    EXPECT_NE(scene(1).id, removed);
}

} // namespace
} // namespace norvo::ui::test
