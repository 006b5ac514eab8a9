/*
 * Builds the centred placeholder for a project without scenes: a symbol label, a title and a
 * secondary hint, held in the middle by equal stretches above and below. The symbol is a pixmap
 * tinted and sized for one screen, so it is drawn again whenever its colour or screen may have
 * changed: at construction, on a palette change and each time the widget shows.
 */
#include "ui/canvas/CanvasEmptyState.h"

#include "ui/widgets/Icons.h"
#include "ui/widgets/SystemColors.h"
#include "ui/widgets/SystemFonts.h"
#include "ui/widgets/ValueRow.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace norvo::ui {

namespace {

// Plain text, so each string shows exactly as written and is never read as rich text.
QLabel* centredLabel(const QString& name, const QString& text) {
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

} // namespace

CanvasEmptyState::CanvasEmptyState(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("canvas.empty-state"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(padding, padding, padding, padding);
    stack->setSpacing(spacing);
    // Equal stretches before the symbol and after the hint keep the group vertically centred.
    stack->addStretch(1);
    symbol_ = centredLabel(QStringLiteral("canvas.empty-state.symbol"), {});
    symbol_->setFixedSize(symbolSize, symbolSize);
    stack->addWidget(symbol_, 0, Qt::AlignHCenter);
    QLabel* title =
        centredLabel(QStringLiteral("canvas.empty-state.title"), QStringLiteral("Start your video"));
    title->setFont(title2Font(font()));
    stack->addWidget(title);
    QLabel* hint = centredLabel(QStringLiteral("canvas.empty-state.hint"),
                                QStringLiteral("Add clips and photos, then layer in text and music."));
    setSecondaryStyle(hint);
    stack->addWidget(hint);
    stack->addStretch(1);
    drawSymbol();
}

void CanvasEmptyState::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The base handling runs first; only a palette change alters the secondary colour the symbol
    // is painted in.
    if (event->type() == QEvent::PaletteChange) drawSymbol();
}

void CanvasEmptyState::showEvent(QShowEvent*) {
    drawSymbol();
}

// In the colour of secondary text, sharp on the screen it shows on (known
// once shown).
void CanvasEmptyState::drawSymbol() {
    symbol_->setPixmap(Icons::pixmap(QStringLiteral("play.rectangle"), QSize(symbolSize, symbolSize),
                                     secondaryColor(palette()), devicePixelRatioF()));
}

} // namespace norvo::ui
