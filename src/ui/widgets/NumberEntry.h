#pragma once

#include <QLocale>
#include <QString>

#include <optional>

namespace norvo::ui::NumberEntry {

// The number typed into a seconds or degrees field: first as the locale's
// number format reads it, else with every "," taken as "." in the standard
// notation, where the whole text must be the number (an optional leading "+",
// no spaces). None for text that neither reads as a finite number: empty
// text, letters, "nan" and "inf" (a project cannot store them).
std::optional<double> parse(const QString& text, const QLocale& locale);

} // namespace norvo::ui::NumberEntry
