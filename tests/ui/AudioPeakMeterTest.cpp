// The peak meter of the scene and audio inspectors: what it reads for a
// file's true peak and a gain, and how it draws that.

#include "ui/inspector/AudioPeakMeter.h"
#include "support/ui/PixelProbes.h"
#include "support/ui/WidgetApplication.h"
#include "ui/widgets/SystemColors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace norvo::ui {
namespace {

using Level = AudioPeakReading::Level;

// The shown value is truePeak × gain, with a negative or NaN gain and a NaN peak taken as 0. Up to
// 0.8 inclusive is safe, above that is loud, and 0.995 or more is clipping. The bar is the value
// capped at 1, and the text rounds to a whole percent, so 0.801 reads 80% and 0.994 reads 99%.
TEST(AudioPeakReading, LevelBarAndReadingFollowThePeakAtTheGain) {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    constexpr float infinity = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        double truePeak;
        double gain;
        Level level;
        double bar;
        const char* text;
        const char* accessibleName;
    };
    const std::vector<Case> cases = {
        {"0.9 at gain 1", 0.9, 1, Level::loud, 0.9, "Peak 90%", "Audio peak 90%"},
        {"0.9 at gain 0.5", 0.9, 0.5, Level::safe, 0.45, "Peak 45%", "Audio peak 45%"},
        {"exactly 0.8 stays green", 1, 0.8, Level::safe, 0.8, "Peak 80%", "Audio peak 80%"},
        {"just above 0.8 turns orange", 1, 0.801, Level::loud, 0.801, "Peak 80%", "Audio peak 80%"},
        {"exactly 0.995 clips", 1, 0.995, Level::clipping, 0.995, "Clipping", "Audio may clip"},
        {"just below 0.995 does not", 1, 0.994, Level::loud, 0.994, "Peak 99%", "Audio peak 99%"},
        {"above full scale fills the bar", 1.3, 1, Level::clipping, 1, "Clipping", "Audio may clip"},
        {"a negative gain counts as 0", 0.9, -1, Level::safe, 0, "Peak 0%", "Audio peak 0%"},
        {"an undefined gain counts as 0", 0.9, std::nan(""), Level::safe, 0, "Peak 0%", "Audio peak 0%"},
        {"silence: an empty bar", 0, 1, Level::safe, 0, "Peak 0%", "Audio peak 0%"},
        {"an undefined peak counts as 0", std::nan(""), 1, Level::safe, 0, "Peak 0%", "Audio peak 0%"},
        {"a quiet file at double gain", 0.09, 2, Level::safe, 0.18, "Peak 18%", "Audio peak 18%"},
        {"a file at -4.6 dBFS at double gain clips", 0.589, 2, Level::clipping, 1, "Clipping",
         "Audio may clip"},
        {"an infinite peak clips", infinity, 1, Level::clipping, 1, "Clipping", "Audio may clip"},
        {"an infinite peak at gain 0 is silence", infinity, 0, Level::safe, 0, "Peak 0%", "Audio peak 0%"},
    };
    for (const Case& c : cases) {
        const AudioPeakReading reading = AudioPeakReading::of(c.truePeak, c.gain);
        EXPECT_EQ(reading.level(), c.level) << c.what;
        EXPECT_NEAR(reading.barFraction(), c.bar, 1e-6) << c.what;
        EXPECT_EQ(reading.text(english), QString::fromUtf8(c.text)) << c.what;
        EXPECT_EQ(reading.accessibleName(english), QString::fromUtf8(c.accessibleName)) << c.what;
    }
}

TEST(AudioPeakReading, ShowsAtMostOneHundredTwentyPercentAndRoundsHalvesToEven) {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // 0.125 shows 12% and 0.135 shows 14%, because halves round to the even percent. 2 × 1 is
    // shown as 1.2, the cap.
    EXPECT_DOUBLE_EQ(AudioPeakReading::of(1, 0.125).shown(), 0.125);
    EXPECT_EQ(AudioPeakReading::of(1, 0.125).text(english), QStringLiteral("Peak 12%"));
    EXPECT_EQ(AudioPeakReading::of(1, 0.135).text(english), QStringLiteral("Peak 14%"));
    EXPECT_DOUBLE_EQ(AudioPeakReading::of(2, 1).shown(), 1.2);
    // The digits and the sign are the locale's.
    EXPECT_EQ(AudioPeakReading::of(0.5, 1).text(QLocale(QLocale::Arabic, QLocale::Egypt)),
              QStringLiteral("Peak ") + QLocale(QLocale::Arabic, QLocale::Egypt).toString(50) +
                  QLocale(QLocale::Arabic, QLocale::Egypt).percent());
}

class AudioPeakMeterTest : public ::testing::Test {
protected:
    // A 300 × 20 meter in US English, so the accessible names compare as fixed strings.
    AudioPeakMeterTest() {
        testing::ensureWidgetApplication();
        meter = std::make_unique<AudioPeakMeter>();
        meter->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        meter->resize(300, 20);
    }

    // The bar's colour at a share of its length, on its middle line.
    QColor barAt(double share) {
        const QRectF bar = meter->barRect();
        const QImage picture = testing::grabPicture(meter.get());
        // The position is truncated to whole pixels, so share 0 lands on the bar's left edge.
        return testing::pixelAt(picture, QPoint(static_cast<int>(bar.left() + share * bar.width()),
                                                static_cast<int>(bar.center().y())));
    }

    std::unique_ptr<AudioPeakMeter> meter;
};

TEST_F(AudioPeakMeterTest, FillsTheBarToThePeakInTheLevelsColor) {
    // In the 300 px wide meter, the bar is 222 px long and 7 px tall.
    EXPECT_EQ(meter->barRect().width(), 300 - 8 - 70);
    EXPECT_EQ(meter->barRect().height(), 7);

    meter->setInputs(0.9, 1);
    EXPECT_EQ(meter->accessibleName(), QStringLiteral("Audio peak 90%"));
    // At 0.9 the orange fill reaches 85% of the bar but not 95%. The looser second check keeps an
    // unfilled pixel from passing as a nearby shade.
    EXPECT_TRUE(testing::isNear(barAt(0.85), systemOrange()));
    EXPECT_FALSE(testing::isNear(barAt(0.95), systemOrange(), 60));

    meter->setInputs(0.9, 0.5);
    // Halving the gain gives 0.45, so the bar is green at 40% and not at 50%.
    EXPECT_TRUE(testing::isNear(barAt(0.4), systemGreen()));
    EXPECT_FALSE(testing::isNear(barAt(0.5), systemGreen(), 60));

    meter->setInputs(1.3, 1);
    EXPECT_EQ(meter->accessibleName(), QStringLiteral("Audio may clip"));
    // 1.3 clips and fills the bar in red up to its end.
    EXPECT_TRUE(testing::isNear(barAt(0.99), systemRed()));

    meter->setInputs(0, 1);
    EXPECT_EQ(meter->accessibleName(), QStringLiteral("Audio peak 0%"));
    // At 0 nothing is filled, not even 2% of the way in.
    EXPECT_FALSE(testing::isNear(barAt(0.02), systemGreen(), 60));
}

} // namespace
} // namespace norvo::ui
