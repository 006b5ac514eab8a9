// Pictures of the canvas area in the main window for people to look at: the
// empty state, a portrait canvas with the safe-area guide, the building card
// and each line of the status strip.

#include "app/MainWindow.h"
#include "editor/TestScenes.h"
#include "engine/BuiltVideo.h"
#include "support/editor/TestEnvironment.h"
#include "support/ui/Screenshots.h"
#include "support/ui/WidgetApplication.h"
#include "ui/CanvasArea.h"
#include "ui/ContentView.h"
#include "ui/StatusStrip.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <gtest/gtest.h>

namespace norvo::app {
namespace {

// A frame as a build would show it: a sky over the sea with a low sun, at
// half the canvas's size.
QImage beachFrame(CanvasPreset canvas) {
    QImage frame(width(canvas) / 2, height(canvas) / 2, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF all(frame.rect());
    const double horizon = all.height() * 0.62;
    QLinearGradient sky(0, 0, 0, horizon);
    sky.setColorAt(0, QColor(36, 62, 128));
    sky.setColorAt(1, QColor(246, 164, 96));
    painter.fillRect(QRectF(0, 0, all.width(), horizon), sky);
    QRadialGradient sun(QPointF(all.width() * 0.62, horizon), all.width() * 0.16);
    sun.setColorAt(0, QColor(255, 240, 190));
    sun.setColorAt(1, QColor(255, 200, 120, 0));
    painter.fillRect(QRectF(0, 0, all.width(), horizon), sun);
    QLinearGradient sea(0, horizon, 0, all.height());
    sea.setColorAt(0, QColor(40, 96, 130));
    sea.setColorAt(1, QColor(12, 40, 64));
    painter.fillRect(QRectF(0, horizon, all.width(), all.height() - horizon), sea);
    return frame;
}

class CanvasScreenshots : public ::testing::Test {
protected:
    CanvasScreenshots() {
        testing::ensureWidgetApplication();
        model = environment.makeModel();
        window = std::make_unique<MainWindow>(*model);
        window->show();
        settle();
    }

    void settle() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    QString save(const char* name) {
        settle();
        return testing::saveScreenshot(window.get(), QString::fromLatin1(name));
    }
    void showBeach(CanvasPreset canvas) {
        FramblyProject project;
        project.name = "Beach day";
        project.canvas = canvas;
        for (const char* path : {"/media/harbour.mov", "/media/cliff walk.mov"}) {
            Scene scene = editor::test::video(5);
            scene.path = path;
            project.scenes.push_back(scene);
        }
        model->document().project.set(project);
        model->selection().selectedSceneID.set(project.scenes[0].id);
        environment.player->replaceCurrentItem(std::make_shared<engine::BuiltVideo>());
        environment.player->showFrame(beachFrame(canvas));
        window->resize(1280, 900);
        settle();
    }

    editor::testing::TestEnvironment environment;
    std::unique_ptr<editor::AppModel> model;
    std::unique_ptr<MainWindow> window;
};

TEST_F(CanvasScreenshots, EmptyStateGuideCardAndStatusLines) {
    EXPECT_TRUE(QFileInfo::exists(save("canvas-empty-state")));

    showBeach(CanvasPreset::portrait);
    model->settings().showsSafeArea.set(true);
    save("canvas-portrait-guide");
    model->settings().showsSafeArea.set(false);

    showBeach(CanvasPreset::landscape);
    model->settings().showsSafeArea.set(true);
    save("canvas-landscape-guide");
    model->settings().showsSafeArea.set(false);

    environment.player->replaceCurrentItem(nullptr);
    model->preview().isBuildingPreview.set(true);
    save("canvas-building-card");

    showBeach(CanvasPreset::portrait);
    model->preview().isBuildingPreview.set(true);
    save("strip-updating-preview");
    model->preview().isBuildingPreview.set(false);

    model->voiceOverRecording().toggleVoiceOver();
    environment.settle();
    environment.voiceRecorder->update(65.4, 0.6);
    save("strip-recording-voice");
    model->voiceOverRecording().finishVoiceOver();
    // The recording's clip asked for a build, which would show first.
    model->preview().isBuildingPreview.set(false);

    model->status().statusMessage.set(QStringLiteral("Added 2 clips from <b>Beach</b> day.mov"));
    save("strip-status-message");

    model->exportState().exportPhase.set(editor::ExportPhase::preparing);
    model->exportState().isExporting.set(true);
    save("strip-export-preparing");
    model->exportState().exportPhase.set(editor::ExportPhase::rendering);
    model->exportState().exportProgress.set(0.427);
    save("strip-export-rendering");
}

} // namespace
} // namespace norvo::app
