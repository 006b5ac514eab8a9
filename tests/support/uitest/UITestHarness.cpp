/*
 * Runs the whole editor inside the test process and drives it with a script. runUITest points the
 * home and XDG folders at private folders under a temporary directory and adds "--ui-testing" to
 * the arguments. It then creates the QApplication, arms a watchdog and queues a zero-delay
 * callback before handing control to app::runEditor. That callback waits for the readiness marker,
 * runs the script on the GUI thread and then sends SIGTERM to the process. UITestSession is the
 * script's handle: it keeps the event loop running while it waits, finds widgets and actions by
 * object name, saves screen pictures and records a failure that turns the exit status into 1.
 */
#include "support/uitest/UITestHarness.h"

#include "app/EditorStartup.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace norvo::testing {

namespace {

// Object name of the widget the editor shows once it is ready; it is looked up across all
// top-level windows.
constexpr auto readinessMarker = "ui-test-state";

// A folder under `root` for one of the editor's environment variables; the
// runtime folder must be private for Qt to accept it.
bool makePrivateFolder(const QString& root, const char* name, const char* variable) {
    const QString path = QDir(root).filePath(QString::fromLatin1(name));
    // Mode 0700 keeps the folder private, and mkdir fails if the folder already exists.
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0) return false;
    // Overwrite is set to 1, so any inherited value is replaced and the editor never sees the
    // user's own folders.
    return ::setenv(variable, QFile::encodeName(path).constData(), 1) == 0;
}

bool isolate(const QString& root) {
    // The && chain stops at the first failure; variables set before it stay set.
    return makePrivateFolder(root, "home", "HOME") && makePrivateFolder(root, "config", "XDG_CONFIG_HOME") &&
           makePrivateFolder(root, "data", "XDG_DATA_HOME") &&
           makePrivateFolder(root, "cache", "XDG_CACHE_HOME") &&
           makePrivateFolder(root, "runtime", "XDG_RUNTIME_DIR") && makePrivateFolder(root, "tmp", "TMPDIR");
}

QString chosenFolder(const UITestOptions& options) {
    // The folder is chosen in this order: the option, then NORVO_SCREENSHOT_DIR, then
    // "ui-screenshots" in the current working folder.
    if (!options.screenshotFolder.isEmpty()) return options.screenshotFolder;
    const QString fromEnvironment = qEnvironmentVariable("NORVO_SCREENSHOT_DIR");
    if (!fromEnvironment.isEmpty()) return fromEnvironment;
    return QDir::current().filePath(QStringLiteral("ui-screenshots"));
}

template <class T> T* findEverywhere(const QString& objectName) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // The top-level window itself is checked first, because findChild searches only its
        // descendants.
        if (auto* itself = qobject_cast<T*>(window); itself && window->objectName() == objectName)
            return itself;
        if (T* found = window->findChild<T*>(objectName)) return found;
    }
    return nullptr;
}

// Lets pending layouts and paints reach the display before a picture.
void settleForPicture(UITestSession& session) {
    QCoreApplication::processEvents();
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible()) window->repaint();
    QGuiApplication::sync();
    // The pause keeps the event loop running for 150 ms, so the display catches up before the
    // screen is read.
    session.pause(std::chrono::milliseconds(150));
}

} // namespace

UITestSession::UITestSession(QString screenshotFolder) : folder_(std::move(screenshotFolder)) {}

bool UITestSession::waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!condition()) {
        // The condition is tested before the clock, so a condition that already holds returns true
        // even with a zero timeout.
        if (elapsed.elapsed() >= timeout.count()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Objects scheduled with deleteLater are deleted during the wait too.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ::usleep(5000);
    }
    return true;
}

void UITestSession::pause(std::chrono::milliseconds duration) {
    // A condition that never holds makes waitFor run the event loop for the whole duration and
    // return false.
    waitFor([] { return false; }, duration);
}

QWidget* UITestSession::mainWindow() const {
    // The editor's main window is the widget whose object name is "mainWindow".
    return findEverywhere<QWidget>(QStringLiteral("mainWindow"));
}

QWidget* UITestSession::widget(const QString& objectName) const {
    return findEverywhere<QWidget>(objectName);
}

