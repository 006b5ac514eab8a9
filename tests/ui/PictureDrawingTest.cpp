// Pictures drawn to cover a place, as clips draw their thumbnails and
// filmstrip frames: what shows, and that drawing one never waits for Qt's
// shared thread pool, where the background jobs' picture conversions run.

#include "ui/widgets/PictureDrawing.h"
#include "support/ui/WidgetApplication.h"

#include <QImage>
#include <QPainter>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace norvo::ui {
namespace {

using namespace std::chrono_literals;

// Red rises across, green down, by a few levels a pixel: a part shown from
// another place of the picture, even one pixel off, is far off.
QImage gradient(int width, int height) {
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb(x * 255 / (width - 1), y * 255 / (height - 1), 128));
    return picture;
}

QImage transparentImage(QSize size, qreal ratio) {
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

// The part of the picture that covers the target, centred, drawn scaled by
// the painter: how a covering picture is defined.
QImage drawnByThePainter(QSize canvas, qreal ratio, const QRectF& target, const QImage& picture) {
    const double scale = std::max(target.width() / picture.width(), target.height() / picture.height());
    const QSizeF shown(target.width() / scale, target.height() / scale);
    const QRectF source((picture.width() - shown.width()) / 2, (picture.height() - shown.height()) / 2,
                        shown.width(), shown.height());
    QImage image = transparentImage(canvas, ratio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipRect(target);
    painter.drawImage(target, picture, source);
    return image;
}

QImage drawnCovering(QSize canvas, qreal ratio, const QRectF& target, const QImage& picture) {
    QImage image = transparentImage(canvas, ratio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    drawCovering(painter, target, picture);
    return image;
}

int channelDistance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
}

TEST(PictureDrawing, ACoveringPictureShowsItsCentreScaledOverTheWholeTargetAndNothingElse) {
    testing::ensureWidgetApplication();
    struct Case {
        const char* what;
        QSize picture;
        QRectF target;
        qreal ratio;
    };
    const Case cases[] = {
        {"a frame on a narrow tile", {96, 54}, {11, 0, 10, 54}, 1},
        {"a frame on a tile at a fractional place", {96, 54}, {12.4, 3, 38.6, 54}, 1},
        {"a frame on a tile, twice as many pixels", {96, 54}, {12.4, 3, 38.6, 54}, 2},
        {"a picture on a clip wider than it", {64, 36}, {0, 0, 300, 54}, 1},
        {"a tall picture on a wide clip", {36, 64}, {5, 2, 120, 54}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QSize canvas(320, 60);
        const QImage picture = gradient(c.picture.width(), c.picture.height());
        const QImage expected = drawnByThePainter(canvas, c.ratio, c.target, picture);
        const QImage drawn = drawnCovering(canvas, c.ratio, c.target, picture);
        ASSERT_EQ(drawn.size(), expected.size());
        // Device pixels: inside the target (one pixel in from its edges,
        // where smoothing may differ) as the painter would have drawn it;
        // outside it, nothing.
        const QRectF pixels(c.target.topLeft() * c.ratio, c.target.size() * c.ratio);
        const QRectF inner = pixels.adjusted(1, 1, -1, -1);
        int worst = 0;
        int outside = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                const QRectF pixel(x, y, 1, 1);
                if (inner.contains(pixel))
                    worst = std::max(worst, channelDistance(drawn.pixel(x, y), expected.pixel(x, y)));
                else if (!pixels.intersects(pixel) && qAlpha(drawn.pixel(x, y)) != 0)
                    ++outside;
            }
        EXPECT_LE(worst, 2);
        EXPECT_EQ(outside, 0);
    }
}

// Every thread of Qt's shared pool held, as background conversions may hold
// them while the GUI thread paints: a covering picture is drawn all the same.
// (Drawn scaled by the painter, it would wait for pieces queued there until
// the pool was let go.)
TEST(PictureDrawing, ACoveringPictureIsDrawnWhileQtsSharedPoolIsBusy) {
    testing::ensureWidgetApplication();
    QThreadPool* pool = QThreadPool::globalInstance();
    std::mutex mutex;
    std::condition_variable changed;
    int holding = 0;
    bool release = false;
    const int threads = pool->maxThreadCount();
    for (int i = 0; i < threads; ++i)
        pool->start([&] {
            std::unique_lock lock(mutex);
            ++holding;
            changed.notify_all();
            changed.wait(lock, [&] { return release; });
        });
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, 30s, [&] { return holding == threads; }));
    }
    // Lets the pool go in any case, so that a failure does not hang.
    std::atomic<bool> drawnBeforeRelease{false};
    std::thread guard([&] {
        std::unique_lock lock(mutex);
        changed.wait_for(lock, 20s, [&] { return drawnBeforeRelease.load(); });
        release = true;
        changed.notify_all();
    });

    const QImage frame = gradient(120, 68);
    QImage clip = transparentImage({300, 54}, 1);
    {
        // As a scene clip paints.
        QPainter painter(&clip);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setOpacity(0.6);
        for (int tile = 0; tile < 6; ++tile)
            drawCovering(painter, QRectF(11.5 + tile * 45.25, 0, 44.25, 54), frame);
        drawCovering(painter, QRectF(0, 0, 300, 54), frame);
    }
    {
        const std::lock_guard lock(mutex);
        drawnBeforeRelease = !release;
        changed.notify_all();
    }
    guard.join();
    pool->waitForDone();
    EXPECT_TRUE(drawnBeforeRelease);
    EXPECT_NE(qAlpha(clip.pixel(150, 27)), 0);
}

} // namespace
} // namespace norvo::ui
