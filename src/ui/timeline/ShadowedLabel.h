#pragma once

#include <QFont>
#include <QImage>
#include <QString>

class QPainter;

namespace norvo::ui {

// One line of white text over a soft black shadow (90 % opacity, blurred 2
// points), legible over any picture. The drawing is made once per text, font
// and pixel ratio and kept.
class ShadowedLabel {
public:
    static constexpr double shadowRadius = 2;
    static constexpr double shadowOpacity = 0.9;

    // Draws `text` with the left end of its line at `left` and the top of its
    // line at `top`.
    void paint(QPainter& painter, double left, double top, const QString& text, const QFont& font,
               qreal devicePixelRatio);

private:
    void render();

    QString text_;
    QFont font_;
    qreal devicePixelRatio_ = 0;
    QImage picture_;
};

} // namespace norvo::ui
