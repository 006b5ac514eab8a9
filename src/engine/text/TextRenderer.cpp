/*
 * Draws timed text blocks onto a canvas. draw picks the blocks whose time span contains the moment
 * and measures each one, either through a Cache keyed by block id or afresh. It then works out the
 * caption stacking shifts and, for each block, lays out its box, turns it about its centre, and
 * paints the background, shadow and text. A box's width is a fraction of the canvas; its height is
 * the measured text plus padding, kept between a minimum and the canvas height. Its position is
 * clamped so the turned box stays on the canvas.
 */
#include "engine/text/TextRenderer.h"

#include "engine/text/CaptionStacking.h"
#include "engine/text/MeasuredText.h"
#include "engine/text/TextShadow.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace norvo::engine {

namespace {

// Shadow blur in canvas points; the Gaussian sigma used is half of it.
constexpr double shadowBlur = 5;
constexpr double shadowAlpha = 0.65;

// Text width inside the horizontal insets, at least 1 point.
double measuredTextWidth(double boxWidth) {
    return std::max(boxWidth - 2 * TextRenderer::horizontalInset, 1.0);
}

double boxHeightFor(double textHeight) {
    return std::max(textHeight + TextRenderer::extraHeight, TextRenderer::minimumBoxHeight);
}

// ax and ay are how far the turned box's bounds extend past the unturned box on each side. At 90°
// a 200×50 box gives ax −75 and ay 75; on a 1000×500 canvas the limits are x −0.075…0.875 and y
// 0.15…0.75.
TextPositionLimits limitsFor(double rotationDegrees, double boxWidth, double boxHeight, QSizeF canvas) {
    const double theta = rotationDegrees * M_PI / 180.0;
    const double s = std::abs(std::sin(theta));
    const double c = std::abs(std::cos(theta));
    const double ax = (s * boxHeight + c * boxWidth - boxWidth) / 2;
    const double ay = (c * boxHeight + s * boxWidth - boxHeight) / 2;
    const double W = canvas.width();
    const double H = canvas.height();
    TextPositionLimits limits{ax / W, (W - boxWidth - ax) / W, ay / H, (H - boxHeight - ay) / H};
    // A box too big for the canvas gets crossed limits, which collapse to their midpoint so that
    // the box is centred.
    if (limits.maxX < limits.minX) limits.minX = limits.maxX = (limits.minX + limits.maxX) / 2;
    if (limits.maxY < limits.minY) limits.minY = limits.maxY = (limits.minY + limits.maxY) / 2;
    return limits;
}

// The scale from canvas points to device pixels of the painter.
double deviceScale(const QPainter& painter) {
    const QTransform m = painter.combinedTransform();
    // The square root of the absolute determinant gives the linear scale: a painter scaled by 2
    // has a determinant of 4, giving 2. A zero or non-finite result falls back to 1.
    const double scale = std::sqrt(std::abs(m.m11() * m.m22() - m.m12() * m.m21()));
    return scale > 0 && std::isfinite(scale) ? scale : 1.0;
}

QRectF textRectFor(const QRectF& box, double textHeight) {
    const QRectF inset = box.adjusted(TextRenderer::horizontalInset, TextRenderer::verticalInset,
                                      -TextRenderer::horizontalInset, -TextRenderer::verticalInset);
    // The text rectangle is no taller than the inset area and is centred vertically within it.
    const double height = std::max(std::min(textHeight, inset.height()), 0.0);
    return QRectF(inset.x(), inset.y() + (inset.height() - height) / 2, inset.width(), height);
}

// The shadow the text casts, rendered at a device scale, and where it goes
// relative to the text rectangle's top-left corner (in canvas points).
struct RenderedShadow {
    QImage image;
    double scale = 0;
    QSizeF textSize;
    double margin = 0; // in canvas points
};

RenderedShadow renderShadow(const MeasuredText& text, QSizeF textSize, double scale) {
    RenderedShadow shadow;
    shadow.scale = scale;
    shadow.textSize = textSize;
    // The mask is made in device pixels so that the shadow stays sharp at the painter's scale.
    const int width = std::max(1, static_cast<int>(std::ceil(textSize.width() * scale)));
    const int height = std::max(1, static_cast<int>(std::ceil(textSize.height() * scale)));
    QImage mask(width, height, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        QPainter painter(&mask);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        painter.scale(scale, scale);
        text.draw(painter, QRectF(QPointF(0, 0), textSize));
    }
    const double sigma = shadowBlur / 2 * scale;
    // The margin holds three sigmas of blur plus a pixel: at scale 2, sigma is 5 and the margin is
    // 16 pixels, which is 8 points.
    const int margin = static_cast<int>(std::ceil(sigma * 3)) + 1;
    shadow.image = blurredShadow(mask, sigma, margin, shadowAlpha);
    shadow.margin = margin / scale;
    return shadow;
}

void drawShadow(QPainter& painter, const RenderedShadow& shadow, const QRectF& textRect) {
    // Dividing by the scale turns the image's pixel size back into canvas points.
    const QRectF target(textRect.x() - shadow.margin, textRect.y() - shadow.margin,
                        shadow.image.width() / shadow.scale, shadow.image.height() / shadow.scale);
    painter.drawImage(target, shadow.image);
}

// The bounding rectangle of `box` turned by `degrees` about its centre.
QRectF turnedAboutCentre(const QRectF& box, double degrees) {
    if (degrees == 0) return box;
    QTransform turn;
    turn.translate(box.center().x(), box.center().y());
    turn.rotate(degrees);
    turn.translate(-box.center().x(), -box.center().y());
    return turn.mapRect(box);
}

// How far each visible block is moved down so that the captions among them
// are stacked; nothing is laid out twice unless two captions are on screen.
std::vector<double> stackShifts(const std::vector<const TextOverlay*>& visible,
                                const std::vector<double>& textHeights, QSizeF canvas, double time) {
    // With fewer than two captions nothing can stack, so no layout is done at all.
    const auto captions =
        std::ranges::count_if(visible, [](const TextOverlay* block) { return block->isCaption; });
    if (captions < 2) return std::vector<double>(visible.size(), 0.0);
    std::vector<ShownTextBlock> shown;
    for (std::size_t i = 0; i < visible.size(); ++i) {
        const TextOverlay& block = *visible[i];
        // Layout at rest (not animated) keeps fades and rises out of the stacking.
        const TextRenderLayout rest =
            TextRenderer::layout(block, canvas, time, false, boxHeightFor(textHeights[i]));
        shown.push_back(
            {&block, turnedAboutCentre(QRectF(rest.x, rest.y, rest.width, rest.height), block.rotation)});
    }
    return captionStackShifts(shown);
}

} // namespace

