#include "ui/SecondsInput.h"

#include <charconv>
#include <cmath>
#include <string>

namespace norvo::ui::SecondsInput {

namespace {

// The value with two fraction digits, rounded from its exact binary value
// with ties to even, in the C locale's form, then trailing zeros removed.
// `value` is finite.
std::string roundedDecimal(double value) {
    char buffer[400]; // the longest double in fixed form has 309 integer digits
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    std::string text(buffer, written.ptr);
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.') text.pop_back();
    if (text == "-0") text = "0";
    return text;
}

int fractionDigits(const std::string& decimal) {
    const std::size_t point = decimal.find('.');
    return point == std::string::npos ? 0 : static_cast<int>(decimal.size() - point - 1);
}

} // namespace

QString display(double value, const QLocale& locale) {
    QLocale format(locale);
    format.setNumberOptions(QLocale::OmitGroupSeparator);
    if (std::isnan(value)) return QStringLiteral("NaN");
    if (std::isinf(value))
        return value < 0 ? format.negativeSign() + QStringLiteral("∞") : QStringLiteral("∞");
    // The rounded decimal read back is the double nearest to it, far from any
    // tie, so the locale prints exactly its digits.
    const std::string decimal = roundedDecimal(value);
    double rounded = 0;
    std::from_chars(decimal.data(), decimal.data() + decimal.size(), rounded);
    return format.toString(rounded, 'f', fractionDigits(decimal));
}

} // namespace norvo::ui::SecondsInput
