#include "support/ui/WidgetApplication.h"

#include <QApplication>
#include <QFont>
#include <QStyle>
#include <QStyleFactory>

namespace norvo::testing {

void ensureWidgetApplication() {
    if (QApplication::instance() != nullptr) return;
    static int argc = 1;
    static char name[] = "norvo_window_tests";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(QApplication::style()->standardPalette());
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(10);
    QApplication::setFont(font);
}

} // namespace norvo::testing
