#include "ui/window/WindowTitles.h"

#include <QDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

#include <cmath>

namespace norvo::ui {

namespace {
// The icon, the buttons and the padding of a title bar.
constexpr int titleBarFurniture = 130;
constexpr double titleFontScale = 1.2;
} // namespace

int widthForTitle(const QWidget& window) {
    QFont font = window.font();
    font.setBold(true);
    if (font.pointSizeF() > 0) font.setPointSizeF(font.pointSizeF() * titleFontScale);
    const double title = QFontMetricsF(font).horizontalAdvance(window.windowTitle());
    return static_cast<int>(std::ceil(title)) + titleBarFurniture;
}

void titleAlert(QMessageBox& box) {
    box.setWindowTitle(QString::fromUtf8(applicationName));
    // A message box fixes its own size from its layout: a strut in the layout
    // keeps it wide enough.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        const QMargins margins = grid->contentsMargins();
        const int width = widthForTitle(box) - margins.left() - margins.right();
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(),
                      0, 1, grid->columnCount());
    }
}

void titleAlert(QDialog& dialog) {
    dialog.setWindowTitle(QString::fromUtf8(applicationName));
    dialog.setMinimumWidth(widthForTitle(dialog));
}

} // namespace norvo::ui
