#pragma once

#include "ui/widgets/Binding.h"

#include <QAbstractButton>
#include <QColor>
#include <QPointer>

#include <QColorDialog>

namespace norvo::ui {

// A colour swatch that opens the colour picker when clicked. A colour
// accepted in the picker is one whole change of the binding, so one commit;
// a picker cancelled, or accepted after the well has been disabled (an export
// began), writes nothing. The swatch shows the stored colour again whenever
// the binding's sources change.
class ColorWell final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr QSize swatchSize{44, 24};

    enum class Opacity { offered, hidden };

    ColorWell(const QString& title, Binding<QColor> binding, Opacity opacity, QWidget* parent = nullptr);

    // The colour the swatch shows.
    QColor color() const { return color_; }
    bool offersOpacity() const { return opacity_ == Opacity::offered; }
    // The picker while it is open.
    QColorDialog* picker() const { return picker_; }
    // Opens the picker on the stored colour (a click does this).
    void openPicker();
    // Shows the stored colour.
    void refresh();

    QSize sizeHint() const override { return swatchSize; }
    QSize minimumSizeHint() const override { return swatchSize; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void pick(const QColor& color);

    QString title_;
    Binding<QColor> binding_;
    Opacity opacity_;
    QColor color_;
    QPointer<QColorDialog> picker_;
};

} // namespace norvo::ui
