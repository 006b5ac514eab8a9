#pragma once

#include <QLocale>
#include <QString>

namespace norvo::ui {

// A share (1 is a hundred percent) as a whole percentage: the locale's digits
// followed by its percent sign ("43%" for 0.427). Halves go to the even
// neighbour; a share that is not finite reads as 0.
QString wholePercent(double share, const QLocale& locale = QLocale());

} // namespace norvo::ui
