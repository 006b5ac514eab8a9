#pragma once

#include <QLocale>
#include <QString>

namespace norvo::ui::SecondsInput {

// The text of a numeric entry field for seconds or degrees: the value
// rounded to two fraction digits (exact ties to even), trailing zeros and a
// bare decimal separator dropped, in the locale's digits, separator and minus
// sign, without grouping. 0.125 reads "0.12", 1234.5 "1234.5", and 1.5 in
// German "1,5".
QString display(double value, const QLocale& locale);

} // namespace norvo::ui::SecondsInput
