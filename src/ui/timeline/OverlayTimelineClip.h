#pragma once

#include "core/project/VisualOverlay.h"
#include "editor/analysis/Picture.h"
#include "ui/timeline/ItemTimelineClip.h"

#include <functional>
#include <optional>

namespace norvo::ui {

struct OverlayClipInputs {
    VisualOverlay overlay;
    std::optional<editor::Picture> thumbnailData;
    double width = 0;
    bool selected = false;
    double scale = 0;

    friend bool operator==(const OverlayClipInputs&, const OverlayClipInputs&) = default;
};

// What an overlay clip reports. A move reports the overlay's new start; an
// edge trim which edge, the pointer's travel in seconds since the drag
// began (signed by its direction) and the overlay as it was then. Each
// reports false while its drag runs and true once at its end.
struct OverlayClipActions {
    std::function<void()> onSelect;
    std::function<void(double start, bool ended)> onMove;
    std::function<void(bool leading, double delta, const VisualOverlay& origin, bool ended)> onTrim;
    // A secondary click, at its place on the screen.
    std::function<void(QPoint globalPosition)> onContextMenu;
};

// One visual overlay on an overlay lane, 30 points high: a rounded bar,
// accent when selected, else teal, holding the media's thumbnail (when it
// decodes) and file name without extension, inset 7 and 7 apart, with a
// grip at each end that shows only while the overlay is selected. For
// assistive technology a button, "Visual overlay: " and the file name.
//
// A click selects the overlay, a body drag moves it, a grip drag of 1 point
// or more trims that edge; both drags select the overlay at their first
// change, selected or not.
class OverlayTimelineClip final : public ItemTimelineClip<OverlayClipInputs, OverlayClipActions> {
public:
    explicit OverlayTimelineClip(QWidget* parent = nullptr);

    // The name shown: the file name without its extension.
    QString label() const;
    // Where the name starts: 7 points in, or after the thumbnail.
    double nameLeft();
    ClipTrimHandle* grip(bool leading) const { return grips_.at(leading); }
    const std::optional<VisualOverlay>& trimOrigin() const { return trimOrigin_.held(); }

protected:
    void inputsChanged() override;
    double itemStart() const override { return inputs_.overlay.start; }
    bool moveSelects() const override { return true; }
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    const QImage& thumbnail() const;
    void trimmed(bool leading, double dx, bool ended);
    void layOutChildren();

    EdgeGrips grips_;
    GestureOrigin<VisualOverlay> trimOrigin_;
};

} // namespace norvo::ui
