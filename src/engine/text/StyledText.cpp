/*
 * Converts a TextOverlay into StyledText, cleaning its values on the way. Colours are clamped, and
 * non-finite or invalid sizes, tracking and spacing are replaced. Every kind of line break becomes
 * U+2028, alignment maps onto Qt's values, and resolveFont supplies the font.
 */
#include "engine/text/StyledText.h"

#include "engine/text/FontResolver.h"

#include <algorithm>
#include <cmath>

namespace norvo::engine {

namespace {

double unit(double component) {
    return std::isnan(component) ? 0.0 : std::clamp(component, 0.0, 1.0);
}

Qt::Alignment alignmentFor(TextAlignment alignment) {
    switch (alignment) {
    case TextAlignment::left:
        return Qt::AlignLeft;
    case TextAlignment::center:
        return Qt::AlignHCenter;
    case TextAlignment::right:
        return Qt::AlignRight;
    }
    // An enum value that is not listed falls back to centred.
    return Qt::AlignHCenter;
}

QString withLineSeparators(const std::string& text) {
    QString result = QString::fromStdString(text);
    // CRLF is replaced first so that it becomes one separator rather than two.
    result.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    result.replace(QLatin1Char('\n'), QChar::LineSeparator);
    result.replace(QLatin1Char('\r'), QChar::LineSeparator);
    return result;
}

} // namespace

QColor toQColor(const RGBAColor& color) {
    return QColor::fromRgbF(static_cast<float>(unit(color.red)), static_cast<float>(unit(color.green)),
                            static_cast<float>(unit(color.blue)), static_cast<float>(unit(color.alpha)));
}

StyledText styledText(const TextOverlay& block) {
    StyledText styled;
    styled.text = withLineSeparators(block.text);
    styled.font = resolveFont(QString::fromStdString(block.fontName), block.weight,
                              std::isfinite(block.fontSize) && block.fontSize > 0 ? block.fontSize : 1.0);
    styled.font.setLetterSpacing(QFont::AbsoluteSpacing,
                                 std::isfinite(block.tracking) ? block.tracking : 0.0);
    styled.option.setAlignment(alignmentFor(block.alignment));
    styled.option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    styled.color = toQColor(block.color);
    styled.lineSpacing = std::isfinite(block.lineSpacing) ? block.lineSpacing : 0.0;
    // NaN fails the test, so a NaN stroke width gives no stroke.
    if (block.strokeWidth > 0)
        styled.stroke = StyledText::Stroke{toQColor(block.strokeColor), block.strokeWidth};
    return styled;
}

} // namespace norvo::engine
