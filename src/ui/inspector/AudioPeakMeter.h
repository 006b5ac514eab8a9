#pragma once

#include <QLocale>
#include <QString>
#include <QWidget>

namespace norvo::ui {

// How loud an item's sound gets at its gain: its file's true peak (the
// loudest sample's magnitude, 1 at full scale) times the gain; a negative or
// undefined peak or gain counts as 0.
struct AudioPeakReading {
    enum class Level { safe, loud, clipping };

    // A peak at or above this clips.
    static constexpr double clippingPeak = 0.995;
    // Above this (and below clipping) the sound is loud.
    static constexpr double loudPeak = 0.8;
    // The reading shows no more than this.
    static constexpr double highestShown = 1.2;

    double peak = 0;

    static AudioPeakReading of(double truePeak, double gain);

    bool isClipping() const { return peak >= clippingPeak; }
    Level level() const;
    // The peak as shown in the reading, at most 1.2.
    double shown() const;
    // The share of the bar that is filled, 0 to 1.
    double barFraction() const;
    // "Clipping", or "Peak " and the shown peak as a whole percentage.
    QString text(const QLocale& locale = QLocale()) const;
    // "Audio may clip", or "Audio peak " and the shown peak as a percentage.
    QString accessibleName(const QLocale& locale = QLocale()) const;
};

// The peak meter of the scene and audio inspectors: a 7-point level bar that
// fills with the peak (green, orange above 0.8, red when clipping) and, 8
// points to its right, a 70-point reading. Its accessible name says the same.
class AudioPeakMeter final : public QWidget {
public:
    static constexpr int barHeight = 7;
    static constexpr int spacing = 8;
    static constexpr int readingWidth = 70;

    explicit AudioPeakMeter(QWidget* parent = nullptr);

    void setInputs(double truePeak, double gain);
    const AudioPeakReading& reading() const { return reading_; }

    // Where the bar lies in the widget.
    QRectF barRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    AudioPeakReading reading_;
};

} // namespace norvo::ui
