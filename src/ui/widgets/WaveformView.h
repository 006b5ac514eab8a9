#pragma once

#include <QColor>
#include <QPainterPath>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class QPainter;

namespace norvo::ui {

// A half-open range of bin indexes, lo up to but not including hi.
struct SampleRange {
    std::size_t lo = 0;
    std::size_t hi = 0;

    friend bool operator==(const SampleRange&, const SampleRange&) = default;
};

// What a waveform shows: peak bins from 0 (silence) to 1 (full scale), the
// bins to draw (all when absent) and how many copies of them to lay side by
// side.
struct Waveform {
    std::vector<float> samples;
    std::optional<SampleRange> sampleRange;
    int repetitions = 1;

    friend bool operator==(const Waveform&, const Waveform&) = default;
};

// The mirrored peak waveform that clips and inspectors draw: one vertical
// line per point of width, each showing the bin under its column (no
// averaging), at most 92 % of the height and never thinner than 3.68 %, so
// silence is a thin line along the middle. Every copy of a repeated range
// takes an equal share of the width.
namespace WaveformDrawing {

// The bins of a waveform of `sampleCount` bins over a whole source that
// cover what is left of it between two trims: at least one bin, the last one
// when the start trim passes the end. None when there are no bins or the
// source has no length. Undefined trims give bounded ranges.
std::optional<SampleRange> trimmedRange(double sourceDuration, double trimStart, double trimEnd,
                                        std::size_t sampleCount);

// Which bin (an index into `samples`) a column of a waveform `columns` wide
// shows.
class ColumnBins {
public:
    // None when there is nothing to draw: no samples, an empty range or no
    // column.
    static std::optional<ColumnBins> over(const Waveform& waveform, int columns);
    std::size_t operator()(int column) const;

private:
    ColumnBins(std::size_t lo, std::size_t count, int repetitions, int columns)
        : lo_(lo), count_(count), repetitions_(static_cast<std::uint64_t>(repetitions)),
          columns_(static_cast<std::uint64_t>(columns)) {}

    std::size_t lo_;
    std::uint64_t count_;
    std::uint64_t repetitions_;
    std::uint64_t columns_;
};

// The bin each column from 0 to `columns` − 1 shows; empty when there is
// nothing to draw.
std::vector<std::size_t> columnBins(const Waveform& waveform, int columns);

// The number of one-point columns over a width: the width rounded up, at
// least 1, and never beyond what a widget can be wide.
int columnCount(double width);

// The lines of the waveform over `size`, for the columns whose x lies in
// [firstColumn, endColumn) only, all in one path.
QPainterPath path(const Waveform& waveform, QSizeF size, int firstColumn, int endColumn);

// Strokes the waveform into `rect` once, one point wide, in `color` at 72 %
// opacity; only the columns inside `exposed` are drawn.
void paint(QPainter& painter, const QRectF& rect, const Waveform& waveform, const QColor& color,
           const QRectF& exposed);

} // namespace WaveformDrawing

// A waveform filling the widget, drawn in its foreground colour. It is not
// opaque, takes no mouse events and is hidden from accessibility.
class WaveformView final : public QWidget {
public:
    explicit WaveformView(QWidget* parent = nullptr);

    const Waveform& waveform() const { return waveform_; }
    void setWaveform(Waveform waveform);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Waveform waveform_;
};

} // namespace norvo::ui
