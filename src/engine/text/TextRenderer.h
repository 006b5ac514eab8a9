#pragma once

#include "core/project/TextOverlay.h"
#include "core/values/Uuid.h"
#include "engine/text/StyledText.h"

#include <QSizeF>

#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class QPainter;

namespace norvo::engine {

// A text block's box on the canvas, in canvas points, before its rotation.
struct TextRenderLayout {
    double x = 0; // left edge
    double y = 0; // top edge, downwards from the top of the canvas
    double width = 0;
    double height = 0;
    double opacity = 1; // from the entry and exit animation
};

// How far a text block's box may be placed, as fractions of the canvas, so
// that its rotated shape stays on the canvas.
struct TextPositionLimits {
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
};

// Lays out and draws text blocks. The canvas, the inspectors and the export
// use these same rules, so the preview and the movie place text alike.
class TextRenderer {
public:
    static constexpr double minimumBoxWidthFraction = TextOverlay::widthLimits.lower;
    static constexpr double horizontalInset = 24;
    static constexpr double verticalInset = 12;
    static constexpr double extraHeight = 24;
    static constexpr double minimumBoxHeight = 80;
    static constexpr double riseDistance = 32;
    static constexpr double riseDuration = 0.3;

    // Measured text kept between the frames of one export. Used by one job
    // at a time.
    class Cache {
    public:
        Cache();
        ~Cache();
        Cache(const Cache&) = delete;
        Cache& operator=(const Cache&) = delete;

        // Drops every entry whose block is not in `ids`.
        void retain(const std::unordered_set<Uuid>& ids);
        std::size_t size() const { return entries_.size(); }
        // How many times a block was laid out afresh for this cache.
        std::size_t measurements() const { return measurements_; }

    private:
        friend class TextRenderer;
        struct Metrics;
        Metrics& metrics(const TextOverlay& block, double boxWidth);
        std::unordered_map<Uuid, std::unique_ptr<Metrics>> entries_;
        std::size_t measurements_ = 0;
    };

    // The block's text with its font, colours, alignment, spacing and stroke.
    static StyledText attributedString(const TextOverlay& block);

    // The measured box height for a box width: the text height plus room
    // above and below, never under the minimum.
    static double measuredBoxHeight(const TextOverlay& block, double boxWidth);

    static double boxWidth(const TextOverlay& block, QSizeF canvas);

    static TextRenderLayout layout(const TextOverlay& block, QSizeF canvas, double time, bool animated,
                                   std::optional<double> measuredHeight = std::nullopt);

    static TextPositionLimits positionLimits(const TextOverlay& block, QSizeF canvas);

    // Draws the blocks visible at `time` (start ≤ time < end) in list order
    // onto a painter whose coordinates are canvas points, origin top-left.
    // Captions on screen together are stacked so that none covers another
    // (engine/text/CaptionStacking.h); every other block is drawn at its place.
    static void draw(const std::vector<TextOverlay>& blocks, double time, QPainter& painter, QSizeF canvas,
                     bool animated, Cache* cache = nullptr);
};

} // namespace norvo::engine
