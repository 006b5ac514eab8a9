/*
 * Exercises isImageFile and readImageFile on files written into a temporary folder: JPEGs carrying
 * an EXIF orientation, HEIC photos, a PNG under a movie's name, a short H.264 clip, a text file, a
 * FIFO and a missing path. Each decoded image is checked for its upright size, the ARGB32
 * premultiplied format and which side is red or blue. The two-colour test picture makes
 * orientation and scaling visible in a single sample.
 */
#include "media/decode/ImageFile.h"
#include "media/decode/MediaInput.h"

#include "support/HeifFixture.h"
#include "support/ImageFixtures.h"
#include "support/MediaFixtures.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QFile>

#include <sys/stat.h>

#include <fstream>

using norvo::media::isImageFile;
using norvo::media::readImageFile;
namespace fixtures = norvo::testing;

namespace {

// A picture whose left half is red and right half blue.
QColor halves(int x, int width) {
    return x < width / 2 ? QColor(220, 20, 20) : QColor(20, 20, 220);
}

QImage halvesImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, halves(x, width));
    return image;
}

// These use thresholds rather than exact values, since JPEG and HEIC coding shift the colours.
bool isRed(QColor c) {
    return c.red() > 150 && c.blue() < 100;
}
bool isBlue(QColor c) {
    return c.blue() > 150 && c.red() < 100;
}

} // namespace

TEST(ImageFile, AppliesTheExifOrientation) {
    fixtures::TemporaryFolder folder;
    const std::filesystem::path file = folder / "turned.jpg";
    QFile out(QString::fromStdString(file.string()));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(fixtures::jpegWithOrientation(halvesImage(40, 20), 6)); // shown turned 90° clockwise
    out.close();

    ASSERT_TRUE(isImageFile(file));
    const QImage image = readImageFile(file);
    // The 40 × 20 stored picture stands upright as 20 × 40.
    ASSERT_EQ(image.size(), QSize(20, 40));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
    // The left half comes to the top.
    EXPECT_TRUE(isRed(image.pixelColor(10, 5)));
    EXPECT_TRUE(isBlue(image.pixelColor(10, 35)));
}

TEST(ImageFile, DecodesWithinASizeLimit) {
    fixtures::TemporaryFolder folder;
    const std::filesystem::path turned = folder / "turned.jpg";
    QFile out(QString::fromStdString(turned.string()));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(fixtures::jpegWithOrientation(halvesImage(400, 250), 6));
    out.close();
    const std::filesystem::path heic = folder / "photo.heic";
    fixtures::writeHeic(heic, 480, 240, [](int x, int) { return halves(x, 480); });

    struct Case {
        std::filesystem::path file;
        int limit;
        QSize expected;
    };
    for (const Case& c :
         {Case{turned, 320, {200, 320}}, Case{turned, 1000, {250, 400}}, Case{heic, 120, {120, 60}}}) {
        SCOPED_TRACE(c.file.filename().string() + " within " + std::to_string(c.limit));
        const QImage image = readImageFile(c.file, c.limit);
        ASSERT_EQ(image.size(), c.expected);
        EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
        // Upright: the turned JPEG's left half comes to the top.
        const QSize quarter = c.expected / 4;
        EXPECT_TRUE(isRed(image.pixelColor(quarter.width(), quarter.height())));
        const QPoint blue = c.file == turned ? QPoint(quarter.width(), quarter.height() * 3)
                                             : QPoint(quarter.width() * 3, quarter.height());
        EXPECT_TRUE(isBlue(image.pixelColor(blue)));
    }
}

TEST(ImageFile, ReadsHeicPhotos) {
    fixtures::TemporaryFolder folder;
    const std::filesystem::path file = folder / "photo.heic";
    fixtures::writeHeic(file, 64, 48, [](int x, int) { return halves(x, 64); });
    ASSERT_TRUE(isImageFile(file));
    const QImage image = readImageFile(file);
    ASSERT_EQ(image.size(), QSize(64, 48));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_TRUE(isRed(image.pixelColor(8, 24)));
    EXPECT_TRUE(isBlue(image.pixelColor(56, 24)));
}

TEST(ImageFile, TellsPicturesFromOtherFiles) {
    fixtures::TemporaryFolder folder;
    // Recognition goes by content: a PNG named .mov counts as an image, while a real movie and a
    // text file do not.
    halvesImage(8, 8).save(QString::fromStdString((folder / "named-as-movie.mov").string()), "PNG");
    fixtures::runFfmpeg("-f lavfi -i testsrc2=size=32x32:rate=25 -frames:v 2 -c:v libx264 " +
                        fixtures::quoted(folder / "clip.mp4"));
    std::ofstream(folder / "notes.txt") << "words";
    EXPECT_TRUE(isImageFile(folder / "named-as-movie.mov"));
    EXPECT_FALSE(isImageFile(folder / "clip.mp4"));
    EXPECT_FALSE(isImageFile(folder / "notes.txt"));
    EXPECT_THROW(readImageFile(folder / "notes.txt"), norvo::media::ImageReadError);

    // A FIFO and a missing path make isImageFile throw MediaPathError instead of returning false,
    // even with an image's extension.
    ASSERT_EQ(mkfifo((folder / "pipe.png").c_str(), 0600), 0);
    EXPECT_THROW(isImageFile(folder / "pipe.png"), norvo::media::MediaPathError);
    EXPECT_THROW(readImageFile(folder / "pipe.png"), norvo::media::MediaPathError);
    EXPECT_THROW(isImageFile(folder / "absent.png"), norvo::media::MediaPathError);
}
