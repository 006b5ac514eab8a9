#include "ui/widgets/SecondsInput.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace norvo::ui::SecondsInput {

namespace {

// The value with `digits` fraction digits, rounded from its exact binary
// value with ties to even, in the C locale's form, then trailing zeros
// removed. `value` is finite.
std::string roundedDecimal(double value, int digits) {
    char buffer[400]; // the longest double in fixed form has 309 integer digits
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, digits);
    std::string text(buffer, written.ptr);
    while (text.find('.') != std::string::npos && text.back() == '0')
        text.pop_back();
    if (text.back() == '.') text.pop_back();
    if (text == "-0") text = "0";
    return text;
}

int digitsAfterPoint(const std::string& decimal) {
    const std::size_t point = decimal.find('.');
    return point == std::string::npos ? 0 : static_cast<int>(decimal.size() - point - 1);
}

} // namespace

QString display(double value, const QLocale& locale, int fractionDigits) {
    QLocale format(locale);
    format.setNumberOptions(QLocale::OmitGroupSeparator);
    if (std::isnan(value)) return QStringLiteral("NaN");
    if (std::isinf(value))
        return value < 0 ? format.negativeSign() + QStringLiteral("∞") : QStringLiteral("∞");
    // The rounded decimal read back is the double nearest to it, far from any
    // tie, so the locale prints exactly its digits.
    const std::string decimal = roundedDecimal(value, std::clamp(fractionDigits, 0, 17));
    double rounded = 0;
    std::from_chars(decimal.data(), decimal.data() + decimal.size(), rounded);
    return format.toString(rounded, 'f', digitsAfterPoint(decimal));
}

} // namespace norvo::ui::SecondsInput
