// What the overlay, text, audio and music clips show: the music's copies
// of its trimmed waveform, the bins over trimmed sources, names with and
// without extensions, the overlay's thumbnail, the text clip's regions,
// colours, grips, help texts and accessibility.

#include "support/NonFiniteNumbers.h"
#include "support/ui/PixelProbes.h"
#include "support/ui/TestPictures.h"
#include "ui/ItemClipBench.h"
#include "ui/timeline/ClipTrimHandle.h"
#include "ui/timeline/ItemClipRules.h"
#include "ui/widgets/SystemColors.h"

#include <QAccessible>
#include <QAccessibleActionInterface>

#include <gtest/gtest.h>

#include <limits>

namespace norvo::ui::test {
namespace {

using norvo::testing::infinity;
using norvo::testing::notANumber;

namespace itemRules = ItemClipRules;

// Builds a bed on a fixed path from a source length and two trims, looping unless told not to, so
// each case below differs only in the numbers that matter to it.
MusicTrack music(double source, double trimStart, double trimEnd, bool loop = true) {
    MusicTrack bed;
    bed.path = "/media/a.mp3";
    bed.sourceDuration = source;
    bed.trimStart = trimStart;
    bed.trimEnd = trimEnd;
    bed.loop = loop;
    return bed;
}

// Widths are in points and scales in points per second, so 25 * 40 at 40 is a 25-second clip. Over
// the 10 seconds left of music(12, 1, 1) it needs 25 / 10 rounded up, 3 copies; 20 s over 10 s
// needs exactly 2.
TEST(ItemClipRules, MusicRepeatsItsTrimmedSourceToCoverTheClip) {
    struct Case {
        const char* name;
        MusicTrack bed;
        double width, scale;
        int repetitions;
    };
    // Every degenerate bed or width expects a single copy: no looping, trims that meet or pass the
    // source, a zero, infinite or undefined length, or no width. A count that would run without
    // bound (1e-300 s under 16e6 points, or an infinite width) stops at maximumRepetitions.
    const Case cases[] = {
        {"25 s over a 10 s trimmed source", music(12, 1, 1), 25 * 40, 40, 3},
        {"exactly two passes", music(10, 0, 0), 20 * 40, 40, 2},
        {"shorter than one pass", music(10, 0, 0), 4 * 40, 40, 1},
        {"without looping", music(12, 1, 1, false), 25 * 40, 40, 1},
        {"no source left", music(10, 6, 4), 25 * 40, 40, 1},
        {"trims past the source", music(10, 8, 8), 25 * 40, 40, 1},
        {"no source length", music(0, 0, 0), 25 * 40, 40, 1},
        {"a tiny source under an enormous clip", music(1e-300, 0, 0), 16e6, 36,
         itemRules::maximumRepetitions},
        {"an infinite width", music(10, 0, 0), infinity, 40, itemRules::maximumRepetitions},
        {"an undefined width", music(10, 0, 0), notANumber, 40, 1},
        {"an undefined trim", music(10, notANumber, 0), 25 * 40, 40, 1},
        {"an infinite source", music(infinity, 0, 0), 25 * 40, 40, 1},
        {"no width", music(10, 0, 0), 0, 40, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(itemRules::musicRepetitions(c.bed, c.width, c.scale), c.repetitions) << c.name;
}

// Each copy of a looping bed is drawn as long as its trimmed source plays and
// restarts at the trimmed start; the clip cuts the last copy where the music
// stops, so every copy lines up with its sound on the ruler.
TEST(ItemClipRules, EachCopyOfTheMusicIsItsTrimmedSourceAtTheTimelinesScale) {
    // 320 bins over 32 s, trimmed to 10 s from 10 s: bins 100 … 199, 120
    // points a copy at 12 points a second; a 25-second clip shows two copies
    // and half of a third.
    const MusicTrack bed = music(32, 10, 12);
    // The 300 is the clip's width: 25 seconds at 12 points a second.
    const itemRules::PlacedWaveform placed =
        itemRules::musicWaveform(bed, std::vector<float>(320, 0.5f), 300, 12);
    // 25 s of clip over 10 s of trimmed source rounds up to 3 copies.
    ASSERT_EQ(placed.waveform.repetitions, 3);
    EXPECT_DOUBLE_EQ(placed.left, 0);
    // Three whole copies of 120 points make 360, wider than the 300-point clip, whose edge cuts
    // the third copy halfway.
    EXPECT_DOUBLE_EQ(placed.width, 360);
    // columnBins gives, for each of the 360 drawn columns, the index of the bin it shows.
    const std::vector<std::size_t> bins = WaveformDrawing::columnBins(placed.waveform, 360);
    for (const int copy : {0, 1, 2}) {
        // 32 s over 320 bins is 10 bins a second, so the trimmed start of 10 s is bin 100 at each
        // copy's first column.
        EXPECT_EQ(bins[static_cast<std::size_t>(copy * 120)], 100u) << copy;
        // Each copy's last column, 119 points after its first, shows bin 199, the last bin before
        // the 12-second end trim.
        EXPECT_EQ(bins[static_cast<std::size_t>(copy * 120 + 119)], 199u) << copy;
    }
    // A bed that does not loop, cut by the project's end after 5 of its 10
    // seconds: the clip shows the first half of its trimmed source.
    const itemRules::PlacedWaveform cut =
        itemRules::musicWaveform(music(32, 10, 12, false), std::vector<float>(320, 0.5f), 60, 12);
    // A bed that does not loop is drawn as one whole copy, 10 s × 12 = 120 points, even though the
    // clip is only 60 points wide.
    EXPECT_DOUBLE_EQ(cut.width, 120);
    // Column 59, the clip's last, lands on bin 100 + 59 × 100 / 120, rounded down to 149: the
    // middle of the trimmed source.
    EXPECT_EQ(WaveformDrawing::columnBins(cut.waveform, 120)[59], 149u);
    // Without a source length the bins spread over the clip.
    EXPECT_DOUBLE_EQ(itemRules::musicWaveform(music(0, 0, 0), std::vector<float>(320, 0.5f), 300, 12).width,
                     300);
}

// The audio clip draws the source it plays where it is heard: one bin of
// 0.125 s of a 40-second file at 8 points a second is one point.
TEST(ItemClipRules, AudioDrawsTheSourceThatPlaysAtTheTimelinesScale) {
    // The quiet NaN stands for a source length that is not a number.
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // The first six fields give the clip, the seconds it plays and the bin count. The last three
    // give the expected bin range (none for all bins), the drawing's left offset and its width in
    // points.
    struct Case {
        const char* what;
        double source, trimStart, trimEnd, rate, played;
        std::size_t bins;
        std::optional<SampleRange> range;
        double left, width;
    };
    // At 0.125 s a bin, a 1.3 s trim starts in bin 10, which begins 0.05 s earlier, so the drawing
    // starts 0.05 × 8 = 0.4 points left of the clip. Its width is then 310 bins × 0.125 s × 8 =
    // 310 points. At rate 2, 5 s of play cover 80 bins but only 40 points.
    const Case cases[] = {
        {"untrimmed, all of it plays", 40, 0, 0, 1, 40, 320, SampleRange{0, 320}, 0, 320},
        {"trims on bin edges", 40, 2, 3, 1, 35, 320, SampleRange{16, 296}, 0, 280},
        {"the project's end cuts the clip", 40, 0, 0, 1, 10.5, 320, SampleRange{0, 84}, 0, 84},
        {"a trim inside a bin starts the drawing before the clip", 40, 1.3, 0, 1, 38.7, 320,
         SampleRange{10, 320}, -0.4, 310},
        {"twice as fast: 5 s play 10 s of source", 40, 0, 0, 2, 5, 320, SampleRange{0, 80}, 0, 40},
        {"played longer than the clip counts as the clip", 40, 30, 0, 1, 99, 320, SampleRange{240, 320}, 0,
         80},
        {"no source length: every bin over the clip", 0, 0, 0, 1, 5, 320, std::nullopt, 0, 123},
        {"an undefined length: every bin over the clip", nan, 0, 0, 1, 5, 320, std::nullopt, 0, 123},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AudioClip clip;
        clip.sourceDuration = c.source;
        clip.trimStart = c.trimStart;
        clip.trimEnd = c.trimEnd;
        clip.playbackRate = c.rate;
        // The 123 is the clip's width, which the cases without a usable source length fill with
        // every bin.
        const itemRules::PlacedWaveform placed =
            itemRules::audioWaveform(clip, std::vector<float>(c.bins, 0.5f), c.played, 123, 8);
        EXPECT_EQ(placed.waveform.samples.size(), c.bins);
        EXPECT_EQ(placed.waveform.sampleRange, c.range);
        // Audio never repeats, unlike the music bed, in every case here.
        EXPECT_EQ(placed.waveform.repetitions, 1);
        EXPECT_NEAR(placed.left, c.left, 1e-9);
        EXPECT_NEAR(placed.width, c.width, 1e-9);
    }
}

// Zero seconds played and an empty sample list each leave nothing to draw, even with a valid
// 40-second source.
TEST(ItemClipRules, AudioThatDoesNotPlayOrIsNotReadDrawsNothing) {
    AudioClip clip;
    clip.sourceDuration = 40;
    EXPECT_TRUE(
        itemRules::audioWaveform(clip, std::vector<float>(320, 0.5f), 0, 42, 8).waveform.samples.empty())
        << "a clip that starts after the project's end";
    EXPECT_TRUE(itemRules::audioWaveform(clip, {}, 40, 320, 8).waveform.samples.empty())
        << "not analysed yet";
}

// The clip drawn over the window's background, as it shows on its track.
QImage pictureOf(QWidget* clip) {
    // The picture is opaque and filled with the window colour, so translucent bodies blend against
    // it as they would on the track.
    QImage picture(clip->size(), QImage::Format_RGB32);
    picture.fill(clip->palette().color(QPalette::Window));
    // Passing only DrawChildren leaves out DrawWindowBackground, so the fill set above stays under
    // whatever the clip paints.
    clip->render(&picture, {}, {}, QWidget::DrawChildren);
    return picture;
}

// The body's colour where no label, waveform or grip is drawn.
QColor bodyColor(QWidget* clip) {
    // This assumes a clip wider than 40 points; every test here shows clips 200 points wide.
    return testing::pixelAt(pictureOf(clip), {clip->width() - 40, 4});
}

// One clip of each kind, unselected, from 1 s, 200 points wide.
class ItemClipLooks : public ::testing::Test {
protected:
    // Tests that need another start, selection or width call show again on the same probe.
    ItemClipLooks() {
        for (ItemClipProbe* probe : std::initializer_list<ItemClipProbe*>{&overlay, &text, &audio, &bed})
            probe->show(1, false, 200);
    }

    // The bench comes before the probes because members initialise in declaration order, and each
    // probe takes bench.track when it is built.
    ItemClipBench bench;
    OverlayProbe overlay{bench.track};
    TextProbe text{bench.track};
    AudioProbe audio{bench.track};
    MusicProbe bed{bench.track};
};

TEST_F(ItemClipLooks, NamesDropTheExtensionExceptTheMusicsAndAccessibleNamesKeepIt) {
    struct Case {
        QWidget* clip;
        QString label;
        QString accessible;
    };
    // Labels are read when the table is built, before any input changes later in the test.
    const Case cases[] = {
        {overlay.clip, overlay.clip->label(), QStringLiteral("Visual overlay: c.mov")},
        {audio.clip, audio.clip->label(), QStringLiteral("Audio: b.wav")},
        {bed.clip, bed.clip->label(), QStringLiteral("Music: a.mp3")},
    };
    // The overlay and audio labels lose ".mov" and ".wav", but the music label keeps ".mp3".
    EXPECT_EQ(cases[0].label, QStringLiteral("c"));
    EXPECT_EQ(cases[1].label, QStringLiteral("b"));
    EXPECT_EQ(cases[2].label, QStringLiteral("a.mp3"));
    for (const Case& c : cases) {
        // Each clip exposes itself to accessibility as a button whose name is its kind, a colon
        // and the full file name.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(c.clip);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->role(), QAccessible::Button);
        EXPECT_EQ(accessible->text(QAccessible::Name), c.accessible);
    }

    // Only the last extension goes.
    audio.inputs.audio.path = "/media/take.final.wav";
    // apply pushes the changed path into the clip already shown, without a fresh show.
    audio.apply();
    EXPECT_EQ(audio.clip->label(), QStringLiteral("take.final"));
    EXPECT_EQ(audio.clip->accessibleName(), QStringLiteral("Audio: take.final.wav"));
}

// The audio grips carry tooltips but empty accessible names, while the overlay's grips use their
// tooltip text as their name.
TEST_F(ItemClipLooks, HelpTextsAndGripNamesAreTheClipsOwn) {
    struct Case {
        const QWidget* widget;
        const char* help;
        const char* accessibleName;
    };
    const Case cases[] = {
        {overlay.clip->grip(true), "Trim overlay start", "Trim overlay start"},
        {overlay.clip->grip(false), "Trim overlay end", "Trim overlay end"},
        {text.clip->durationGrip(), "Drag to change text duration", "Change text duration"},
        {audio.clip, "Drag to position the audio on the timeline", "Audio: b.wav"},
        {audio.clip->grip(true), "Trim the audio start", ""},
        {audio.clip->grip(false), "Trim the audio end", ""},
        {bed.clip, "Drag to position the music on the timeline", "Music: a.mp3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.widget->toolTip(), QString::fromUtf8(c.help));
        EXPECT_EQ(c.widget->accessibleName(), QString::fromUtf8(c.accessibleName)) << c.help;
    }
}

// The text is set before show, so the label region is built with it as its accessible name.
TEST_F(ItemClipLooks, TheTextLabelIsAButtonWhoseActionSelectsTheBlock) {
    text.inputs.text.text = "Thanks for watching";
    text.show(1, false, 200);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(text.clip->labelRegion());
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Button);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Thanks for watching"));
    QAccessibleActionInterface* actions = accessible->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_EQ(actions->actionNames(), QStringList{QStringLiteral("Select text")});
    // Triggering the one action must produce exactly one select report and nothing else.
    actions->doAction(QStringLiteral("Select text"));
    EXPECT_EQ(text.reports, (std::vector<Report>{selectReport()}));
}

// The label takes the width left after an 18-point grip, but never less than 1 point. So 200 gives
// 182, and 52 gives 34. Every width of 19 or less gives 1, and the grip then starts at x = 1 and
// runs past the clip.
TEST_F(ItemClipLooks, TheTextLabelRegionKeepsAPointAndItsGripEighteenAtAnyWidth) {
    struct Case {
        double width;
        int label;
    };
    const Case cases[] = {{200, 182}, {52, 34}, {19, 1}, {18, 1}, {5, 1}, {0, 1}};
    for (const Case& c : cases) {
        text.show(1, true, c.width);
        EXPECT_EQ(text.clip->labelRegion()->geometry(), QRect(0, 0, c.label, 30)) << c.width;
        EXPECT_EQ(text.clip->durationGrip()->geometry(), QRect(c.label, 0, 18, 30)) << c.width;
    }
    // An undefined width still gives a one-point label.
    EXPECT_EQ(itemRules::textLabelRegion(notANumber).width(), 1);
    // A negative width still gives an 18-point grip.
    EXPECT_EQ(itemRules::textGrip(-50).width(), 18);
}

TEST_F(ItemClipLooks, AnOverlayShowsItsThumbnailOnlyWhenItDecodes) {
    QImage red(80, 60, QImage::Format_RGB32);
    red.fill(Qt::red);
    struct Case {
        const char* name;
        std::optional<editor::Picture> thumbnail;
        double nameLeft;
    };
    // Missing data, bytes that do not decode and empty bytes all leave the name at 7 points. Only
    // a decodable picture moves it right by 38 + 7.
    const Case cases[] = {
        {"absent", std::nullopt, 7},
        {"not a picture", QByteArray("not a picture"), 7},
        {"empty", QByteArray(), 7},
        {"a picture", testing::pngData(red), 7 + 38 + 7},
    };
    for (const Case& c : cases) {
        overlay.inputs.thumbnailData = c.thumbnail;
        overlay.show(1, false, 200);
        EXPECT_EQ(overlay.clip->nameLeft(), c.nameLeft) << c.name;
        // The point (26, 15) must be red exactly when the name moved right, that is, only when a
        // thumbnail was drawn.
        const QColor inThumbnail = testing::pixelAt(pictureOf(overlay.clip), {26, 15});
        EXPECT_EQ(testing::isNear(inThumbnail, Qt::red, 30), c.nameLeft > 7) << c.name;
    }
}

// Composites a translucent colour over an opaque one, channel by channel. For example, an alpha of
// 0.72 takes 72% of over and 28% of under, and the result is opaque.
QColor blended(const QColor& over, const QColor& under) {
    const double a = over.alphaF();
    return QColor::fromRgbF(static_cast<float>(over.redF() * a + under.redF() * (1 - a)),
                            static_cast<float>(over.greenF() * a + under.greenF() * (1 - a)),
                            static_cast<float>(over.blueF() * a + under.blueF() * (1 - a)));
}

// Unselected bodies are their hue at 0.72 opacity over the window colour. Selected overlay, text
// and audio bodies become the accent. Music stays green at 0.58 whether selected or not.
TEST_F(ItemClipLooks, BodiesTakeTheAccentWhenSelectedAndTheirHueWhenNot) {
    struct Case {
        ItemKind kind;
        bool selected;
        std::optional<QColor> hue; // none: the accent
    };
    const Case cases[] = {
        {ItemKind::overlay, true, std::nullopt},
        {ItemKind::overlay, false, withOpacity(systemTeal(), 0.72)},
        {ItemKind::text, true, std::nullopt},
        {ItemKind::text, false, withOpacity(systemPurple(), 0.72)},
        {ItemKind::audio, true, std::nullopt},
        {ItemKind::audio, false, withOpacity(systemOrange(), 0.72)},
        {ItemKind::music, true, withOpacity(systemGreen(), 0.58)}, // alike either way
        {ItemKind::music, false, withOpacity(systemGreen(), 0.58)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(nameOf(c.kind)) + (c.selected ? " selected" : ""));
        const auto probe = bench.probe(c.kind);
        probe->show(1, c.selected, 200);
        QWidget* clip = probe->widget();
        const QColor behind = clip->palette().color(QPalette::Window);
        const QColor expected = c.hue ? blended(*c.hue, behind) : accentColor(clip->palette());
        // A tolerance of 4 per channel absorbs rounding in rendering and blending.
        EXPECT_TRUE(testing::isNear(bodyColor(clip), expected, 4)) << bodyColor(clip).name().toStdString();
    }
}

// The grip bars: the text's always (bright or faint), the overlay's and
// the audio clip's only while selected.
TEST_F(ItemClipLooks, GripBarsShowAsEachKindsSelectionSays) {
    struct Case {
        ItemKind kind;
        bool selected;
        double opacity;
    };
    // An opacity of 0 blends to the body colour itself, so unselected overlay and audio clips show
    // no bar at their grips.
    const Case cases[] = {
        {ItemKind::text, true, 0.9},   {ItemKind::text, false, 0.35}, {ItemKind::overlay, true, 0.9},
        {ItemKind::overlay, false, 0}, {ItemKind::audio, true, 0.9},  {ItemKind::audio, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(nameOf(c.kind)) + (c.selected ? " selected" : ""));
        const auto probe = bench.probe(c.kind);
        probe->show(1, c.selected, 200);
        QWidget* clip = probe->widget();
        const QImage picture = pictureOf(clip);
        const QColor body = bodyColor(clip);
        const QColor expected = blended(withOpacity(Qt::white, c.opacity), body);
        for (const bool leading : {true, false}) {
            // A side with no grip, such as the text clip's leading side, returns none and is
            // skipped.
            const std::optional<QPoint> grip = probe->grip(leading);
            if (!grip) continue;
            EXPECT_TRUE(testing::isNear(testing::pixelAt(picture, *grip), expected, 4))
                << leading << " " << testing::pixelAt(picture, *grip).name().toStdString();
        }
    }
}

// The first picture is taken before any samples, straight from the fixture's show.
TEST_F(ItemClipLooks, WithoutSamplesAnAudioClipShowsItsLabelAlone) {
    const QImage empty = pictureOf(audio.clip);
    audio.inputs.samples = std::vector<float>(320, 1.0f);
    audio.apply();
    const QImage loud = pictureOf(audio.clip);
    // Right of the label: the body alone, or the waveform's full line.
    const QPoint middle(150, 15);
    // With no samples, the middle row at x = 150 matches the pixel near the top edge, so nothing
    // but body is drawn there.
    EXPECT_EQ(testing::pixelAt(empty, middle), testing::pixelAt(empty, {150, 1}));
    // Full-scale samples of 1.0 brighten that same point by more than 40 in lightness.
    EXPECT_GT(testing::pixelAt(loud, middle).lightness(), testing::pixelAt(empty, middle).lightness() + 40);
    // The label is there either way, on the left.
    bool labelShown = false;
    // The search covers the left area where the label sits, looking for any pixel lighter than 200
    // as a sign of label text.
    for (int x = 10; x < 30 && !labelShown; ++x)
        for (int y = 8; y < 22 && !labelShown; ++y)
            labelShown = testing::pixelAt(empty, {x, y}).lightness() > 200;
    EXPECT_TRUE(labelShown);
}

} // namespace
} // namespace norvo::ui::test
