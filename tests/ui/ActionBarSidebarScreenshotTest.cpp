// Pictures of the action bar and the media sidebar for people to look at:
// the bar idle, during an export and while recording; the sidebar empty and
// with three scenes, one selected and one missing.

#include "editor/EditableDocument.h"
#include "editor/TestScenes.h"
#include "support/editor/TestEnvironment.h"
#include "support/ui/TestPictures.h"
#include "support/ui/WidgetApplication.h"
#include "ui/SettledScreenshot.h"
#include "ui/sidebar/MediaSidebar.h"
#include "ui/window/ActionBar.h"
#include "ui/window/ContentView.h"

#include <gtest/gtest.h>

namespace norvo::ui {
namespace {

// Builds a three-scene project: two videos and a photo. The first scene has a long path, so the
// pictures show how a long name is laid out.
FramblyProject threeScenes() {
    FramblyProject project = editor::AppModel::emptyProject();
    project.name = "Summer on the coast";
    Scene harbour = editor::test::video(12);
    harbour.path = "/media/harbour at dawn with the fishing boats coming in.mov";
    Scene cliff = editor::test::photo(4);
    cliff.path = "/media/cliff.jpg";
    Scene beach = editor::test::video(6);
    beach.path = "/media/beach.mov";
    project.scenes = {harbour, cliff, beach};
    return project;
}

TEST(ActionBarSidebarScreenshots, TheBarIdleExportingAndRecording) {
    testing::ensureWidgetApplication();
    editor::testing::TestEnvironment environment;
    const auto model = environment.makeModel();
    editableDocument(*model).project.set(threeScenes());
    // Marked dirty so the bar's title shows the edited state, which ends in " — Edited" as
    // ActionBarTest checks.
    editableDocument(*model).isDirty.set(true);
    ActionBar bar(*model);
    // The bar is given its own fixed height and a typical window width.
    bar.resize(1280, ActionBar::barHeight);
    bar.show();
    test::saveSettledScreenshot(&bar, "bar-idle");
    model->exportState().isExporting.set(true);
    test::saveSettledScreenshot(&bar, "bar-exporting");
    // Exporting is cleared before recording starts, so each picture shows a single state.
    model->exportState().isExporting.set(false);
    model->voiceOver().isRecordingVoice.set(true);
    test::saveSettledScreenshot(&bar, "bar-recording");
}

TEST(ActionBarSidebarScreenshots, TheSidebarEmptyAndWithThreeScenes) {
    testing::ensureWidgetApplication();
    editor::testing::TestEnvironment environment;
    const auto model = environment.makeModel();
    ContentView window(*model);
    window.resize(1280, 800);
    // The window is shown first, so its empty state is pictured before any project is loaded.
    window.show();
    // The sidebar alone, shown only for its own pictures: on a screen it
    // would cover the window.
    MediaSidebar sidebar(*model);
    sidebar.resize(ContentView::sidebarWidth, 520);
    // The sidebar is shown only while its picture is taken and hidden again right after.
    const auto saveSidebar = [&](const char* name) {
        sidebar.show();
        test::saveSettledScreenshot(&sidebar, name);
        sidebar.hide();
    };
    test::saveSettledScreenshot(&window, "window-empty");
    saveSidebar("sidebar-empty");

    editableDocument(*model).project.set(threeScenes());
    const FramblyProject& project = model->document().project();
    // Only the first scene gets a thumbnail: a 108x76 seascape with a warm sky and a blue sea, its
    // sun at t = 0.3.
    model->analysis().thumbnails.set(
        {{project.scenes[0].id, testing::pngData(testing::seascape(QColor(250, 170, 90), QColor(30, 80, 140),
                                                                   0.3, QSize(108, 76)))}});
    // The third scene is selected.
    model->selection().setSceneSelection({project.scenes[2].id}, std::nullopt);
    // The second scene, the photo, is marked missing, so the picture shows a selected row and a
    // missing row.
    model->missingMedia().missingSceneIDs.set({project.scenes[1].id});
    test::saveSettledScreenshot(&window, "window-three-scenes");
    saveSidebar("sidebar-three-scenes");
}

} // namespace
} // namespace norvo::ui
