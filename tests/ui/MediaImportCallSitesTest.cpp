// The window's drop and the timeline's "+" buttons reach the model's import
// commands.

#include "editor/EditableDocument.h"
#include "editor/TestScenes.h"
#include "support/editor/TestEnvironment.h"
#include "support/ui/Drops.h"
#include "support/ui/WidgetApplication.h"
#include "ui/timeline/TimelineView.h"
#include "ui/timeline/TrackHeader.h"
#include "ui/widgets/ContentViewState.h"
#include "ui/window/ContentView.h"

#include <QCoreApplication>
#include <QToolButton>

#include <gtest/gtest.h>

namespace norvo::ui::test {
namespace {

class MediaImportCallSites : public ::testing::Test {
protected:
    // Qt widgets need a running widget application, so the constructor ensures one exists before
    // any test builds a ContentView or TimelineView.
    MediaImportCallSites() { testing::ensureWidgetApplication(); }

    void runJobs() {
        // Each pass runs both executors until they go idle, and the loop stops only after a pass
        // in which neither ran a job. A background job can queue follow-up work on the main
        // executor, and the reverse. `processEvents` then delivers any queued Qt notifications.
        while (environment.backgroundExecutor->runUntilIdle() + environment.mainExecutor->runUntilIdle() >
               0) {
        }
        QCoreApplication::processEvents();
    }

    editor::testing::TestEnvironment environment;
    // Built from `environment`, so it must be declared after it: members are initialised in
    // declaration order.
    std::unique_ptr<editor::AppModel> model = environment.makeModel();
};

TEST_F(MediaImportCallSites, TwoDroppedFilesBecomeScenesInTheirOrder) {
    ContentView view(*model);
    view.resize(1280, 800);
    view.show();
    QCoreApplication::processEvents();
    const QUrl photo = QUrl::fromLocalFile(QStringLiteral("/media/sunset.jpg"));
    const QUrl clip = QUrl::fromLocalFile(QStringLiteral("/media/beach.mov"));
    // Inspection stub: a path ending in ".jpg" reports an image of length 3, and anything else a
    // video of length 6. That is why sunset.jpg comes back as an image and beach.mov as a source
    // of 6.
    environment.engine->onInspect = [](const QString& path) {
        return path.endsWith(QStringLiteral(".jpg")) ? engine::MediaInspection{MediaKind::image, 3, false}
                                                     : engine::MediaInspection{MediaKind::video, 6, false};
    };

    testing::UrlDrag drag({photo, clip});
    // The drop lands inside the 1280 × 800 view. A false result means the view refused the URLs.
    ASSERT_TRUE(drag.dropOn(&view, {600, 300}));
    // Inspection and the import finish through the executors, so the scene list is read only after
    // the jobs are drained.
    runJobs();

    const std::vector<Scene>& scenes = model->document().project().scenes;
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[0].path, "/media/sunset.jpg");
    EXPECT_EQ(scenes[0].kind, MediaKind::image);
    EXPECT_EQ(scenes[1].path, "/media/beach.mov");
    EXPECT_EQ(scenes[1].sourceDuration, 6);
    // After the import, the first dropped file's scene is the one selected.
    EXPECT_EQ(model->selection().selectedSceneID(), scenes[0].id);
}

TEST_F(MediaImportCallSites, AddButtonsOpenTheirPanels) {
    FramblyProject project;
    project.scenes = {editor::test::video(10)};
    // One 10-second video is placed in the project directly, through the editable document, before
    // the view is built.
    editableDocument(*model).project.set(project);
    ContentViewState state;
    TimelineView view(*model, state);
    view.resize(800, 500);
    view.show();
    QCoreApplication::processEvents();

    struct Row {
        std::size_t header;
        const char* title;
        const char* prompt;
    };
    // Each row pairs a header index with the panel title and prompt its "+" button should request.
    // Header 2 is not clicked here.
    const Row rows[] = {
        {0, "Add Clips and Photos", "Add"},
        {1, "Add Visual Overlay", "Add Overlay"},
        {3, "Add Audio", "Add Audio"},
    };
    for (const Row& row : rows) {
        // Cleared before each click, so exactly one request is counted per button.
        environment.panels->openRequests.clear();
        view.headers()[row.header]->addButton()->click();
        QCoreApplication::processEvents();
        ASSERT_EQ(environment.panels->openRequests.size(), 1u) << row.title;
        EXPECT_EQ(environment.panels->openRequests[0].title, QString::fromUtf8(row.title));
        EXPECT_EQ(environment.panels->openRequests[0].prompt, QString::fromUtf8(row.prompt));
    }
    // Cancelled panels add nothing.
    runJobs();
    // The project still equals the one set at the start, so no scene or clip was added and loading
    // has finished.
    EXPECT_EQ(model->document().project(), project);
    EXPECT_FALSE(model->status().isLoading());
}

} // namespace
} // namespace norvo::ui::test
