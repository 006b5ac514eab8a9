#pragma once

#include <QLocale>
#include <QString>

namespace norvo::ui::SecondsInput {

// The text of a numeric entry field for seconds or degrees: the value
// rounded to `fractionDigits` fraction digits (exact ties to even), trailing
// zeros and a bare decimal separator dropped, in the locale's digits,
// separator and minus sign, without grouping. With two digits 0.125 reads
// "0.12", 1234.5 "1234.5", and 1.5 in German "1,5"; with one, 2.25 reads
// "2.2" and 3.0 "3".
QString display(double value, const QLocale& locale, int fractionDigits = 2);

} // namespace norvo::ui::SecondsInput
