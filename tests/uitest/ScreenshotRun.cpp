// Pictures of the editor as it starts for interface tests, for reviewers to
// look at: the fixture project, every inspector tab, the crop editor, the
// keyboard shortcuts window and the About window. A picture whose window or
// control is not there is named on standard error and the run goes on to take
// the others, then fails; so does a run whose editor does not become ready or
// whose picture cannot be saved.
//
//     xvfb-run -a -s "-screen 0 1920x1200x24" ./build/tests/ui_screenshot_run [folder]

#include "support/uitest/UITestHarness.h"

#include <QAbstractButton>
#include <QApplication>
#include <QSet>
#include <QTabBar>
#include <QWidget>

#include <chrono>

using namespace std::chrono_literals;
using norvo::testing::UITestSession;

namespace {

constexpr auto settleTime = 300ms;

void save(UITestSession& session, const QString& name, QWidget* window) {
    if (session.capture(name, window).isEmpty()) session.fail(QStringLiteral("cannot save ") + name);
}

void missing(UITestSession& session, const QString& name, const QString& why) {
    session.fail(QStringLiteral("the picture \"") + name + QStringLiteral("\" cannot be taken: ") + why);
}

// The visible button labelled `text` anywhere in `root`.
QAbstractButton* button(QWidget* root, const QString& text) {
    for (QAbstractButton* candidate : root->findChildren<QAbstractButton*>())
        if (candidate->text() == text && candidate->isVisible()) return candidate;
    return nullptr;
}

QSet<QWidget*> visibleWindows() {
    QSet<QWidget*> windows;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible()) windows.insert(window);
    return windows;
}

void inspectorTabs(UITestSession& session) {
    auto* tabs = qobject_cast<QTabBar*>(session.widget(QStringLiteral("inspector.tabs")));
    if (tabs == nullptr)
        return missing(session, QStringLiteral("inspector tabs"), QStringLiteral("no inspector tabs"));
    for (int index = 0; index < tabs->count(); ++index) {
        tabs->setCurrentIndex(index);
        session.pause(settleTime);
        save(session, QStringLiteral("inspector-") + tabs->tabText(index).toLower(), session.mainWindow());
    }
    tabs->setCurrentIndex(0);
    session.pause(settleTime);
}

// The crop editor over the first scene, opened from the scene inspector and
// cancelled afterwards.
void cropEditor(UITestSession& session) {
    const QString name = QStringLiteral("crop-editor");
    QAbstractButton* edit = button(session.mainWindow(), QStringLiteral("Edit Crop on Canvas\u2026"));
    if (edit == nullptr)
        return missing(session, name, QStringLiteral("the scene inspector has no crop button"));
    edit->click();
    session.pause(settleTime);
    save(session, name, session.mainWindow());
    if (QAbstractButton* cancel = button(session.mainWindow(), QStringLiteral("Cancel"))) cancel->click();
    session.pause(settleTime);
}

// A window a menu command opens, pictured alone and closed again.
void shellWindow(UITestSession& session, const char* action, const QString& name) {
    const QSet<QWidget*> before = visibleWindows();
    if (!session.trigger(QString::fromLatin1(action)))
        return missing(session, name,
                       QStringLiteral("no enabled menu command ") + QString::fromLatin1(action));
    QWidget* opened = nullptr;
    session.waitFor(
        [&] {
            for (QWidget* window : visibleWindows())
                if (!before.contains(window)) opened = window;
            return opened != nullptr;
        },
        2s);
    if (opened == nullptr) return missing(session, name, QStringLiteral("no window opened"));
    session.pause(settleTime);
    save(session, name, opened);
    opened->close();
    session.pause(settleTime);
}

} // namespace

int main(int argc, char* argv[]) {
    norvo::testing::UITestOptions options;
    if (argc > 1) {
        options.screenshotFolder = QString::fromLocal8Bit(argv[1]);
        argc = 1;
    }
    return norvo::testing::runUITest(argc, argv, options, [](UITestSession& session) {
        save(session, QStringLiteral("editor-ready"), session.mainWindow());
        inspectorTabs(session);
        cropEditor(session);
        shellWindow(session, "action.help.keyboard-shortcuts", QStringLiteral("keyboard-shortcuts"));
        shellWindow(session, "action.help.about", QStringLiteral("about"));
    });
}
