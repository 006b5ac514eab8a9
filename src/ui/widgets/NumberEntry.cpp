/*
 * Reads a typed number first through the locale, then as standard notation with commas taken as
 * points, rejecting anything not finite.
 */
#include "ui/widgets/NumberEntry.h"

#include <charconv>
#include <cmath>
#include <string>

namespace norvo::ui::NumberEntry {

namespace {

std::optional<double> finite(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<double> parseInLocale(const QString& text, const QLocale& locale) {
    bool ok = false;
    const double value = locale.toDouble(text, &ok);
    return ok ? finite(value) : std::nullopt;
}

std::optional<double> parseStandard(QString text) {
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    std::string digits = text.toStdString();
    // from_chars takes no leading '+', so one is dropped, but not when another sign follows it:
    // '+-3' and '++3' still fail.
    if (digits.size() > 1 && digits.front() == '+' && digits[1] != '-' && digits[1] != '+')
        digits.erase(0, 1);
    double value = 0;
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, value);
    // Trailing text fails too: for '1.5s' parsing stops before 's', so stop differs from end.
    if (error != std::errc() || stop != end) return std::nullopt;
    return finite(value);
}

} // namespace

std::optional<double> parse(const QString& text, const QLocale& locale) {
    if (const std::optional<double> value = parseInLocale(text, locale)) return value;
    return parseStandard(text);
}

} // namespace norvo::ui::NumberEntry