// Per-block measurements, kept until the block or its box width changes.
struct TextRenderer::Cache::Metrics {
    TextOverlay overlay;
    double width = 0;
    std::unique_ptr<MeasuredText> text;
    double textHeight = 0;
    RenderedShadow shadow; // made on first use at a scale and text size
};

TextRenderer::Cache::Cache() = default;
TextRenderer::Cache::~Cache() = default;

void TextRenderer::Cache::retain(const std::unordered_set<Uuid>& ids) {
    // Entries are dropped for every id not in the given set.
    std::erase_if(entries_, [&](const auto& entry) { return !ids.contains(entry.first); });
}

TextRenderer::Cache::Metrics& TextRenderer::Cache::metrics(const TextOverlay& block, double boxWidth) {
    std::unique_ptr<Metrics>& entry = entries_[block.id];
    // The entry is reused only when the whole overlay and the width are equal; otherwise it is
    // replaced and the measurement counter goes up.
    if (entry && entry->overlay == block && entry->width == boxWidth) return *entry;
    ++measurements_;
    entry = std::make_unique<Metrics>();
    entry->overlay = block;
    entry->width = boxWidth;
    entry->text = std::make_unique<MeasuredText>(attributedString(block), measuredTextWidth(boxWidth));
    entry->textHeight = entry->text->height();
    return *entry;
}

StyledText TextRenderer::attributedString(const TextOverlay& block) {
    return styledText(block);
}

double TextRenderer::boxWidth(const TextOverlay& block, QSizeF canvas) {
    const double W = canvas.width();
    // The width is never below the minimum fraction of the canvas and never wider than the canvas.
    return std::min(std::max(block.width * W, minimumBoxWidthFraction * W), W);
}

double TextRenderer::measuredBoxHeight(const TextOverlay& block, double boxWidth) {
    return boxHeightFor(MeasuredText(attributedString(block), measuredTextWidth(boxWidth)).height());
}

