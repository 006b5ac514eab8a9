#include "ui/window/WindowTitles.h"

#include <QDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMessageBox>
#include <QSpacerItem>

#include <algorithm>
#include <cmath>

namespace norvo::ui {

namespace {
// The icon, the buttons and the padding of a title bar.
constexpr int titleBarFurniture = 130;
constexpr double titleFontScale = 1.2;
// What Qt puts between a window's title and the display name on X11.
constexpr char16_t titleSeparator[] = u" \u2014 ";
// The width of the strut a message box was given, kept on the box.
constexpr const char* titleStrutProperty = "norvoTitleStrut";
} // namespace

QString shownTitle(const QWidget& window) {
    const QString title = window.windowTitle();
    const QString name = QGuiApplication::applicationDisplayName();
    if (name.isEmpty() || title.endsWith(name)) return title;
    if (title.isEmpty()) return name;
    return title + QString::fromUtf16(titleSeparator) + name;
}

int widthForTitle(const QWidget& window) {
    QFont font = window.font();
    font.setBold(true);
    if (font.pointSizeF() > 0) font.setPointSizeF(font.pointSizeF() * titleFontScale);
    const double title = QFontMetricsF(font).horizontalAdvance(shownTitle(window));
    return static_cast<int>(std::ceil(title)) + titleBarFurniture;
}

void keepTitleWhole(QWidget& window, int limit) {
    const int needed = std::min(widthForTitle(window), limit);
    if (auto* box = qobject_cast<QMessageBox*>(&window)) {
        auto* grid = qobject_cast<QGridLayout*>(box->layout());
        if (grid == nullptr || box->property(titleStrutProperty).toInt() >= needed) return;
        const QMargins margins = grid->contentsMargins();
        grid->addItem(new QSpacerItem(needed - margins.left() - margins.right(), 0, QSizePolicy::Fixed,
                                      QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
        box->setProperty(titleStrutProperty, needed);
        return;
    }
    if (window.minimumWidth() == window.maximumWidth()) return; // fixed by design
    if (window.minimumWidth() < needed) window.setMinimumWidth(needed);
}

void titleAlert(QDialog& dialog) {
    dialog.setWindowTitle(QString::fromUtf8(applicationName));
}

} // namespace norvo::ui
