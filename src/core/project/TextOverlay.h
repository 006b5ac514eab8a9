#pragma once

#include "core/project/Presets.h"
#include "core/values/Clamp.h"
#include "core/values/CutPieces.h"
#include "core/values/RGBAColor.h"
#include "core/values/Uuid.h"

#include <optional>
#include <string>

namespace norvo {

// A text block or caption. Member defaults are what every command creating a
// text block uses for what it does not set itself.
struct TextOverlay {
    static constexpr double minimumDuration = 0.1;
    static constexpr Limits rotationLimits{-180, 180};
    static constexpr Limits strokeWidthLimits{0, 20};
    static constexpr Limits trackingLimits{-10, 40};
    static constexpr Limits lineSpacingLimits{-20, 80};
    // The font size the controls set, in points at the canvas's height.
    static constexpr Limits fontSizeLimits{24, 160};
    // The box's width as a fraction of the canvas width; the text is laid out
    // in no narrower a box.
    static constexpr Limits widthLimits{0.2, 1};

    Uuid id = Uuid::random();
    std::optional<Uuid> linkedSceneID;
    std::string text;
    double start = 0;
    double duration = 3;
    double x = 0.1;      // left edge, fraction of the canvas width
    double y = 0.72;     // top edge, fraction of the canvas height
    double width = 0.8;  // widthLimits
    double rotation = 0; // −180…180
    std::string fontName = "System";
    double fontSize = 64; // fontSizeLimits by hand
    double weight = 0.4;
    TextAlignment alignment = TextAlignment::center;
    RGBAColor color = RGBAColor::white();
    RGBAColor background{0, 0, 0, 0.35};
    bool backgroundEnabled = true;
    RGBAColor strokeColor = RGBAColor::black();
    double strokeWidth = 0; // 0…20
    double tracking = 0;    // −10…40
    double lineSpacing = 0; // −20…80
    double cornerRadius = 18;
    bool shadow = true;
    TextAnimation animation = TextAnimation::fade;
    bool isCaption = false;

    // As the initialiser: clamps rotation, stroke width, tracking and line
    // spacing; without `backgroundEnabled` the box shows exactly when the
    // background is not fully transparent. No linked scene.
    static TextOverlay make(TextOverlay fields, std::optional<bool> backgroundEnabled = std::nullopt);

    // Sets the ten fields a style preset owns and leaves the rest.
    void apply(TextStylePreset preset);

    // Cuts the block at an offset from its start; none when either piece would
    // be shorter than 0.1 s (Cuts.cpp); `canSplit` tells whether it would.
    std::optional<CutPieces<TextOverlay>> split(double offset) const;
    bool canSplit(double offset) const;

    friend bool operator==(const TextOverlay&, const TextOverlay&) = default;
};

} // namespace norvo
