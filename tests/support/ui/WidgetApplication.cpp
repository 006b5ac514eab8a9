#include "support/ui/WidgetApplication.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFont>
#include <QStyle>
#include <QStyleFactory>

namespace norvo::testing {

void ensureWidgetApplication() {
    if (QApplication::instance() == nullptr) {
        // Left to the end of the process: destroyed among the static objects
        // it would take the X11 connection down after what relies on it.
        static int argc = 1;
        static char name[] = "norvo_window_tests";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
    static bool pinned = false;
    if (pinned) return;
    pinned = true;
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(QApplication::style()->standardPalette());
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(10);
    QApplication::setFont(font);
}

void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

} // namespace norvo::testing
