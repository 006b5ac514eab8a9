#include "ui/widgets/WaveformView.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace norvo::ui::WaveformDrawing {

namespace {

// The widest waveform laid out: as wide as a widget may be.
constexpr double widestColumns = QWIDGETSIZE_MAX;
// Lines never get thinner than this share of the height (silence) nor taller
// than 0.92 of it.
constexpr double quietestBin = 0.04;
constexpr double halfHeightShare = 0.46;
constexpr double opacity = 0.72;

// A bin as drawn: not-a-number counts as silence, anything beyond full scale
// as full scale.
double drawnLevel(float bin) {
    if (std::isnan(bin)) return 0;
    return std::clamp(static_cast<double>(bin), 0.0, 1.0);
}

// A column index within 0…columns from a coordinate, whatever the coordinate.
int columnAt(double x, int columns) {
    if (std::isnan(x)) return 0;
    return static_cast<int>(std::clamp(x, 0.0, static_cast<double>(columns)));
}

// The integer part of `value` within lo … hi; an undefined value gives
// `ifUndefined`.
double truncatedWithin(double value, double lo, double hi, double ifUndefined) {
    if (std::isnan(value)) return ifUndefined;
    return std::clamp(std::trunc(value), lo, hi);
}

} // namespace

std::optional<SampleRange> trimmedRange(double sourceDuration, double trimStart, double trimEnd,
                                        std::size_t sampleCount) {
    if (sampleCount == 0 || !(sourceDuration > 0)) return std::nullopt;
    const double n = static_cast<double>(sampleCount);
    const double first = truncatedWithin(trimStart / sourceDuration * n, 0, n - 1, 0);
    const double end = truncatedWithin((sourceDuration - trimEnd) / sourceDuration * n, first + 1, n, n);
    return SampleRange{static_cast<std::size_t>(first), static_cast<std::size_t>(end)};
}

int columnCount(double width) {
    if (!(width > 0)) return 1;
    return static_cast<int>(std::max(std::ceil(std::min(width, widestColumns)), 1.0));
}

std::optional<ColumnBins> ColumnBins::over(const Waveform& waveform, int columns) {
    const std::size_t n = waveform.samples.size();
    const SampleRange range = waveform.sampleRange.value_or(SampleRange{0, n});
    const std::size_t hi = std::min(range.hi, n);
    const std::size_t lo = std::min(range.lo, hi);
    if (lo == hi || columns < 1) return std::nullopt;
    return ColumnBins(lo, hi - lo, std::max(waveform.repetitions, 1), columns);
}

// t = column × repetitions / columns; the bin is the integer part of t's
// fraction × count, worked out in whole numbers so that every copy restarts
// exactly at its first bin.
std::size_t ColumnBins::operator()(int column) const {
    const std::uint64_t position = static_cast<std::uint64_t>(column) * repetitions_ % columns_;
    return lo_ + std::min(static_cast<std::size_t>(position * count_ / columns_), count_ - 1);
}

std::vector<std::size_t> columnBins(const Waveform& waveform, int columns) {
    const std::optional<ColumnBins> binOf = ColumnBins::over(waveform, columns);
    if (!binOf) return {};
    std::vector<std::size_t> bins;
    bins.reserve(static_cast<std::size_t>(columns));
    for (int i = 0; i < columns; ++i)
        bins.push_back((*binOf)(i));
    return bins;
}

QPainterPath path(const Waveform& waveform, QSizeF size, int firstColumn, int endColumn) {
    QPainterPath lines;
    if (waveform.samples.empty() || !(size.width() > 0) || !(size.height() > 0)) return lines;
    const int columns = columnCount(size.width());
    firstColumn = std::clamp(firstColumn, 0, columns);
    endColumn = std::clamp(endColumn, firstColumn, columns);
    const std::optional<ColumnBins> binOf = ColumnBins::over(waveform, columns);
    if (!binOf) return lines;
    const double middle = size.height() / 2;
    // The exposed columns only: a waveform far wider than the screen costs
    // no more than the part that shows.
    for (int i = firstColumn; i < endColumn; ++i) {
        const double level = std::max(drawnLevel(waveform.samples[(*binOf)(i)]), quietestBin);
        const double reach = level * size.height() * halfHeightShare;
        // The middle of the column, so a one-point line covers one pixel.
        const double x = i + 0.5;
        lines.moveTo(x, middle - reach);
        lines.lineTo(x, middle + reach);
    }
    return lines;
}

void paint(QPainter& painter, const QRectF& rect, const Waveform& waveform, const QColor& color,
           const QRectF& exposed) {
    if (waveform.samples.empty() || !(rect.width() > 0) || !(rect.height() > 0)) return;
    const int columns = columnCount(rect.width());
    const int first = columnAt(std::floor(exposed.left() - rect.left()), columns);
    const int end = columnAt(std::ceil(exposed.right() - rect.left()) + 1, columns);
    const QPainterPath lines = path(waveform, rect.size(), first, end);
    if (lines.isEmpty()) return;
    QColor stroke = color;
    stroke.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    painter.save();
    painter.translate(rect.topLeft());
    painter.setPen(QPen(stroke, 1, Qt::SolidLine, Qt::FlatCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(lines);
    painter.restore();
}

} // namespace norvo::ui::WaveformDrawing

namespace norvo::ui {

WaveformView::WaveformView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void WaveformView::setWaveform(Waveform waveform) {
    if (waveform == waveform_) return;
    waveform_ = std::move(waveform);
    update();
}

void WaveformView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    WaveformDrawing::paint(painter, rect(), waveform_, palette().color(QPalette::WindowText), event->rect());
}

} // namespace norvo::ui