TextRenderLayout TextRenderer::layout(const TextOverlay& block, QSizeF canvas, double time, bool animated,
                                      std::optional<double> measuredHeight) {
    const double W = canvas.width();
    const double H = canvas.height();
    const double width = boxWidth(block, canvas);
    // A given height saves another layout; either way it is capped at the canvas height.
    const double height = std::min(measuredHeight ? *measuredHeight : measuredBoxHeight(block, width), H);

    double opacity = 1;
    double rise = 0;
    if (animated && block.animation != TextAnimation::none) {
        // A fade lasts a quarter of the duration, at most 0.15 s and at least 0.01 s: a 2 s block
        // fades over 0.15 s, a 0.2 s block over 0.05 s, in at the start and out at the end.
        const double fade = std::max(std::min(block.duration * 0.25, 0.15), 0.01);
        opacity = std::clamp(
            std::min((time - block.start) / fade, (block.start + block.duration - time) / fade), 0.0, 1.0);
        if (block.animation == TextAnimation::rise)
            rise = riseDistance * std::max(0.0, 1 - (time - block.start) / riseDuration);
    }

    const TextPositionLimits limits = limitsFor(block.rotation, width, height, canvas);
    return {
        .x = W * std::min(limits.maxX, std::max(limits.minX, block.x)),
        .y = H * std::min(limits.maxY, std::max(limits.minY, block.y + rise / H)),
        .width = width,
        .height = height,
        .opacity = opacity,
    };
}

TextPositionLimits TextRenderer::positionLimits(const TextOverlay& block, QSizeF canvas) {
    const double width = boxWidth(block, canvas);
    const double height = std::min(measuredBoxHeight(block, width), canvas.height());
    return limitsFor(block.rotation, width, height, canvas);
}

void TextRenderer::draw(const std::vector<TextOverlay>& blocks, double time, QPainter& painter, QSizeF canvas,
                        bool animated, Cache* cache) {
    std::vector<const TextOverlay*> visible;
    // Half-open span: a block is gone at exactly start + duration.
    for (const TextOverlay& block : blocks)
        if (block.start <= time && time < block.start + block.duration) visible.push_back(&block);
    if (cache) {
        std::unordered_set<Uuid> ids;
        for (const TextOverlay* block : visible)
            ids.insert(block->id);
        // Cache entries survive only for the blocks on screen at this moment.
        cache->retain(ids);
    }

    // Every block is measured before any is drawn: where a caption goes may
    // depend on the boxes of the others on screen.
    std::vector<std::unique_ptr<Cache::Metrics>> fresh;
    std::vector<Cache::Metrics*> measured;
    std::vector<double> textHeights;
    for (const TextOverlay* block : visible) {
        const double width = boxWidth(*block, canvas);
        Cache::Metrics* metrics = nullptr;
        if (cache) {
            metrics = &cache->metrics(*block, width);
        } else {
            // Without a cache, fresh owns this call's measurements while measured holds pointers
            // to them.
            metrics = fresh.emplace_back(std::make_unique<Cache::Metrics>()).get();
            metrics->overlay = *block;
            metrics->width = width;
            metrics->text =
                std::make_unique<MeasuredText>(attributedString(*block), measuredTextWidth(width));
            metrics->textHeight = metrics->text->height();
        }
        measured.push_back(metrics);
        textHeights.push_back(metrics->textHeight);
    }
    const std::vector<double> shifts = stackShifts(visible, textHeights, canvas, time);

    const double scale = deviceScale(painter);
    for (std::size_t i = 0; i < visible.size(); ++i) {
        const TextOverlay* block = visible[i];
        Cache::Metrics* metrics = measured[i];
        // The box height is built from the same text height that stackShifts used, so the shifts
        // fit these boxes.
        TextRenderLayout box = layout(*block, canvas, time, animated, boxHeightFor(metrics->textHeight));
        // The stacking shift is added after layout's position clamp.
        box.y += shifts[i];
        const QRectF textRect = textRectFor(QRectF(0, 0, box.width, box.height), metrics->textHeight);

        painter.save();
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                               QPainter::SmoothPixmapTransform);
        // Opacity multiplies whatever opacity the painter already has.
        painter.setOpacity(painter.opacity() * box.opacity);
        // Moves to the box centre, turns, then moves back, so the box rotates about its centre.
        painter.translate(box.x + box.width / 2, box.y + box.height / 2);
        painter.rotate(block->rotation);
        painter.translate(-box.width / 2, -box.height / 2);
        if (block->backgroundEnabled) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(toQColor(block->background));
            const double radius = std::max(block->cornerRadius, 0.0);
            painter.drawRoundedRect(QRectF(0, 0, box.width, box.height), radius, radius);
        }
        if (block->shadow && textRect.height() > 0) {
            // The shadow is re-rendered when the device scale or text size changes; new entries
            // start at scale 0, so they always render.
            if (metrics->shadow.scale != scale || metrics->shadow.textSize != textRect.size())
                metrics->shadow = renderShadow(*metrics->text, textRect.size(), scale);
            drawShadow(painter, metrics->shadow, textRect);
        }
        metrics->text->draw(painter, textRect);
        painter.restore();
    }
}

} // namespace norvo::engine