QAction* UITestSession::action(const QString& objectName) const {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* found = window->findChild<QAction*>(objectName)) return found;
    return nullptr;
}

bool UITestSession::trigger(const QString& objectName) {
    QAction* found = action(objectName);
    // Disabled actions are not triggered, just as a user could not trigger them.
    if (found == nullptr || !found->isEnabled()) return false;
    found->trigger();
    return true;
}

QString UITestSession::capture(const QString& name, QWidget* window) {
    settleForPicture(*this);
    // Falls back to the primary screen when no window is given or the window has no screen.
    QScreen* screen = window != nullptr && window->screen() != nullptr ? window->screen()
                                                                       : QGuiApplication::primaryScreen();
    // Returns an empty path when there is no screen or the folder cannot be created.
    if (screen == nullptr || !QDir(folder_).mkpath(QStringLiteral("."))) return {};
    QPixmap picture;
    if (window != nullptr) {
        // window() is used, so passing any child widget captures its whole top-level frame.
        const QRect frame = window->window()->frameGeometry();
        picture = screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    } else {
        // Without a window the whole screen is captured.
        picture = screen->grabWindow(0);
    }
    const QString path = QDir(folder_).filePath(name + QStringLiteral(".png"));
    return picture.save(path) ? path : QString();
}

void UITestSession::fail(const QString& reason) {
    failed_ = true;
    std::fprintf(stderr, "UI test: %s\n", reason.toLocal8Bit().constData());
}

int runUITest(int argc, char* argv[], const UITestOptions& options,
              const std::function<void(UITestSession&)>& script) {
    QTemporaryDir root;
    // QTemporaryDir removes the tree when runUITest returns.
    if (!root.isValid() || !isolate(root.path())) {
        std::fputs("UI test: cannot make the private folders\n", stderr);
        return 1;
    }

    // argv is copied into owned strings, so the added flags have storage. The char pointers below
    // point into texts, which must outlive the application.
    std::vector<std::string> texts(argv, argv + argc);
    texts.emplace_back("--ui-testing");
    for (const QString& extra : options.extraArguments)
        texts.push_back(extra.toStdString());
    std::vector<char*> arguments;
    for (std::string& text : texts)
        arguments.push_back(text.data());
    arguments.push_back(nullptr);
    // The count leaves out the terminating null pointer that QApplication expects after the
    // arguments.
    int count = static_cast<int>(texts.size());

    UITestSession session(chosenFolder(options));
    QApplication application(count, arguments.data());

    QTimer watchdog;
    watchdog.setSingleShot(true);
    // A hung run saves a picture, reports and ends with _Exit(1), which skips destructors and the
    // editor's quit flow.
    QObject::connect(&watchdog, &QTimer::timeout, [&session] {
        session.capture(QStringLiteral("ui-test-hung"));
        std::fputs("UI test: the run took too long\n", stderr);
        std::_Exit(1);
    });
    // The watchdog starts counting before runEditor enters the event loop, so start-up time counts
    // toward wholeRun.
    watchdog.start(options.wholeRun);

    // Runs once the editor's event loop has started and its window shows.
    QTimer::singleShot(0, &application, [&] {
        // The wait keeps events running inside this callback. When it finishes, whether ready,
        // failed or after the script, the process signals itself with SIGTERM to end the editor.
        const bool ready = session.waitFor(
            [] { return findEverywhere<QWidget>(QString::fromLatin1(readinessMarker)) != nullptr; },
            options.readiness);
        if (!ready) {
            session.capture(QStringLiteral("ui-test-not-ready"));
            session.fail(QStringLiteral("the editor did not become ready"));
        } else {
            try {
                script(session);
            } catch (const std::exception& error) {
                // Only std::exception is caught here; the exception's message becomes the failure
                // reason.
                session.fail(QString::fromLocal8Bit(error.what()));
            }
        }
        ::kill(::getpid(), SIGTERM);
    });

    // runEditor runs the event loop, which fires the queued callback, and returns the editor's own
    // status after the SIGTERM quit.
    const int status = app::runEditor(application);
    // A recorded failure overrides the editor's status.
    return session.failed() ? 1 : status;
}

} // namespace norvo::testing
