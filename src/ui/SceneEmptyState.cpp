/*
 * The constructor builds a column holding a film symbol and a headline title. Stretches keep the
 * column centred in whatever space the widget is given.
 */
#include "ui/SceneEmptyState.h"

#include "ui/Icons.h"
#include "ui/SystemColors.h"
#include "ui/SystemFonts.h"

#include <QLabel>
#include <QVBoxLayout>

namespace norvo::ui {

namespace {

constexpr QSize symbolSize(28, 28);
constexpr int stackSpacing = 10;

} // namespace

SceneEmptyState::SceneEmptyState(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("sceneEmptyState"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    auto* symbol = new QLabel;
    symbol->setObjectName(QStringLiteral("symbol"));
    // The symbol is tinted once, at 28 by 28 points, from the palette as it stands when the widget
    // is built.
    symbol->setPixmap(Icons::pixmap(QStringLiteral("film"), symbolSize, secondaryColor(palette()), 2));
    symbol->setAlignment(Qt::AlignCenter);

    auto* title = new QLabel(QStringLiteral("Select a scene"));
    title->setObjectName(QStringLiteral("title"));
    title->setFont(headlineFont(title->font()));
    title->setAlignment(Qt::AlignCenter);

    auto* stack = new QVBoxLayout(this);
    stack->setSpacing(stackSpacing);
    // Equal stretches above and below keep the symbol and title centred vertically however tall
    // the tab is, with 10 points between them.
    stack->addStretch(1);
    stack->addWidget(symbol);
    stack->addWidget(title);
    stack->addStretch(1);
}

} // namespace norvo::ui
