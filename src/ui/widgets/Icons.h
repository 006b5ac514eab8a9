#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace norvo::ui::Icons {

// The interface's own icon set, bundled with the application and looked up
// by name ("film", "plus", "waveform" …), so no desktop icon theme is needed.

// Whether the set has an icon of that name.
bool has(const QString& name);

// The icon drawn in `color` at `size` points for a screen of
// `devicePixelRatio`; a null pixmap for an unknown name.
QPixmap pixmap(const QString& name, QSize size, const QColor& color, qreal devicePixelRatio = 1);

// The icon in `color` for views that take a QIcon (at 1× and 2×); a null icon
// for an unknown name.
QIcon icon(const QString& name, QSize size, const QColor& color);

} // namespace norvo::ui::Icons
