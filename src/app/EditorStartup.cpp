/*
 * Runs the editor's whole life in a fixed order. It names the application, settles the
 * single-instance role, puts back a copy left by an interrupted update and starts the exit
 * deadline. It then builds the services, model and shell and connects termination, hand-over and
 * session signals. Finally it enters the event loop. Only the primary instance gets past the role
 * check; a launch that hands its files over returns 0 at once.
 */
#include "app/EditorStartup.h"

#include "app/ApplicationShell.h"
#include "app/DesktopServices.h"
#include "app/ExitDeadline.h"
#include "app/FeedUpdateService.h"
#include "app/LaunchArguments.h"
#include "app/MainWindow.h"
#include "app/SingleInstance.h"
#include "app/TerminationSignals.h"
#include "editor/AppModel.h"
#include "ui/window/WindowTitles.h"

#include <QApplication>
#include <QDir>
#include <QSessionManager>

#include <cstdio>

namespace norvo::app {

int runEditor(QApplication& application) {
    QApplication::setOrganizationName("Norvo");
    QApplication::setApplicationName("Video Frambly");
    // The desktop shows it after every window's title and alone on alerts.
    QApplication::setApplicationDisplayName(QString::fromUtf8(ui::applicationName));
    // Only the quit flow ends the application.
    QApplication::setQuitOnLastWindowClosed(false);

    // Parsed before the instance check, because a second launch passes these files to the first.
    const LaunchArguments launch = LaunchArguments::parse(QApplication::arguments(), QDir::currentPath());
    SingleInstance instance(SingleInstance::defaultSocketPath());
    switch (instance.start(launch.files)) {
    case SingleInstance::Role::handedOver:
        return 0;
    case SingleInstance::Role::failed:
        std::fputs("Norvo Video Frambly could not tell whether it is already running.\n", stderr);
        return 1;
    case SingleInstance::Role::primary:
        break;
    }
    // Runs only in the primary instance, before the model or any service exists.
    restoreInterruptedUpdate();
    // Must come before any arm below (the quit callback, termination handling), because arm does
    // nothing until start has run.
    ExitDeadline::start();

    DesktopServices services;
    editor::AppModelServices modelServices = services.takeModelServices();
    // Uses the executor through modelServices before they are moved into the model; the model then
    // keeps it alive.
    removeAbandonedUpdates(*modelServices.backgroundExecutor);
    modelServices.application.arguments = launch.modelArguments;
    editor::AppModel model(std::move(modelServices));
    // Once the quit flow has cleaned up, the jobs still running have a few
    // seconds to notice they were stopped.
    ApplicationShell shell(model, [] {
        ExitDeadline::arm(ExitDeadline::Reason::quitting);
        QApplication::quit();
    });
    // Comes after the shell exists, because its main window is the parent for the model's later
    // dialogs.
    services.openDialogsOver(&shell.mainWindow());

    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &shell.quit(),
                     &QuitController::terminateWithoutQuestions);
    QObject::connect(&instance, &SingleInstance::filesHandedOver, &shell, &ApplicationShell::takeHandOver);
    QObject::connect(
        &application, &QGuiApplication::commitDataRequest, &shell.quit(),
        [&shell](QSessionManager& manager) { shell.quit().commitData(manager); }, Qt::DirectConnection);

    // handOver holds the files if no model is attached yet, and handles them at once otherwise.
    shell.files().handOver(launch.files);
    shell.showMainWindow();
    return QApplication::exec();
}

} // namespace norvo::app
